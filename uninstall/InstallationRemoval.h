#pragma once

#include <optional>
#include <string>

// Removing the files and folders of an installation. Nothing here reaches
// outside the installation folder: links are removed, never followed, and
// another file system mounted inside is left alone.

// The folder to remove for the value of INSTALLROOT: its real path, without
// a trailing "/", when it is an installation (an absolute path other than
// "/" that holds a Release folder, not a link, with Parl.exe in it).
// Nothing for any other value, so a damaged or hostile value removes nothing.
std::optional<std::string> CheckInstallationRoot(const std::string& installRoot);

using FileCallback = void (*)(const std::string& path);

// Calls `callback` with the path of every file below `folder` (every entry
// that is not a folder: a link is passed as a file); with `recursive`, walks
// the folders below in the same way. Names beginning with "." are passed
// over. 1 when the folder could be listed, else 0 (also without a folder or
// callback).
int WalkFolderFiles(const std::string& folder, FileCallback callback, bool recursive);

// Deletes the file (or link) at `path`; a failure is ignored.
void DeleteFileCallback(const std::string& path);

// Deletes the files below the installation's own top folders (Release,
// Data, Fonts, UpgradePatch, QuorvellanUiRes), each walked only when it is a
// real folder. Anything else below the installation folder, such as a
// learner's documents beside those folders, is left alone.
void RemoveInstallationFiles(const std::string& root);

// Removes the installation's known folders, deepest first, then the
// installation folder itself; only empty folders go, failures are ignored.
void RemoveInstallationFolders(const std::string& root);
