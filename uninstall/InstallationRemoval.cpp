/*
 * Finds and removes an installation. CheckInstallationRoot accepts a root only when its canonical
 * path holds a real Release folder with Parl.exe. RemoveInstallation opens the root once and
 * empties and removes the four other top folders with RemoveTopFolder. It then counts what is left
 * with SurveyFolders, and only when nothing is left does it remove Release the same way and count
 * again. All RemoveTopFolder calls share one reason, which keeps the first errno that counts as a
 * failure.
 */
#include "InstallationRemoval.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <memory>

#include "FolderWalk.h"
#include "platform/Paths.h"

namespace {

// The installation's own top folders; Release, which holds the programs,
// goes last.
constexpr const char* kFoldersBeforeRelease[] = {"Data", "Fonts", "UpgradePatch", "QuorvellanUiRes"};
constexpr const char* kReleaseFolder = "Release";

// lstat, so a link to a folder does not count as one.
bool IsRealFolder(const std::string& path, struct stat& info)
{
    return ::lstat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

// Keeps the first reason a removal failed; a name already gone is no failure.
void NoteFailure(int& reason, int error)
{
    // Example: EACCES, then EBUSY, leaves reason at EACCES; ENOENT or 0 never set it.
    if (reason == 0 && error != 0 && error != ENOENT) {
        reason = error;
    }
}

// Empties and removes one top folder of the installation, when it is a real
// folder on the installation's file system.
void RemoveTopFolder(const FolderHandle& root, const char* name, int& reason)
{
    FolderHandle folder = root.OpenFolder(name);
    if (!folder.IsOpen()) {
        // A top name that is a file or a link is not the installation's own, so it is left alone
        // and is no failure.
        if (folder.Error() != ENOTDIR && folder.Error() != ELOOP) { // a link or a file is not ours
            NoteFailure(reason, folder.Error());
        }
        return;
    }
    // A file system mounted at the top folder is left alone entirely and reported as EXDEV.
    if (folder.Device() != root.Device()) {
        NoteFailure(reason, EXDEV);
        return;
    }
    FolderVisitor removal;
    // Hidden entries belong to the installation too, so they are removed as well.
    removal.dotNames = true;
    removal.file = [&](const FolderHandle& parent, const std::string& entry, const std::string&) {
        // Flag 0 removes a link itself, never what it points to.
        if (::unlinkat(parent.Descriptor(), entry.c_str(), 0) != 0) {
            NoteFailure(reason, errno);
        }
    };
    removal.folderDone = [&](const FolderHandle& parent, const std::string& entry, const std::string&) {
        // folderDone comes after a folder's entries, so the folder is already empty here unless
        // one of them failed, which gives ENOTEMPTY.
        if (::unlinkat(parent.Descriptor(), entry.c_str(), AT_REMOVEDIR) != 0) {
            NoteFailure(reason, errno);
        }
    };
    removal.unreadable = [&](const std::string&, int error) { NoteFailure(reason, error); };
    removal.otherFileSystem = [&](const std::string&) { NoteFailure(reason, EXDEV); };
    // The walk path is the bare top name, so any path passed to the callbacks is relative to the
    // installation folder.
    if (!WalkFolder(folder, name, removal, true)) {
        NoteFailure(reason, errno);
    }
    folder.Close();
    // Removed by name relative to the root descriptor, the same way the walk removes entries.
    if (::unlinkat(root.Descriptor(), name, AT_REMOVEDIR) != 0) {
        NoteFailure(reason, errno);
    }
}

// Counts what is left below the named top folders.
template <std::size_t Count>
void SurveyFolders(const FolderHandle& root, const char* const (&names)[Count], RemovalLeft& left)
{
    const auto noteFolder = [&](const std::string& path) {
        ++left.folders;
        if (left.example.empty()) {
            left.example = path;
        }
    };
    FolderVisitor survey;
    survey.dotNames = true;
    survey.file = [&](const FolderHandle&, const std::string&, const std::string& path) {
        // The first file replaces any folder example, so a file is shown whenever one is left.
        // Example: folder Data/a is counted first and then file Data/b/c, so the example becomes
        // Data/b/c, and later files keep it.
        if (left.files++ == 0) {
            left.example = path;
        }
    };
    survey.folderDone = [&](const FolderHandle&, const std::string&, const std::string& path) { noteFolder(path); };
    survey.unreadable = [&](const std::string& path, int) { noteFolder(path); };
    survey.otherFileSystem = noteFolder;
    for (const char* name : names) {
        FolderHandle folder = root.OpenFolder(name);
        if (!folder.IsOpen()) {
            // Missing, a file, or a link: not ours, so not counted.
            if (folder.Error() != ENOENT && folder.Error() != ENOTDIR && folder.Error() != ELOOP) {
                noteFolder(name); // there, but not to be opened
            }
            continue;
        }
        // A top folder on another device is not walked but still counted below. A top folder that
        // could not be listed is counted too, although WalkFolder then calls no callback.
        if (folder.Device() == root.Device()) {
            WalkFolder(folder, name, survey, true);
        }
        noteFolder(name);
    }
}

} // namespace

std::optional<std::string> CheckInstallationRoot(const std::string& installRoot)
{
    // The value must be absolute after mapping. realpath then resolves links and "..", so
    // "/opt/x/" becomes "/opt/x", and a value that resolves to "/" is refused.
    const std::string mapped = platform::MapPath(installRoot);
    if (mapped.empty() || mapped.front() != '/') {
        return std::nullopt;
    }
    // realpath allocates with malloc, hence free as the deleter.
    std::unique_ptr<char, decltype(&std::free)> real(::realpath(mapped.c_str(), nullptr), &std::free);
    if (!real || std::string(real.get()) == "/") {
        return std::nullopt;
    }
    const std::string root = real.get();
    struct stat info {};
    struct stat program {};
    // lstat on Parl.exe accepts a file or a link but not a folder of that name.
    if (!IsRealFolder(root + "/Release", info) || ::lstat((root + "/Release/Parl.exe").c_str(), &program) != 0 ||
        S_ISDIR(program.st_mode)) {
        return std::nullopt;
    }
    return root;
}

int WalkFolderFiles(const std::string& folder, FileCallback callback, bool recursive)
{
    if (folder.empty() || callback == nullptr) {
        return 0;
    }
    std::string start = folder;
    // Trailing slashes are dropped, so entry paths have no "//": "/a/b//" becomes "/a/b", while
    // "/" stays.
    while (start.size() > 1 && start.back() == '/') {
        start.pop_back();
    }
    const FolderHandle opened = FolderHandle::Open(start);
    if (!opened.IsOpen()) {
        return 0;
    }
    FolderVisitor visitor;
    // The visitor keeps dotNames false, so names beginning with "." are skipped.
    visitor.file = [&](const FolderHandle&, const std::string&, const std::string& path) { callback(path); };
    return WalkFolder(opened, start, visitor, recursive) ? 1 : 0;
}

void DeleteFileCallback(const std::string& path)
{
    // The path as the walk found it: never mapped, so that a name holding
    // "\" cannot turn into a path that leaves the folder.
    struct stat info {};
    // lstat keeps a folder from being unlinked, and unlink on a link removes only the link.
    if (::lstat(path.c_str(), &info) == 0 && !S_ISDIR(info.st_mode)) {
        ::unlink(path.c_str());
    }
}

RemovalLeft RemoveInstallation(const std::string& root)
{
    RemovalLeft left;
    const FolderHandle installation = FolderHandle::Open(root);
    if (!installation.IsOpen()) {
        // An installation folder that cannot be opened counts as one folder left, with the open's
        // errno as the reason.
        left.folders = 1;
        left.example = root;
        left.reason = installation.Error();
        return left;
    }
    int reason = 0;
    for (const char* name : kFoldersBeforeRelease) {
        RemoveTopFolder(installation, name, reason);
    }
    SurveyFolders(installation, kFoldersBeforeRelease, left);
    // Release is removed only after a survey shows all other top folders are gone; left is all
    // zero then, so the second survey starts from nothing.
    if (left.Gone()) {
        RemoveTopFolder(installation, kReleaseFolder, reason);
        const char* const release[] = {kReleaseFolder};
        SurveyFolders(installation, release, left);
    }
    left.reason = reason;
    if (left.Gone()) {
        ::rmdir(root.c_str()); // only when empty: the learner's own things beside stay
    }
    return left;
}
