#include "InstallRoot.h"

#include "platform/Paths.h"
#include "platform/Registry.h"
#include "platform/Text.h"

namespace {

constexpr const char* kProductKey = "SOFTWARE\\MORQUENTTECH\\BRIMVALE\\";
constexpr std::size_t kPathCapacity = 260; // characters, the terminator included

} // namespace

int ReadInstallRoot(std::string& root)
{
    std::string value;
    if (!platform::ReadRegistryValue(kProductKey, "INSTALLROOT", value) ||
        platform::Utf8ToUtf16(value).size() >= kPathCapacity) {
        return 0;
    }
    value = platform::MapPath(value);
    if (value.empty() || value.front() != '/') {
        return 0;
    }
    if (value.back() != '/') {
        value.push_back('/');
    }
    root = value;
    return 1;
}
