#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/Export.h"

// Copying, replacing and deleting files and folders. Paths go through
// MapPath. None of these follows a symbolic link that stands where a file is
// replaced or deleted: the link itself is replaced or deleted. Any thread.
namespace platform {

enum class StagedMode { FromSource, FromTargetWhenPresent };

// Copies `source` to a new file beside `target` and returns that file's
// path, or empty on failure (nothing is left behind then, and errno says
// why: ENOSPC for a full disk, EACCES or EROFS for a folder that cannot be
// written). The copy is on disk when this returns. Its permission bits are those of `source`, or with
// FromTargetWhenPresent those of the file it will replace.
QUORVELLAN_EXPORT std::string StageFileCopy(const std::string& source, const std::string& target, StagedMode mode);

// Puts a staged copy in the place of `target` in one step: `target` is the
// old file or the new one, never neither. False (the staged copy stays) when
// the rename fails.
QUORVELLAN_EXPORT bool CommitStagedFile(const std::string& staged, const std::string& target);

// StageFileCopy (the mode of `source`, as the system's copy gives it) then
// CommitStagedFile. False, with `target` unchanged, when
// `source` and `target` are one file (a copy onto itself would destroy it),
// or the copy or the rename fails.
QUORVELLAN_EXPORT bool CopyFileReplacing(const std::string& source, const std::string& target);

// Writes `length` bytes as the whole new content of `target`: into a fresh
// file beside it (created exclusively, so no link standing at any name is
// followed), on disk, then renamed over `target` in one step. A link at
// `target` is replaced, never written through. 0 on success, else the errno
// of the step that failed (ENOSPC for a full disk, EACCES or EROFS for a
// folder that cannot be written); `target` is then unchanged and nothing is
// left beside it. New files get `mode`; a replaced regular file keeps its own.
QUORVELLAN_EXPORT int WriteFileReplacing(const std::string& target, const void* bytes, std::size_t length,
                                         unsigned mode = 0644);

// Opens `path` for writing as a new, empty file of `mode`, created
// exclusively without following a link, in its folder opened without
// following a link in its last level. Whatever stands at the name (a file or
// a link) is removed first. A descriptor, or -1 with errno set.
QUORVELLAN_EXPORT int CreateFreshFile(const std::string& path, unsigned mode = 0644);

// Keeps a damaged file beside its name: renames whatever stands at `path`
// (a link itself, never what it points to) to
// "<path>.damaged-YYYYMMDD-HHMMSS", `now` (seconds since 1970) in local
// time, adding "-2", "-3", ... while that name is taken, so that an earlier
// kept copy is never replaced. The new path (mapped), or empty with errno
// set (the file then stays where it was).
QUORVELLAN_EXPORT std::string KeepDamagedFileAside(const std::string& path, std::int64_t now);

// True when both paths name one existing file (after links).
QUORVELLAN_EXPORT bool IsSameFile(const std::string& first, const std::string& second);

// Removes a file or a symbolic link, never a folder. True when it was removed.
QUORVELLAN_EXPORT bool DeleteFile(const std::string& path);

// Removes a folder only when it is empty (a link to a folder is not removed).
// True when it was removed.
QUORVELLAN_EXPORT bool RemoveEmptyFolder(const std::string& path);

// Creates every missing level of a folder path. True when it is a folder
// afterwards.
QUORVELLAN_EXPORT bool CreateFolderChain(const std::string& path);

} // namespace platform
