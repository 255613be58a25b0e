/*
 * Maps a regular file into memory and holds a shared or exclusive flock on it until Close. Open
 * releases any earlier file first, Flush writes mapped changes back, and the destructor closes the
 * file.
 */
#include "platform/MappedFile.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "platform/Paths.h"

namespace platform {

MappedFile::~MappedFile()
{
    Close();
}

MapError MappedFile::Open(const std::string& path, MapAccess access, MapSharing sharing, std::uint64_t largestSize)
{
    // Reopening an open object first unmaps and unlocks the earlier file.
    Close();
    const int flags = (access == MapAccess::ReadWrite ? O_RDWR : O_RDONLY) | O_CLOEXEC;
    const int descriptor = ::open(MapPath(path).c_str(), flags);
    if (descriptor < 0) {
        return errno == ENOENT ? MapError::NotFound : MapError::OpenFailed;
    }
    struct stat info {};
    // Directories and devices are refused even when they open.
    if (::fstat(descriptor, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(descriptor);
        return MapError::OpenFailed;
    }
    // The size is checked before locking, so an oversized file is reported as TooLarge even when
    // it is in use.
    if (static_cast<std::uint64_t>(info.st_size) > largestSize) {
        ::close(descriptor);
        return MapError::TooLarge;
    }
    // flock locks belong to the open file description, so a second open of
    // the same file in this process is refused as one in another process is.
    const int lockKind = sharing == MapSharing::Exclusive ? LOCK_EX : LOCK_SH;
    if (::flock(descriptor, lockKind | LOCK_NB) != 0) {
        ::close(descriptor);
        return errno == EWOULDBLOCK ? MapError::InUse : MapError::OpenFailed;
    }
    const auto size = static_cast<std::size_t>(info.st_size);
    void* data = nullptr;
    // mmap refuses a zero length, so an empty file stays open with no data and a size of 0.
    if (size > 0) {
        const int protection = access == MapAccess::ReadWrite ? PROT_READ | PROT_WRITE : PROT_READ;
        // MAP_SHARED lets writes through the mapping reach the file.
        data = ::mmap(nullptr, size, protection, MAP_SHARED, descriptor, 0);
        if (data == MAP_FAILED) {
            ::close(descriptor);
            return MapError::MapFailed;
        }
    }
    m_descriptor = descriptor;
    m_data = static_cast<std::byte*>(data);
    m_size = size;
    return MapError::None;
}

bool MappedFile::Flush()
{
    if (m_data == nullptr) {
        // An empty file has nothing to write back, so Flush succeeds whenever a file is open.
        return IsOpen();
    }
    return ::msync(m_data, m_size, MS_SYNC) == 0;
}

void MappedFile::Close()
{
    if (m_data != nullptr) {
        ::munmap(m_data, m_size);
    }
    if (m_descriptor >= 0) {
        ::close(m_descriptor);
    }
    // Resetting the fields lets Close run again, as Open and the destructor both call it.
    m_descriptor = -1;
    m_data = nullptr;
    m_size = 0;
}

} // namespace platform
