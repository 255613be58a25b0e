/*
 * Keeps a single process per name running by holding an exclusive flock on a lock file named after
 * it. The lock lasts until the process ends.
 */
#include "platform/InstanceLock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

namespace platform {

namespace {

std::string LockFolder()
{
    // The first variable that is set and not empty wins; /tmp is the fallback.
    for (const char* variable : {"QUORVELLAN_LOCK_DIR", "XDG_RUNTIME_DIR"}) {
        if (const char* folder = std::getenv(variable); folder != nullptr && *folder != '\0') {
            return folder;
        }
    }
    return "/tmp";
}

std::string SafeName(const std::string& name)
{
    std::string safe;
    for (char character : name) {
        // Any other byte becomes '_', so "a/b.c" becomes "a_b_c" and no name can leave the folder;
        // different names may share one file.
        const bool plain = (character >= 'a' && character <= 'z') || (character >= 'A' && character <= 'Z') ||
                           (character >= '0' && character <= '9') || character == '_' || character == '-';
        safe.push_back(plain ? character : '_');
    }
    return safe;
}

} // namespace

InstanceLockResult AcquireInstanceLock(const std::string& name)
{
    const std::string path = LockFolder() + "/quorvellan-" + SafeName(name) + ".lock";
    const int descriptor = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (descriptor < 0) {
        return InstanceLockResult::Failed;
    }
    if (::flock(descriptor, LOCK_EX | LOCK_NB) != 0) {
        // errno is saved because close may change it.
        const int error = errno;
        ::close(descriptor);
        // LOCK_NB makes a held lock fail at once with EWOULDBLOCK instead of waiting.
        return error == EWOULDBLOCK ? InstanceLockResult::AlreadyHeld : InstanceLockResult::Failed;
    }
    // The descriptor stays open on purpose: the lock ends with the process.
    return InstanceLockResult::Acquired;
}

} // namespace platform
