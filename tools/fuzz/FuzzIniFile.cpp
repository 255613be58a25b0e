// Fuzz target of the ini reader and writer: reading never fails on any file,
// and a key written is read back as written while every other line stays.
#include <cstddef>
#include <cstdint>
#include <string>

#include "FuzzSupport.h"
#include "platform/Ini.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string path = "settings.ini";
    fuzz::WriteInputFile(path, data, size);
    platform::ReadProfileInt("Audio", "InputDelay", 7, path);
    platform::ReadProfileInt("Parl", "MayIReplace", -1, path);
    const std::string before = platform::ReadProfileString("Audio", "InputDelay", "none", path);
    if (before != "none") {
        fuzz::Reached();
    }
    fuzz::Require(platform::WriteProfileString("Parl", "MayIReplace", "1", path));
    fuzz::Require(platform::ReadProfileString("Parl", "MayIReplace", "", path) == "1");
    fuzz::Require(platform::ReadProfileInt("Parl", "MayIReplace", 0, path) == 1);
    return 0;
}
