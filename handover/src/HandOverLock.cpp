/*
 * Takes an exclusive flock on the upgrade folder so that one program at a time acts on a
 * hand-over, retrying without blocking every 20 ms until the wait limit. Before opening the folder
 * it looks in /proc/self/fd for a descriptor of the same folder that a parent left inheritable,
 * and adopts it; since a flock belongs to the open file description, the child then locks again
 * what the parent already holds instead of waiting on it. Every descriptor it keeps is
 * close-on-exec; PassOn clears that flag before another program is started and KeepToSelf sets it
 * again. Release closes the descriptor and turns Held into Unavailable, while Busy stays readable.
 */
#include "handover/HandOverLock.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <thread>
#include <utility>
#include <vector>

#include "platform/Paths.h"

namespace handover {

namespace {

constexpr auto kRetryPause = std::chrono::milliseconds(20);

// A descriptor of the folder that a started program would inherit: one
// passed on (our own are opened close-on-exec).
bool IsPassedOn(int descriptor, const struct stat& folder)
{
    struct stat info {};
    const int flags = ::fcntl(descriptor, F_GETFD);
    // Matches by device and inode, so the folder is recognised by whatever path the parent opened
    // it.
    return flags >= 0 && (flags & FD_CLOEXEC) == 0 && ::fstat(descriptor, &info) == 0 && S_ISDIR(info.st_mode) &&
           info.st_dev == folder.st_dev && info.st_ino == folder.st_ino;
}

// Descriptors of the folder passed on to this program.
std::vector<int> PassedOnDescriptorsOf(const struct stat& folder)
{
    std::vector<int> found;
    DIR* listing = ::opendir("/proc/self/fd");
    if (listing == nullptr) {
        return found;
    }
    const int listingDescriptor = ::dirfd(listing);
    while (const dirent* entry = ::readdir(listing)) {
        char* end = nullptr;
        const long number = std::strtol(entry->d_name, &end, 10);
        // Skips ".", "..", any name that is not a whole number, and the listing's own descriptor,
        // which is open only while reading.
        if (end == entry->d_name || *end != '\0' || number == listingDescriptor || number < 0) {
            continue;
        }
        if (IsPassedOn(static_cast<int>(number), folder)) {
            found.push_back(static_cast<int>(number));
        }
    }
    ::closedir(listing);
    return found;
}

// The passed-on descriptor, kept from being passed further unless PassOn
// says so, or a new one.
int AdoptOrOpen(const std::string& path, const struct stat& folder)
{
    const std::vector<int> passedOn = PassedOnDescriptorsOf(folder);
    if (passedOn.empty()) {
        return ::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    }
    // Only the first passed-on copy is kept; the others are closed so no second reference to the
    // lock lingers.
    for (std::size_t extra = 1; extra < passedOn.size(); ++extra) {
        ::close(passedOn[extra]);
    }
    ::fcntl(passedOn.front(), F_SETFD, FD_CLOEXEC);
    return passedOn.front();
}

void SetInherited(int descriptor, bool inherited)
{
    if (descriptor >= 0) {
        ::fcntl(descriptor, F_SETFD, inherited ? 0 : FD_CLOEXEC);
    }
}

} // namespace

HandOverLock HandOverLock::Take(const std::string& upgradeFolder, int waitLimitMs)
{
    HandOverLock lock;
    std::string path = platform::MapPath(upgradeFolder);
    while (path.size() > 1 && path.back() == '/') {
        path.pop_back(); // "folder/" would follow a link named folder
    }
    struct stat folder {};
    // lstat refuses a link in the folder's place, and O_NOFOLLOW in the open keeps to that.
    if (::lstat(path.c_str(), &folder) != 0 || !S_ISDIR(folder.st_mode)) {
        return lock;
    }
    lock.m_descriptor = AdoptOrOpen(path, folder);
    if (lock.m_descriptor < 0) {
        return lock;
    }
    // With a limit of 0 there is exactly one try: a busy lock sets m_waited, finds the deadline
    // passed and returns Busy.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(waitLimitMs);
    for (;;) {
        if (::flock(lock.m_descriptor, LOCK_EX | LOCK_NB) == 0) {
            lock.m_outcome = Outcome::Held;
            return lock;
        }
        // Any error other than busy or interrupted gives up at once, with no descriptor and the
        // outcome not Held.
        if (errno != EWOULDBLOCK && errno != EINTR) {
            lock.Release();
            return lock;
        }
        // Records that the lock was found taken at least once, even when it is then obtained.
        lock.m_waited = true;
        if (std::chrono::steady_clock::now() >= deadline) {
            lock.Release();
            lock.m_outcome = Outcome::Busy;
            return lock;
        }
        std::this_thread::sleep_for(kRetryPause);
    }
}

// The moved-from lock is left with no descriptor and Unavailable, so its destructor closes
// nothing.
HandOverLock::HandOverLock(HandOverLock&& other) noexcept
    : m_descriptor(std::exchange(other.m_descriptor, -1)), m_outcome(other.m_outcome), m_waited(other.m_waited)
{
    other.m_outcome = Outcome::Unavailable;
}

HandOverLock& HandOverLock::operator=(HandOverLock&& other) noexcept
{
    if (this != &other) {
        Release();
        m_descriptor = std::exchange(other.m_descriptor, -1);
        m_outcome = std::exchange(other.m_outcome, Outcome::Unavailable);
        m_waited = other.m_waited;
    }
    return *this;
}

HandOverLock::~HandOverLock()
{
    Release();
}

void HandOverLock::PassOn()
{
    SetInherited(m_descriptor, true);
}

void HandOverLock::KeepToSelf()
{
    SetInherited(m_descriptor, false);
}

void HandOverLock::Release()
{
    if (m_descriptor >= 0) {
        ::close(m_descriptor);
        m_descriptor = -1;
    }
    // Only Held is reset; Busy survives Release so callers can still tell why they got no lock.
    if (m_outcome == Outcome::Held) {
        m_outcome = Outcome::Unavailable;
    }
}

} // namespace handover
