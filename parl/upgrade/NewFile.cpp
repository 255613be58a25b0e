#include "upgrade/NewFile.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

#include "platform/Paths.h"

namespace {

bool WriteAll(int descriptor, const char* bytes, std::size_t length)
{
    while (length > 0) {
        const ssize_t written = ::write(descriptor, bytes, length);
        if (written < 0 && errno == EINTR) {
            continue;
        }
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
    if (!written || !closed) {
        ::unlink(mapped.c_str());
        return false;
    }
    return true;
}

} // namespace

int CreateNewFile(const std::string& path)
{
    const std::string mapped = platform::MapPath(path);
    const std::size_t slash = mapped.find_last_of('/');
    const std::string folderPath = slash == std::string::npos ? "." : slash == 0 ? "/" : mapped.substr(0, slash);
    const std::string name = slash == std::string::npos ? mapped : mapped.substr(slash + 1);
    if (name.empty() || name == "." || name == "..") {
        return -1;
    }
    const int folder = ::open(folderPath.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (folder < 0) {
        return -1;
    }
    ::unlinkat(folder, name.c_str(), 0);
    const int file = ::openat(folder, name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
    ::close(folder);
    return file;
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
            written = read == 0;
            break;
        }
        if (!WriteAll(file, buffer, static_cast<std::size_t>(read))) {
            written = false;
            break;
        }
    }
    ::close(input);
    return Finish(file, platform::MapPath(path), written);
}
