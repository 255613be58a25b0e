/*
 * Answers what lies at a path without following a final link: anything, a regular file, or a
 * regular file with a given length and SHA-256.
 */
#include "handover/FileChecks.h"

#include <sys/stat.h>

namespace handover {

bool SomethingAt(const std::string& path)
{
    struct stat info {};
    return ::lstat(path.c_str(), &info) == 0;
}

bool IsRegularFile(const std::string& path)
{
    struct stat info {};
    return ::lstat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

// Reuses the download check by dressing the length and digest as a patch-list entry; the
// regular-file test runs first, so a link or folder is never read.
bool IsFileWithDigest(const std::string& path, std::int64_t length, const patchtrust::Digest& sha256)
{
    patchtrust::PatchEntry listed;
    listed.length = length;
    listed.sha256 = sha256;
    return IsRegularFile(path) && patchtrust::CheckDownloadedFile(path, listed) == patchtrust::FileVerdict::Matches;
}

} // namespace handover
