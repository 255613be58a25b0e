#pragma once

#include <cstdint>

#include "platform/Export.h"
#include "platform/Types.h"

// Time as the program sees it. In real mode these read the system clocks. In
// virtual mode (tests) time stands still until the GUI thread advances it:
// see platform/VirtualTime.h.
namespace platform {

// Milliseconds since the process's time base; wraps like a 32-bit tick count.
QUORVELLAN_EXPORT DWORD GetTickCount();
QUORVELLAN_EXPORT std::uint64_t GetTickCount64();

// Seconds since 1970-01-01 UTC. In virtual mode it is a fixed epoch plus the
// virtual milliseconds elapsed.
QUORVELLAN_EXPORT std::int64_t CurrentTimeSeconds();

// Blocks the calling thread for the given milliseconds (of virtual time in
// virtual mode). Any thread.
QUORVELLAN_EXPORT void Sleep(DWORD milliseconds);

} // namespace platform
