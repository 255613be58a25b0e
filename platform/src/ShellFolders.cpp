/*
 * Resolves the per-user Programs, Templates and Desktop folders from HOME and the XDG variables,
 * returning each with a trailing slash. Location chooses the folder and reads the desktop entry
 * from user-dirs.dirs. GetShellFolder validates HOME, refuses a result equal to HOME and creates
 * the folder when asked. It returns 0 on success, -1 when there is no usable location and -2 when
 * the folder is missing.
 */
#include "platform/ShellFolders.h"

#include <cstdlib>
#include <fstream>
#include <optional>

#include "platform/FileOperations.h"
#include "platform/Paths.h"

namespace platform {

namespace {

std::string Variable(const char* name)
{
    const char* value = std::getenv(name);
    // An unset variable and an empty one give the same empty result.
    return value == nullptr ? std::string() : std::string(value);
}

std::string WithoutTrailingSlashes(std::string path)
{
    // A bare "/" is kept as the root.
    while (path.size() > 1 && path.back() == '/') {
        path.pop_back();
    }
    return path;
}

// The value of an entry of user-dirs.dirs: XDG_TEMPLATES_DIR="$HOME/Templates".
// Only "$HOME/..." and absolute paths are valid there.
std::optional<std::string> UserDirsEntry(const std::string& entryName, const std::string& home)
{
    std::string configHome = Variable("XDG_CONFIG_HOME");
    // A relative XDG_CONFIG_HOME is ignored.
    if (configHome.empty() || configHome.front() != '/') {
        configHome = home + "/.config";
    }
    // A missing file leaves the stream failed, so the loop never runs and nothing is found.
    std::ifstream file(configHome + "/user-dirs.dirs");
    std::string line;
    std::optional<std::string> found;
    // A later matching line overrides an earlier one.
    while (std::getline(file, line)) {
        const auto start = line.find_first_not_of(" \t");
        // The name plus "=" must start the line after indentation, so a longer name sharing the
        // prefix, or a "#" comment, does not match.
        if (start == std::string::npos || line.compare(start, entryName.size() + 1, entryName + "=") != 0) {
            continue;
        }
        std::string value = line.substr(start + entryName.size() + 1);
        if (value.size() < 2 || value.front() != '"' || value.find('"', 1) == std::string::npos) {
            continue;
        }
        // Takes the text between the first two quotes. With home /home/u, "$HOME/Desk" becomes
        // "/Desk" after the five-character "$HOME" and yields /home/u/Desk.
        value = value.substr(1, value.find('"', 1) - 1);
        // Any other value, such as a relative path, is skipped.
        if (value == "$HOME" || value.rfind("$HOME/", 0) == 0) {
            found = home + value.substr(5);
        } else if (!value.empty() && value.front() == '/') {
            found = value;
        }
    }
    return found;
}

std::string Location(ShellFolder folder, const std::string& home)
{
    switch (folder) {
    case ShellFolder::Programs: {
        std::string dataHome = Variable("XDG_DATA_HOME");
        if (dataHome.empty() || dataHome.front() != '/') {
            dataHome = home + "/.local/share";
        }
        return dataHome + "/applications";
    }
    case ShellFolder::Templates: {
        // Not the user's Templates folder, whose files a file manager offers
        // as new documents: the copies are program state.
        std::string stateHome = Variable("XDG_STATE_HOME");
        if (stateHome.empty() || stateHome.front() != '/') {
            stateHome = home + "/.local/state";
        }
        return stateHome + "/quorvellan";
    }
    case ShellFolder::Desktop:
        return UserDirsEntry("XDG_DESKTOP_DIR", home).value_or(home + "/Desktop");
    }
    return {};
}

} // namespace

int GetShellFolder(ShellFolder folder, bool create, std::string& path)
{
    path.clear();
    const std::string home = WithoutTrailingSlashes(Variable("HOME"));
    if (home.empty() || home.front() != '/') {
        return -1;
    }
    const std::string location = WithoutTrailingSlashes(Location(folder, home));
    // Refused when a folder resolves to HOME itself, for example a desktop entry of "$HOME".
    if (location == home) {
        return -1;
    }
    // Only Templates is requested with create, so a missing Programs or Desktop folder gives -2.
    if (!DirectoryExists(location) && !(create && CreateFolderChain(location))) {
        return -2;
    }
    path = location + "/";
    return 0;
}

int GetProgramsFolder(std::string& path)
{
    return GetShellFolder(ShellFolder::Programs, false, path);
}

int GetTemplatesFolder(std::string& path)
{
    return GetShellFolder(ShellFolder::Templates, true, path);
}

int GetDesktopFolder(std::string& path)
{
    return GetShellFolder(ShellFolder::Desktop, false, path);
}

} // namespace platform
