#pragma once

#include <cstdint>
#include <string>

#include "patchtrust/PatchList.h"

// What stands at a path of the installation, looked at without following a
// link there. Any thread.
namespace handover {

// Anything at all, a link too.
bool SomethingAt(const std::string& path);
bool IsRegularFile(const std::string& path);
// A regular file with this length and SHA-256: the file an install puts there.
bool IsFileWithDigest(const std::string& path, std::int64_t length, const patchtrust::Digest& sha256);

} // namespace handover
