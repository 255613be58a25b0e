#pragma once

#include <string>

namespace course {

// Writes through a temporary file and a rename, so a failed or interrupted
// build never leaves a half-written output that looks current.
bool WriteFileAtomically(const std::string& path, const std::string& bytes);

// Leaves the file untouched when it already holds `bytes`: its time stamp then
// tells the build that what depends on it is current. Sets `written`.
bool WriteFileIfChanged(const std::string& path, const std::string& bytes, bool& written);

} // namespace course
