/*
 * Checks an INSTALLROOT value against the installer's limits and tells whether a folder is the
 * file-system root.
 */
#include "handover/InstallRootValue.h"

#include <cstdlib>
#include <filesystem>
#include <memory>

#include "platform/Text.h"

namespace handover {

bool InstallRootFits(const std::string& value)
{
    // The terminator must fit too: 259 UTF-16 units pass, 260 do not.
    return value.find('\0') == std::string::npos && platform::Utf8ToUtf16(value).size() < kInstallRootCapacity;
}

bool IsFileSystemRoot(const std::string& folder)
{
    if (std::filesystem::path(folder).lexically_normal() == "/") {
        return true;
    }
    // realpath also resolves links and "..", a folder that cannot be resolved is not the root.
    const std::unique_ptr<char, decltype(&std::free)> real(::realpath(folder.c_str(), nullptr), &std::free);
    return real && std::string(real.get()) == "/";
}

} // namespace handover
