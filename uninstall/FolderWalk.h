#pragma once

#include <sys/types.h>

#include <functional>
#include <string>

// Walking a folder tree by descriptors: each folder below is opened relative
// to its parent and never through a link, so that a link, or a name that
// looks like a path, cannot lead the walk or a removal out of the tree.

// A folder held open by a descriptor (closed with the object).
class FolderHandle {
public:
    FolderHandle() = default;
    ~FolderHandle();
    FolderHandle(FolderHandle&& other) noexcept;
    FolderHandle& operator=(FolderHandle&& other) noexcept;
    FolderHandle(const FolderHandle&) = delete;
    FolderHandle& operator=(const FolderHandle&) = delete;

    // The folder at `path`, following links on the way.
    static FolderHandle Open(const std::string& path);
    // The folder `name` within this one; never through a link.
    FolderHandle OpenFolder(const std::string& name) const;

    bool IsOpen() const { return m_descriptor >= 0; }
    int Descriptor() const { return m_descriptor; }
    int Error() const { return m_error; } // errno of a failed open
    dev_t Device() const { return m_device; }
    void Close();

private:
    static FolderHandle FromDescriptor(int descriptor);

    int m_descriptor = -1;
    int m_error = 0;
    dev_t m_device = 0;
};

struct FolderVisitor {
    using EntryAction =
        std::function<void(const FolderHandle& parent, const std::string& name, const std::string& path)>;
    bool dotNames = false; // else names beginning with "." are passed over
    EntryAction file;       // an entry that is not a folder (a link is one)
    EntryAction folderDone; // a folder below, after its own entries
    std::function<void(const std::string& path, int error)> unreadable; // a folder below that cannot be listed
    std::function<void(const std::string& path)> otherFileSystem;       // a folder below on another file system
};

// Visits the entries of `folder`, whose path (for the callbacks' `path`
// only) is `path`; with `recursive`, each folder below is walked the same
// way; without, folders are passed over. A callback left empty is not
// called. The names of a folder are read before any of its entries is
// visited, so a callback may remove the entry it is given. False, with
// errno set, when `folder` cannot be listed.
bool WalkFolder(const FolderHandle& folder, const std::string& path, const FolderVisitor& visitor, bool recursive);
