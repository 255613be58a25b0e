#pragma once

#include <string>

#include "platform/Export.h"

// A named lock that stands in for a named mutex created owned: the first
// process to take a name holds it until it ends; anybody else who asks while
// it is held is told so at once.
namespace platform {

enum class InstanceLockResult { Acquired, AlreadyHeld, Failed };

// Takes the lock and keeps it for the rest of the process (it is never
// released). The lock lives in QUORVELLAN_LOCK_DIR when set, else in
// XDG_RUNTIME_DIR, else /tmp. Any thread.
QUORVELLAN_EXPORT InstanceLockResult AcquireInstanceLock(const std::string& name);

} // namespace platform
