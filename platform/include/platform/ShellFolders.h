#pragma once

#include <string>

#include "platform/Export.h"

// The user's special folders, found as the desktop finds them: the XDG user
// dirs ("user-dirs.dirs" in XDG_CONFIG_HOME, by default ~/.config) for the
// desktop, XDG_DATA_HOME (by default ~/.local/share) for the programs folder
// of the application menu, which holds ".desktop" launchers. The folder the
// maintenance programs copy themselves to (called Templates after the
// original's place) is program state: XDG_STATE_HOME (by default
// ~/.local/state) followed by "quorvellan", never the user's Templates
// folder, whose files a file manager offers as new documents.
//
// | folder    | entry              | when the entry is missing |
// |-----------|--------------------|---------------------------|
// | Programs  | (none)             | $XDG_DATA_HOME/applications |
// | Templates | (none)             | $XDG_STATE_HOME/quorvellan |
// | Desktop   | XDG_DESKTOP_DIR    | $HOME/Desktop             |
//
// An entry that names the home folder itself means the user switched the
// folder off. Tests point HOME and the XDG variables at a temporary folder.
// Any thread.
namespace platform {

enum class ShellFolder { Programs, Templates, Desktop };

// 0 with the folder's absolute path, ended by "/", in `path`; -1 when there
// is no location for it (no home folder, or switched off); -2 when the
// location is not a folder (with `create`, one that could not be made).
// `path` is left empty on failure.
QUORVELLAN_EXPORT int GetShellFolder(ShellFolder folder, bool create, std::string& path);

// The three folders the maintenance programs use. The Templates folder is
// made when missing, since a copy is written into it; the others are only
// cleaned up, so they are never made.
QUORVELLAN_EXPORT int GetProgramsFolder(std::string& path);
QUORVELLAN_EXPORT int GetTemplatesFolder(std::string& path);
QUORVELLAN_EXPORT int GetDesktopFolder(std::string& path);

} // namespace platform
