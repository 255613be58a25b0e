#pragma once

#include <string>

#include "platform/Export.h"

namespace platform {

// Maps a path as the program writes it to this file system: backslashes
// become slashes and a leading "../data" (any case) names the installation's
// "../Data" folder.
QUORVELLAN_EXPORT std::string MapPath(const std::string& path);

QUORVELLAN_EXPORT bool FileExists(const std::string& path);
QUORVELLAN_EXPORT bool DirectoryExists(const std::string& path);
// One level; true when it exists afterwards.
QUORVELLAN_EXPORT bool CreateDirectory(const std::string& path);
QUORVELLAN_EXPORT long long FileSize(const std::string& path); // -1 when missing

// A base name from outside data (a lesson's sound name) that may become part
// of a path: not empty, no separator, not "." or "..", no control characters.
QUORVELLAN_EXPORT bool IsPlainFileName(const std::string& name);

} // namespace platform
