#include "InstallationRemoval.h"

#include <dirent.h>
#include <sys/stat.h>

#include <climits>
#include <cstdlib>
#include <memory>

#include "platform/FileOperations.h"
#include "platform/Paths.h"

namespace {

// Deepest first, so that each is empty when its turn comes.
constexpr const char* kInstallationFolders[] = {
    "Data/sounds/zel_5/", "Data/sounds/zel_4/", "Data/sounds/zel_3/", "Data/sounds/zel_2/", "Data/sounds/zel_1/",
    "Data/user_records/", "Data/sounds/",       "Data/context/",      "Data/",              "Fonts/",
    "UpgradePatch/",      "QuorvellanUiRes/",   "Release/",
};

struct DirectoryCloser {
    void operator()(DIR* directory) const { ::closedir(directory); }
};

bool IsRealFolder(const std::string& path, struct stat& info)
{
    return ::lstat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

int WalkBelow(const std::string& folder, dev_t device, FileCallback callback, bool recursive)
{
    std::unique_ptr<DIR, DirectoryCloser> directory(::opendir(folder.c_str()));
    if (!directory) {
        return 0;
    }
    while (const dirent* entry = ::readdir(directory.get())) {
        if (entry->d_name[0] == '.') {
            continue;
        }
        const std::string path = folder + "/" + entry->d_name;
        struct stat info {};
        if (::lstat(path.c_str(), &info) != 0) {
            continue;
        }
        if (!S_ISDIR(info.st_mode)) {
            callback(path);
        } else if (recursive && info.st_dev == device) {
            WalkBelow(path, device, callback, recursive);
        }
    }
    return 1;
}

// Every level of `relative` below `root` is a real folder, not a link.
bool IsRealFolderChain(const std::string& root, const std::string& relative)
{
    std::string path = root;
    std::size_t start = 0;
    while (start < relative.size()) {
        const std::size_t end = relative.find('/', start);
        path += "/" + relative.substr(start, end - start);
        struct stat info {};
        if (!IsRealFolder(path, info)) {
            return false;
        }
        start = end == std::string::npos ? relative.size() : end + 1;
    }
    return true;
}

} // namespace

std::optional<std::string> CheckInstallationRoot(const std::string& installRoot)
{
    const std::string mapped = platform::MapPath(installRoot);
    if (mapped.empty() || mapped.front() != '/') {
        return std::nullopt;
    }
    std::unique_ptr<char, decltype(&std::free)> real(::realpath(mapped.c_str(), nullptr), &std::free);
    if (!real || std::string(real.get()) == "/") {
        return std::nullopt;
    }
    const std::string root = real.get();
    struct stat info {};
    struct stat program {};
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
    while (start.size() > 1 && start.back() == '/') {
        start.pop_back();
    }
    struct stat info {};
    if (::stat(start.c_str(), &info) != 0 || !S_ISDIR(info.st_mode)) {
        return 0;
    }
    return WalkBelow(start, info.st_dev, callback, recursive);
}

void DeleteFileCallback(const std::string& path)
{
    platform::DeleteFile(path);
}

void RemoveInstallationFiles(const std::string& root)
{
    for (const char* folder : kInstallationFolders) {
        const std::string relative(folder);
        const bool topLevel = relative.find('/') == relative.size() - 1;
        if (topLevel && IsRealFolderChain(root, relative)) {
            WalkFolderFiles(root + "/" + relative, DeleteFileCallback, true);
        }
    }
}

void RemoveInstallationFolders(const std::string& root)
{
    for (const char* folder : kInstallationFolders) {
        if (IsRealFolderChain(root, folder)) {
            platform::RemoveEmptyFolder(root + "/" + folder);
        }
    }
    platform::RemoveEmptyFolder(root);
}
