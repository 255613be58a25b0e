#pragma once

#include <cstddef>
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

// What is left of an installation after RemoveInstallation, and why.
struct RemovalLeft {
    std::size_t files = 0;   // files and links below the installation's own folders
    std::size_t folders = 0; // its own folders and those below them, also one that cannot be read
    std::string example;     // one of them (a file when any is left), relative to the installation folder
    int reason = 0;          // errno of the first removal that failed, EXDEV for another file system; 0: none
    bool Gone() const { return files == 0 && folders == 0; }
};

// Removes the installation at `root` (as CheckInstallationRoot gives it):
// everything below its own top folders (Release, Data, Fonts, UpgradePatch,
// QuorvellanUiRes; each only when it is a real folder), those folders, and
// the installation folder when it is then empty. Anything else below the
// installation folder, such as a learner's documents beside those folders,
// is left alone. Release goes last, and only when nothing else of the
// installation is left: an installation that cannot be removed whole keeps
// its programs, so that it can still be found and its uninstaller run again.
RemovalLeft RemoveInstallation(const std::string& root);
