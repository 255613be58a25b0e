/*
 * Works on mapped paths with POSIX calls. Copies and writes go to a sibling named with ".new-"
 * plus a unique suffix, are flushed with fsync, and are then renamed over the target, so the
 * target is either replaced by one rename or left as it was. StageFileCopy and CommitStagedFile
 * split this into two steps, which CopyFileReplacing joins; WriteFileReplacing does both for bytes
 * in memory. Other helpers create a fresh file, set a damaged file aside under a timestamped name,
 * delete files and empty folders, and build folder chains.
 */
#include "platform/FileOperations.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <ctime>

#include "platform/Paths.h"

namespace platform {

namespace {

// Owns one descriptor and closes it on destruction. -1 means there is none.
class Descriptor {
public:
    explicit Descriptor(int value) : m_value(value) {}
    ~Descriptor()
    {
        if (m_value >= 0) {
            ::close(m_value);
        }
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;

    int Get() const { return m_value; }
    // Closes now; false when the close reports a failed write.
    bool Close()
    {
        // The descriptor is marked closed before calling close, so the destructor never closes it
        // a second time.
        const int value = m_value;
        m_value = -1;
        return ::close(value) == 0;
    }

private:
    int m_value;
};

// For example, "a/b/c" gives "a/b", "name" gives ".", and "/name" gives "/".
std::string FolderOf(const std::string& path)
{
    const auto slash = path.find_last_of('/');
    if (slash == std::string::npos) {
        return ".";
    }
    return slash == 0 ? "/" : path.substr(0, slash);
}

std::string FileNameOf(const std::string& path)
{
    const auto slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// Reads 64 KiB blocks until end of file and writes each block in full, because write may take
// fewer bytes than asked. Interrupted calls are retried; any other failure returns false.
bool CopyBytes(int from, int to)
{
    char block[64 * 1024];
    for (;;) {
        const ssize_t got = ::read(from, block, sizeof block);
        if (got == 0) {
            return true;
        }
        if (got < 0) {
            if (errno == EINTR) {
                continue;
            }
            return false;
        }
        for (ssize_t written = 0; written < got;) {
            const ssize_t put = ::write(to, block + written, static_cast<std::size_t>(got - written));
            if (put < 0) {
                if (errno == EINTR) {
                    continue;
                }
                return false;
            }
            written += put;
        }
    }
}

} // namespace

std::string StageFileCopy(const std::string& source, const std::string& target, StagedMode stagedMode)
{
    const std::string from = MapPath(source);
    const std::string to = MapPath(target);
    Descriptor input(::open(from.c_str(), O_RDONLY | O_CLOEXEC));
    struct stat sourceInfo {};
    // Only a regular file is copied. A folder, a device or a failed open gives an empty name.
    if (input.Get() < 0 || ::fstat(input.Get(), &sourceInfo) != 0 || !S_ISREG(sourceInfo.st_mode)) {
        return {};
    }
    // Keeps the permission bits together with the setuid, setgid and sticky bits.
    mode_t mode = sourceInfo.st_mode & 07777;
    struct stat targetInfo {};
    // lstat does not follow a link at the target. In that case, or with no regular file there, the
    // source's mode is kept.
    if (stagedMode == StagedMode::FromTargetWhenPresent && ::lstat(to.c_str(), &targetInfo) == 0 &&
        S_ISREG(targetInfo.st_mode)) {
        mode = targetInfo.st_mode & 07777;
    }
    // The staged file is placed in the target's folder, so the later rename stays on one file
    // system.
    std::string staged = FolderOf(to) + "/" + FileNameOf(to) + ".new-XXXXXX";
    // mkostemp replaces the XXXXXX in place and creates the file exclusively, so staged then holds
    // the real name.
    Descriptor output(::mkostemp(staged.data(), O_CLOEXEC));
    if (output.Get() < 0) {
        return {};
    }
    // Copy, set the mode, flush, then close; a failed close also counts as a failure. The && stops
    // at the first step that fails.
    const bool copied = CopyBytes(input.Get(), output.Get()) && ::fchmod(output.Get(), mode) == 0 &&
                        ::fsync(output.Get()) == 0 && output.Close();
    if (!copied) {
        // errno is saved across unlink so the caller still sees the cause of the failed step.
        const int error = errno;
        ::unlink(staged.c_str());
        errno = error;
        return {};
    }
    return staged;
}

bool CommitStagedFile(const std::string& staged, const std::string& target)
{
    return std::rename(MapPath(staged).c_str(), MapPath(target).c_str()) == 0;
}

// Returns 0 or the errno of the first failing step. `mode` is used only when no regular file
// stands at the target.
int WriteFileReplacing(const std::string& target, const void* bytes, std::size_t length, unsigned mode)
{
    const std::string to = MapPath(target);
    struct stat targetInfo {};
    if (::lstat(to.c_str(), &targetInfo) == 0 && S_ISREG(targetInfo.st_mode)) {
        mode = targetInfo.st_mode & 07777;
    }
    std::string staged = to + ".new-XXXXXX";
    Descriptor output(::mkostemp(staged.data(), O_CLOEXEC));
    if (output.Get() < 0) {
        return errno;
    }
    const char* next = static_cast<const char*>(bytes);
    int failure = 0;
    for (std::size_t left = length; left > 0 && failure == 0;) {
        const ssize_t put = ::write(output.Get(), next, left);
        if (put < 0) {
            // EINTR leaves failure at 0, so the loop retries the same write.
            failure = errno == EINTR ? 0 : errno;
            continue;
        }
        next += put;
        left -= static_cast<std::size_t>(put);
    }
    if (failure == 0 && ::fchmod(output.Get(), mode) != 0) {
        failure = errno;
    }
    if (failure == 0 && ::fsync(output.Get()) != 0) {
        failure = errno;
    }
    if (!output.Close() && failure == 0) {
        // If close failed without setting errno, EIO is reported, so a failure never returns 0.
        failure = errno != 0 ? errno : EIO;
    }
    if (failure == 0 && std::rename(staged.c_str(), to.c_str()) != 0) {
        failure = errno;
    }
    // The staged file is removed after any failure, including a failed rename.
    if (failure != 0) {
        ::unlink(staged.c_str());
    }
    return failure;
}

// Removes whatever file stands at the name, then creates a new one exclusively, working relative
// to the opened folder. A folder that is itself a link is refused by O_NOFOLLOW. Returns the new
// descriptor, or -1 with errno set.
int CreateFreshFile(const std::string& path, unsigned mode)
{
    const std::string mapped = MapPath(path);
    const std::string name = FileNameOf(mapped);
    // A path whose last component is empty (ending in "/"), ".", or ".." is refused with EINVAL.
    if (name.empty() || name == "." || name == "..") {
        errno = EINVAL;
        return -1;
    }
    Descriptor folder(::open(FolderOf(mapped).c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    if (folder.Get() < 0) {
        return -1;
    }
    ::unlinkat(folder.Get(), name.c_str(), 0);
    return ::openat(folder.Get(), name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode);
}

namespace {

// Builds "path.damaged-YYYYMMDD-HHMMSS" in local time; attempt 3 appends "-3". If localtime fails,
// the stamp stays at the zero pattern.
std::string DamagedName(const std::string& path, std::int64_t now, int attempt)
{
    const auto time = static_cast<std::time_t>(now);
    std::tm local{};
    char stamp[32] = "00000000-000000";
    if (localtime_r(&time, &local) != nullptr) {
        std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &local);
    }
    std::string name = path + ".damaged-" + stamp;
    if (attempt > 1) {
        name += "-" + std::to_string(attempt);
    }
    return name;
}

// rename() that never replaces what stands at `to`.
int RenameWithoutReplacing(const std::string& from, const std::string& to)
{
    // RENAME_NOREPLACE makes the call fail with EEXIST when the name is taken.
    if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) {
        return 0;
    }
    if (errno != EINVAL && errno != ENOSYS) {
        return errno;
    }
    // A file system without the flag: a hard link is refused when the name
    // is taken too. A folder cannot be linked; it is left where it is.
    if (::link(from.c_str(), to.c_str()) != 0) {
        return errno;
    }
    // If the old name cannot be removed, the new link is removed too, so the file does not end up
    // under two names.
    if (::unlink(from.c_str()) != 0) {
        const int failure = errno;
        ::unlink(to.c_str());
        return failure;
    }
    return 0;
}

} // namespace

std::string KeepDamagedFileAside(const std::string& path, std::int64_t now)
{
    const std::string from = MapPath(path);
    constexpr int kMostAttempts = 100;
    // Up to 100 names are tried, differing only by the attempt suffix. Only EEXIST moves on to the
    // next name; any other failure stops at once.
    for (int attempt = 1; attempt <= kMostAttempts; ++attempt) {
        const std::string to = DamagedName(from, now, attempt);
        const int failure = RenameWithoutReplacing(from, to);
        if (failure == 0) {
            return to;
        }
        if (failure != EEXIST) {
            errno = failure;
            return {};
        }
    }
    errno = EEXIST;
    return {};
}

bool CopyFileReplacing(const std::string& source, const std::string& target)
{
    // stat follows links, so a source and target that are one file, even under different paths,
    // give false without copying.
    if (IsSameFile(source, target)) {
        return false;
    }
    const std::string staged = StageFileCopy(source, target, StagedMode::FromSource);
    if (staged.empty()) {
        return false;
    }
    // A failed commit removes the staged copy, so only the target is ever left behind.
    if (!CommitStagedFile(staged, target)) {
        ::unlink(staged.c_str());
        return false;
    }
    return true;
}

bool IsSameFile(const std::string& first, const std::string& second)
{
    struct stat firstInfo {};
    struct stat secondInfo {};
    // Same device and same inode. If either path cannot be examined, the result is false.
    return ::stat(MapPath(first).c_str(), &firstInfo) == 0 && ::stat(MapPath(second).c_str(), &secondInfo) == 0 &&
           firstInfo.st_dev == secondInfo.st_dev && firstInfo.st_ino == secondInfo.st_ino;
}

bool DeleteFile(const std::string& path)
{
    const std::string mapped = MapPath(path);
    struct stat info {};
    // lstat means a link is removed itself, not what it points to. Folders are refused.
    if (::lstat(mapped.c_str(), &info) != 0 || S_ISDIR(info.st_mode)) {
        return false;
    }
    return ::unlink(mapped.c_str()) == 0;
}

bool RemoveEmptyFolder(const std::string& path)
{
    std::string mapped = MapPath(path);
    while (mapped.size() > 1 && mapped.back() == '/') {
        mapped.pop_back(); // "folder/" would follow a link named folder
    }
    struct stat info {};
    if (::lstat(mapped.c_str(), &info) != 0 || !S_ISDIR(info.st_mode)) {
        return false;
    }
    return ::rmdir(mapped.c_str()) == 0;
}

bool CreateFolderChain(const std::string& path)
{
    const std::string mapped = MapPath(path);
    // Creates each prefix that ends before a slash, starting at index 1 so a leading "/" yields no
    // empty name; "a/b/c" makes "a", "a/b", then "a/b/c". mkdir errors such as EEXIST are ignored,
    // and success is judged only by whether the full path ends up a folder.
    for (std::size_t slash = mapped.find('/', 1); slash != std::string::npos; slash = mapped.find('/', slash + 1)) {
        ::mkdir(mapped.substr(0, slash).c_str(), 0755);
    }
    ::mkdir(mapped.c_str(), 0755);
    return DirectoryExists(mapped);
}

} // namespace platform
