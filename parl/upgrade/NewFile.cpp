/*
 * Writes bytes, or copies a file, into a file created fresh by platform::CreateFreshFile, and
 * unlinks that file whenever the write or the close fails, so a partial file never stays at the
 * name. WriteAll loops over short writes and retries on EINTR. Finish makes the keep-or-remove
 * decision after closing.
 */
#include "upgrade/NewFile.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

#include "platform/FileOperations.h"
#include "platform/Paths.h"

namespace {

bool WriteAll(int descriptor, const char* bytes, std::size_t length)
{
    while (length > 0) {
        const ssize_t written = ::write(descriptor, bytes, length);
        if (written < 0 && errno == EINTR) {
            continue;
        }
        // A write of zero bytes counts as failure; retrying it could loop for ever.
        if (written <= 0) {
            return false;
        }
        bytes += written;
        length -= static_cast<std::size_t>(written);
    }
    return true;
}

// Closes the new file; on failure removes it, so that no part of it stays.
bool Finish(int descriptor, const std::string& mapped, bool written)
{
    const bool closed = ::close(descriptor) == 0;
    // A failed close also discards the file, so only a file fully written and closed is kept.
    if (!written || !closed) {
        ::unlink(mapped.c_str());
        return false;
    }
    return true;
}

} // namespace

int CreateNewFile(const std::string& path)
{
    return platform::CreateFreshFile(path);
}

bool WriteNewFile(const std::string& path, const char* bytes, std::size_t length)
{
    const int file = CreateNewFile(path);
    if (file < 0) {
        return false;
    }
    return Finish(file, platform::MapPath(path), WriteAll(file, bytes, length));
}

bool CopyToNewFile(const std::string& source, const std::string& path)
{
    // O_CLOEXEC keeps the source descriptor out of any child process.
    const int input = ::open(platform::MapPath(source).c_str(), O_RDONLY | O_CLOEXEC);
    if (input < 0) {
        return false;
    }
    const int file = CreateNewFile(path);
    if (file < 0) {
        ::close(input);
        return false;
    }
    bool written = true;
    char buffer[65536];
    for (;;) {
        const ssize_t read = ::read(input, buffer, sizeof buffer);
        if (read < 0 && errno == EINTR) {
            continue;
        }
        if (read <= 0) {
            // A read of 0 is end of file and success; a negative read, other than EINTR, is an
            // error.
            written = read == 0;
            break;
        }
        if (!WriteAll(file, buffer, static_cast<std::size_t>(read))) {
            written = false;
            break;
        }
    }
    ::close(input);
    // The source is closed first and is never removed.
    return Finish(file, platform::MapPath(path), written);
}
