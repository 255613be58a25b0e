// Fuzz target of the ini reader and writer: reading never fails on any file,
// and a key written is read back as written while every other line stays.
#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "FuzzSupport.h"
#include "platform/Ini.h"

namespace {

// Keys of the program's ini files: platform.ini, patch.ini, version.ini, the
// key store's values.ini.
constexpr std::pair<const char*, const char*> kOtherKeys[] = {
    {"Platform", "Backend"}, {"Audio", "InputFile"},  {"Parl", "Version"},
    {"Patch0", "Sha256"},    {"Values", "INSTALLROOT"}, {"Version", "Version"},
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string path = "settings.ini";
    fuzz::WriteInputFile(path, data, size);
    const std::string before = platform::ReadProfileString("Audio", "InputDelay", "none", path);
    bool found = before != "none";
    std::vector<std::string> others;
    for (const auto& [section, key] : kOtherKeys) {
        others.push_back(platform::ReadProfileString(section, key, "none", path));
        found = found || others.back() != "none";
        platform::ReadProfileInt(section, key, -1, path);
    }
    // Every file is read; one in which a key of the program was found was
    // also understood.
    if (found) {
        fuzz::Reached();
    }
    fuzz::Require(platform::WriteProfileString("Parl", "MayIReplace", "1", path));
    fuzz::Require(platform::ReadProfileString("Parl", "MayIReplace", "", path) == "1");
    fuzz::Require(platform::ReadProfileInt("Parl", "MayIReplace", 0, path) == 1);
    fuzz::Require(platform::ReadProfileString("Audio", "InputDelay", "none", path) == before);
    for (std::size_t index = 0; index < others.size(); ++index) {
        const auto& [section, key] = kOtherKeys[index];
        fuzz::Require(platform::ReadProfileString(section, key, "none", path) == others[index]);
    }
    return 0;
}
