#pragma once

#include <cstdint>

#include "platform/Export.h"

// Virtual time for tests. While it is on, the clock moves only when the GUI
// thread advances it: by PumpMessagesFor (MessageQueue.h), by waiting itself
// (Sleep, Event::Wait on the GUI thread), or by AdvanceVirtualTime. Before
// each step the clock waits until every simulated thread is blocked, so a
// worker's reaction to an event happens at a well-defined virtual instant.
namespace platform {

// Switch virtual time on (starting at 0 ms) or off. Call before any thread
// of the program starts; not while threads wait.
QUORVELLAN_EXPORT void UseVirtualTime(bool on);
QUORVELLAN_EXPORT bool VirtualTimeActive();

// Virtual milliseconds since UseVirtualTime(true).
QUORVELLAN_EXPORT std::uint64_t VirtualNow();

// Blocks until every simulated thread is blocked in a platform wait. Returns
// false if that did not happen within the given real-time limit (a worker
// busy in an endless loop); the limit keeps a broken test from hanging.
QUORVELLAN_EXPORT bool WaitForSimulatedThreadsIdle(int realTimeLimitMs = 10000);

// Moves virtual time forward by the given milliseconds in steps, releasing
// every waiter whose deadline falls within it, in deadline order, letting
// the released threads run to their next wait before the next step. GUI
// timers are not dispatched here: use PumpMessagesFor for that.
QUORVELLAN_EXPORT void AdvanceVirtualTime(std::uint64_t milliseconds);

} // namespace platform
