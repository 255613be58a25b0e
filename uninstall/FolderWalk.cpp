/*
 * Walks a folder tree through open descriptors instead of paths. FolderHandle owns one descriptor
 * and records the device it lies on. ReadNames lists a folder's names in full before WalkFolder
 * stats each one by name relative to that descriptor. WalkFolder sends non-folders to the file
 * callback and opens each subfolder with OpenFolder, without following links. It recurses into
 * subfolders on the same device and calls folderDone after a folder's own entries, so for a/b/c
 * the order is c, then b.
 */
#include "FolderWalk.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <utility>
#include <vector>

namespace {

constexpr int kFolderFlags = O_RDONLY | O_DIRECTORY | O_CLOEXEC;

// The names in a folder, without "." and "..".
bool ReadNames(int descriptor, std::vector<std::string>& names)
{
    // fdopendir takes over the descriptor it is given and closedir closes it, so the listing works
    // on a duplicate and the handle keeps its own descriptor.
    const int listing = ::fcntl(descriptor, F_DUPFD_CLOEXEC, 0);
    if (listing < 0) {
        return false;
    }
    // On failure the duplicate is still ours to close, and errno is saved around close so the
    // caller sees the fdopendir error.
    DIR* directory = ::fdopendir(listing);
    if (directory == nullptr) {
        const int error = errno;
        ::close(listing);
        errno = error;
        return false;
    }
    ::rewinddir(directory);
    // readdir returns null both at the end and on an error; only errno set to 0 beforehand tells
    // the two apart.
    errno = 0;
    while (const dirent* entry = ::readdir(directory)) {
        const std::string name = entry->d_name;
        if (name != "." && name != "..") {
            names.push_back(name);
        }
    }
    const int error = errno;
    ::closedir(directory);
    errno = error;
    return error == 0;
}

} // namespace

// Each descriptor has a single owner: the move operations below leave the source at -1, so the
// descriptor is closed once.
FolderHandle::~FolderHandle()
{
    Close();
}

FolderHandle::FolderHandle(FolderHandle&& other) noexcept
    : m_descriptor(std::exchange(other.m_descriptor, -1)), m_error(other.m_error), m_device(other.m_device)
{
}

FolderHandle& FolderHandle::operator=(FolderHandle&& other) noexcept
{
    if (this != &other) {
        Close();
        m_descriptor = std::exchange(other.m_descriptor, -1);
        m_error = other.m_error;
        m_device = other.m_device;
    }
    return *this;
}

// A negative descriptor means the open failed, and errno still holds its reason. fstat gives the
// device that WalkFolder compares to detect a mount point; if it fails, the descriptor is closed
// so it does not leak.
FolderHandle FolderHandle::FromDescriptor(int descriptor)
{
    FolderHandle handle;
    if (descriptor < 0) {
        handle.m_error = errno;
        return handle;
    }
    struct stat info {};
    if (::fstat(descriptor, &info) != 0) {
        handle.m_error = errno;
        ::close(descriptor);
        return handle;
    }
    handle.m_descriptor = descriptor;
    handle.m_device = info.st_dev;
    return handle;
}

FolderHandle FolderHandle::Open(const std::string& path)
{
    return FromDescriptor(::open(path.c_str(), kFolderFlags));
}

FolderHandle FolderHandle::OpenFolder(const std::string& name) const
{
    // O_NOFOLLOW makes a link fail with ELOOP, and O_DIRECTORY makes a non-folder fail with
    // ENOTDIR.
    return FromDescriptor(::openat(m_descriptor, name.c_str(), kFolderFlags | O_NOFOLLOW));
}

void FolderHandle::Close()
{
    if (m_descriptor >= 0) {
        ::close(m_descriptor);
        m_descriptor = -1;
    }
}

bool WalkFolder(const FolderHandle& folder, const std::string& path, const FolderVisitor& visitor, bool recursive)
{
    std::vector<std::string> names;
    if (!folder.IsOpen() || !ReadNames(folder.Descriptor(), names)) {
        if (!folder.IsOpen()) {
            errno = EBADF;
        }
        return false;
    }
    for (const std::string& name : names) {
        if (!visitor.dotNames && name.front() == '.') {
            continue;
        }
        const std::string entryPath = path + "/" + name;
        struct stat info {};
        // AT_SYMLINK_NOFOLLOW stats a link itself, so a link to a folder is passed to the file
        // callback and never descended.
        if (::fstatat(folder.Descriptor(), name.c_str(), &info, AT_SYMLINK_NOFOLLOW) != 0) {
            continue; // gone since the listing
        }
        if (!S_ISDIR(info.st_mode)) {
            if (visitor.file) {
                visitor.file(folder, name, entryPath);
            }
            continue;
        }
        // Without recursion a folder gets no callback at all, not even folderDone.
        if (!recursive) {
            continue;
        }
        if (info.st_dev != folder.Device()) {
            if (visitor.otherFileSystem) {
                visitor.otherFileSystem(entryPath);
            }
            continue;
        }
        // below closes at the end of each pass, so the walk holds one descriptor per level of
        // depth.
        const FolderHandle below = folder.OpenFolder(name);
        int error = below.Error();
        if (below.IsOpen() && !WalkFolder(below, entryPath, visitor, recursive)) {
            error = errno;
        }
        // folderDone is skipped for a folder that could not be opened or listed. One that vanished
        // since the listing (ENOENT) is passed over silently.
        if (error != 0) {
            if (error != ENOENT && visitor.unreadable) {
                visitor.unreadable(entryPath, error);
            }
            continue;
        }
        if (visitor.folderDone) {
            visitor.folderDone(folder, name, entryPath);
        }
    }
    // True once the names were read, even when single entries failed; those failures go through
    // unreadable.
    return true;
}
