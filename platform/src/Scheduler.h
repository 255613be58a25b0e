#pragma once

#include <condition_variable>
#include <cstdint>
#include <mutex>

// Internal: the one lock and clock behind Event, Thread, Sleep and virtual
// time. Not part of the platform's interface.
namespace platform::detail {

struct Waiter;

std::uint64_t NowMs();
bool VirtualMode();

// Marks the calling thread as the one that drives virtual time (the GUI
// thread). Waits on that thread advance the clock instead of blocking.
void SetDriverThread();
bool IsDriverThread();

// Virtual time: the earliest deadline of any waiting thread, or UINT64_MAX.
std::uint64_t EarliestWaiterDeadline();
// Moves the clock to `time` (never backwards) and releases expired waiters.
void AdvanceClockTo(std::uint64_t time);

} // namespace platform::detail
