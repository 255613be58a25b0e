#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/Export.h"

// Reading files of a known kind: each reader names the most bytes its kind
// may hold, and a file beyond that is refused from its size alone, before a
// byte of it is read. Only regular files are read: a folder, a device or a
// pipe is refused, and opening never waits for a writer. Paths go through
// MapPath. Any thread; one BoundedFile is used by one thread at a time.
namespace platform {

enum class FileReadResult {
    Ok,
    Missing,    // nothing at the path
    NotAFile,   // a folder, a device, a pipe
    Unreadable, // refused by the system (permissions), or a read failed
    TooLarge,   // more bytes than the reader's limit
};

// One state of a file: a write, a replacement or another file at the path
// gives another identity.
struct FileIdentity {
    std::uint64_t device = 0;
    std::uint64_t inode = 0;
    std::uint64_t size = 0;
    std::int64_t modifiedNs = 0;
    std::int64_t changedNs = 0;

    bool operator==(const FileIdentity&) const = default;
};

// An open regular file, read by position.
class QUORVELLAN_EXPORT BoundedFile {
public:
    BoundedFile() = default;
    ~BoundedFile();
    BoundedFile(const BoundedFile&) = delete;
    BoundedFile& operator=(const BoundedFile&) = delete;

    // Opens `path` when it is a regular file of at most `limit` bytes. The
    // identity is known whenever something stands at the path, refused or not.
    FileReadResult Open(const std::string& path, std::uint64_t limit);
    void Close();

    bool IsOpen() const { return m_descriptor >= 0; }
    const FileIdentity& Identity() const { return m_identity; }
    std::uint64_t Size() const { return m_identity.size; }
    // The errno of the last failed Open or read, 0 when none: ENOENT
    // missing, EISDIR a folder, EINVAL neither file nor folder, EFBIG too
    // large, EACCES or ELOOP when it cannot be opened, EIO ...
    int Error() const { return m_error; }
    // Reads up to `length` bytes from `offset`; answers the bytes read, fewer
    // only at the end of the file or when the read fails.
    std::size_t ReadAt(std::uint64_t offset, void* destination, std::size_t length) const;
    // Reads the file from its start to the size it had when opened; false
    // when fewer bytes came.
    bool ReadAll(std::string& bytes) const;

private:
    int m_descriptor = -1;
    FileIdentity m_identity;
    mutable int m_error = 0;
};

// Reads a whole regular file of at most `limit` bytes into `bytes`.
QUORVELLAN_EXPORT FileReadResult ReadFileWithin(const std::string& path, std::uint64_t limit, std::string& bytes);

// Reads the start of a regular file: at most `limit` bytes into `bytes`,
// and its whole size into `*size` when given; nothing beyond `limit` is
// read, however large the file. 0, or the errno of the failing step
// (BoundedFile::Error).
QUORVELLAN_EXPORT int ReadFileStart(const std::string& path, std::size_t limit, std::string& bytes,
                                    long long* size = nullptr);

// The result in a few words for a log line ("more bytes than allowed", ...).
QUORVELLAN_EXPORT const char* DescribeFileReadResult(FileReadResult result);

} // namespace platform
