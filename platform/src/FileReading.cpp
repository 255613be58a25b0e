/*
 * Reads files on mapped paths with a size bound. BoundedFile opens only regular files no larger
 * than the limit, records the file's identity (device, inode, size, times) and the errno of the
 * last failure, and then reads by offset with pread. ReadFileWithin reads a whole file and
 * ReadFileStart reads its first bytes, both through BoundedFile. DescribeFileReadResult gives
 * wording for each result.
 */
#include "platform/FileReading.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "platform/Paths.h"

namespace platform {

namespace {

FileIdentity IdentityOf(const struct stat& info)
{
    FileIdentity identity;
    identity.device = static_cast<std::uint64_t>(info.st_dev);
    identity.inode = static_cast<std::uint64_t>(info.st_ino);
    // A negative size is clamped to 0.
    identity.size = info.st_size > 0 ? static_cast<std::uint64_t>(info.st_size) : 0;
    // Combines seconds and nanoseconds, for example 2 s + 5 ns gives 2000000005.
    identity.modifiedNs = static_cast<std::int64_t>(info.st_mtim.tv_sec) * 1000000000 + info.st_mtim.tv_nsec;
    identity.changedNs = static_cast<std::int64_t>(info.st_ctim.tv_sec) * 1000000000 + info.st_ctim.tv_nsec;
    return identity;
}

} // namespace

BoundedFile::~BoundedFile()
{
    Close();
}

void BoundedFile::Close()
{
    if (m_descriptor >= 0) {
        ::close(m_descriptor);
    }
    m_descriptor = -1;
}

FileReadResult BoundedFile::Open(const std::string& path, std::uint64_t limit)
{
    Close();
    // Identity and error are reset, so a failed open never reports the previous file's values.
    m_identity = FileIdentity{};
    m_error = 0;
    const std::string mapped = MapPath(path);
    // Non-blocking: a pipe standing at the path must not hold the caller
    // until somebody writes to it.
    const int descriptor = ::open(mapped.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (descriptor < 0) {
        const int reason = errno;
        m_error = reason;
        struct stat info {};
        // Even when the open fails, the identity is filled in if the path can be examined, for
        // example a file without read permission still reports its size.
        if (::stat(mapped.c_str(), &info) == 0) {
            m_identity = IdentityOf(info);
        }
        // ENOTDIR, where a component of the path is a file, is treated as missing.
        return reason == ENOENT || reason == ENOTDIR ? FileReadResult::Missing : FileReadResult::Unreadable;
    }
    struct stat info {};
    if (::fstat(descriptor, &info) != 0) {
        m_error = errno;
        ::close(descriptor);
        return FileReadResult::Unreadable;
    }
    m_identity = IdentityOf(info);
    if (!S_ISREG(info.st_mode)) {
        m_error = S_ISDIR(info.st_mode) ? EISDIR : EINVAL;
        ::close(descriptor);
        return FileReadResult::NotAFile;
    }
    // The size is checked once, at open, and later reads ask only up to the size recorded here.
    if (m_identity.size > limit) {
        m_error = EFBIG;
        ::close(descriptor);
        return FileReadResult::TooLarge;
    }
    m_descriptor = descriptor;
    return FileReadResult::Ok;
}

std::size_t BoundedFile::ReadAt(std::uint64_t offset, void* destination, std::size_t length) const
{
    auto* next = static_cast<char*>(destination);
    std::size_t done = 0;
    while (m_descriptor >= 0 && done < length) {
        // pread takes an explicit offset and moves no file position, which is why repeated reads
        // do not disturb each other. The loop stops at end of file or on an error, returning what
        // it got, which may be short.
        const ssize_t got = ::pread(m_descriptor, next + done, length - done, static_cast<off_t>(offset + done));
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got < 0) {
            m_error = errno;
        }
        if (got <= 0) {
            break;
        }
        done += static_cast<std::size_t>(got);
    }
    return done;
}

bool BoundedFile::ReadAll(std::string& bytes) const
{
    bytes.resize(static_cast<std::size_t>(m_identity.size));
    const std::size_t got = ReadAt(0, bytes.data(), bytes.size());
    bytes.resize(got);
    // True only when the bytes read match the recorded size. A file that shrank since open gives
    // false, with the shorter bytes kept.
    return IsOpen() && got == m_identity.size;
}

FileReadResult ReadFileWithin(const std::string& path, std::uint64_t limit, std::string& bytes)
{
    bytes.clear();
    BoundedFile file;
    const FileReadResult result = file.Open(path, limit);
    if (result != FileReadResult::Ok) {
        return result;
    }
    return file.ReadAll(bytes) ? FileReadResult::Ok : FileReadResult::Unreadable;
}

int ReadFileStart(const std::string& path, std::size_t limit, std::string& bytes, long long* size)
{
    bytes.clear();
    BoundedFile file;
    // No size bound applies here; `limit` only caps how much is read.
    if (file.Open(path, UINT64_MAX) != FileReadResult::Ok) {
        return file.Error();
    }
    if (size != nullptr) {
        *size = static_cast<long long>(file.Size());
    }
    // For example, a 10-byte file with limit 4 reads 4 bytes.
    bytes.resize(file.Size() < limit ? static_cast<std::size_t>(file.Size()) : limit);
    // A file shorter than it said gives what is there.
    bytes.resize(file.ReadAt(0, bytes.data(), bytes.size()));
    // A read error clears the bytes. The return value is that errno, or 0 on success.
    if (file.Error() != 0) {
        bytes.clear();
    }
    return file.Error();
}

const char* DescribeFileReadResult(FileReadResult result)
{
    switch (result) {
    case FileReadResult::Ok:
        return "read";
    case FileReadResult::Missing:
        return "missing";
    case FileReadResult::NotAFile:
        return "not a file";
    case FileReadResult::Unreadable:
        return "cannot be read";
    case FileReadResult::TooLarge:
        return "larger than a file of its kind may be";
    }
    return "cannot be read";
}

} // namespace platform
