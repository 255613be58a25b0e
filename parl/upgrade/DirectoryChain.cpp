/*
 * Makes each backslash-separated prefix of a path as a folder, in order, checking every level with
 * lstat. A link or non-folder at any level stops the chain.
 */
#include "upgrade/DirectoryChain.h"

#include <sys/stat.h>

#include <string>

#include "platform/Paths.h"

namespace {

constexpr std::size_t kPathLimit = 259;

// The level exists as a real folder afterwards (made when missing).
bool MakeLevel(const std::string& level)
{
    const std::string mapped = platform::MapPath(level);
    struct stat info {};
    // The result of mkdir is ignored; the second lstat decides, which also covers a folder made
    // meanwhile by someone else.
    if (::lstat(mapped.c_str(), &info) != 0) {
        ::mkdir(mapped.c_str(), 0755);
        if (::lstat(mapped.c_str(), &info) != 0) {
            return false;
        }
    }
    return S_ISDIR(info.st_mode);
}

} // namespace

bool CreateDirectoryChain(const char* path)
{
    if (path == nullptr) {
        return true;
    }
    // Only the first 259 characters are considered.
    const std::string whole = std::string(path).substr(0, kPathLimit);
    for (std::size_t at = whole.find('\\'); at != std::string::npos; at = whole.find('\\', at + 1)) {
        // A leading backslash gives an empty prefix, which is skipped.
        if (at > 0 && !MakeLevel(whole.substr(0, at))) {
            return false;
        }
    }
    // With a trailing backslash, the last level was already made in the loop.
    return whole.empty() || whole.back() == '\\' || MakeLevel(whole);
}
