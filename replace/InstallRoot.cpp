#include "InstallRoot.h"

#include <cstdlib>
#include <filesystem>
#include <memory>

#include "platform/Paths.h"
#include "platform/Registry.h"
#include "platform/Text.h"

namespace {

constexpr const char* kProductKey = "SOFTWARE\\MORQUENTTECH\\BRIMVALE\\";
constexpr std::size_t kPathCapacity = 260; // characters, the terminator included

// True when `folder` is the file system's root, written in any way ("//",
// "/tmp/..") or reached through a link: no installation lies there, and the
// installer would otherwise work on /Release and /Data.
bool IsFileSystemRoot(const std::string& folder)
{
    if (std::filesystem::path(folder).lexically_normal() == "/") {
        return true;
    }
    const std::unique_ptr<char, decltype(&std::free)> real(::realpath(folder.c_str(), nullptr), &std::free);
    return real && std::string(real.get()) == "/";
}

} // namespace

int ReadInstallRoot(std::string& root)
{
    std::string value;
    if (!platform::ReadRegistryValue(kProductKey, "INSTALLROOT", value) || value.find('\0') != std::string::npos ||
        platform::Utf8ToUtf16(value).size() >= kPathCapacity) {
        return 0;
    }
    value = platform::MapPath(value);
    if (value.empty() || value.front() != '/' || IsFileSystemRoot(value)) {
        return 0;
    }
    if (value.back() != '/') {
        value.push_back('/');
    }
    root = value;
    return 1;
}
