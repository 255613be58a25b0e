#pragma once

#include <memory>
#include <string>

#include "IniText.h"

// Internal: ini files parsed once per state of the file. A look-up opens the
// file and compares its identity (device, inode, size, times) with the
// parsed copy's; only a changed file is read and parsed again. A file that
// is refused (too large, not a file, unreadable) is said on standard error
// once per state and read as absent. Any thread.
namespace platform::detail {

// The values of the file at `path`; null when it is missing or refused.
std::shared_ptr<const IniValues> CachedIniValues(const std::string& path);

// Drops the parsed copy of `path` (after this process changed the file).
void ForgetIniFile(const std::string& path);

} // namespace platform::detail
