#pragma once

#include <cstddef>
#include <string>

namespace handover {

// The key-store key whose INSTALLROOT value tells the maintenance programs
// where the installation lies.
constexpr const char* kProductKey = "SOFTWARE\\MORQUENTTECH\\BRIMVALE\\";
// The longest INSTALLROOT the installer reads, in UTF-16 characters with the
// terminator.
constexpr std::size_t kInstallRootCapacity = 260;

// True when the installer can take `value` as it is written: no NUL where a
// path would stop, and short enough. Parl and the installer judge the value
// by this one rule, so that Parl never hands over for a value the installer
// then refuses.
bool InstallRootFits(const std::string& value);

// True when `folder` is the file system's root, written in any way ("//",
// "/tmp/..") or reached through a link: no installation lies there.
bool IsFileSystemRoot(const std::string& folder);

} // namespace handover
