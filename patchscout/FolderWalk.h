#pragma once

#include <filesystem>
#include <functional>
#include <string>

// Calls back for each regular file below `folder` whose name the patch list
// may carry, with its path relative to `folder` ("/" separators). Entries
// are visited in name order, each sub-folder when it is met (when
// `recursive`); names beginning with "." are skipped, and so are folders
// reached through a symbolic link. False when the folder cannot be listed.
using WalkCallback = std::function<void(const std::filesystem::path& file, const std::string& relative)>;
bool Upgrade_WalkFolder(const std::filesystem::path& folder, const WalkCallback& callback, bool recursive);

// Names that belong in a patch: the installation's kinds of files, never
// the learner's own stores.
bool IsPatchFileName(const std::string& name);
