/*
 * Implements events, threads, sleeping and the tick clock on one scheduler mutex, with an optional
 * virtual clock for tests. In real time, a wait blocks on the waiting thread's own condition
 * variable until a releaser sets its flag or a steady_clock deadline passes. In virtual time,
 * blocked threads are listed with virtual deadlines, and the clock moves only when the driver
 * thread waits, joins or calls AdvanceVirtualTime. It first waits until every simulated thread is
 * blocked, then jumps to the earliest deadline and releases the waiters that have expired.
 * simulatedRunning counts the simulated threads that are not blocked: Release raises it and a
 * blocking wait lowers it.
 */
#include "Scheduler.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <list>
#include <vector>
#include <thread>

#include "platform/Clock.h"
#include "platform/Sync.h"
#include "platform/VirtualTime.h"

namespace platform {
namespace detail {

namespace {

// Marks a wait with no timeout. EarliestWaiterDeadline also returns it when nothing has a
// deadline, and callers compare the result with UINT64_MAX.
constexpr std::uint64_t kNoDeadline = UINT64_MAX;
// Virtual seconds start at a fixed, plausible date: 2026-01-01 00:00:00 UTC.
constexpr std::int64_t kVirtualEpochSeconds = 1767225600;

} // namespace

// Lives on the stack of the thread in BlockingWait. It is linked into the event's list when there
// is an event, and into the scheduler's list only in virtual time.
struct Waiter {
    std::condition_variable wakeUp;
    // Releasers that will still notify wakeUp after letting the lock go:
    // the waiter outlives their calls.
    std::atomic<int> lateNotifiers{0};
    // Set only under the lock and used as the wait predicate, so a spurious wakeup simply waits
    // again.
    bool released = false;
    WaitResult result = WaitResult::TimedOut;
    std::uint64_t deadline = kNoDeadline; // virtual ms
    // True when this wait took one off simulatedRunning. Release adds it back, so a woken
    // simulated thread counts as running until it blocks again.
    bool simulated = false;
    Event::State* event = nullptr;
};

struct SchedulerState {
    std::mutex mutex;
    std::condition_variable idleChanged;
    // Read without the lock where real time is the answer: the clock and
    // waits of every thread would otherwise queue on this one lock.
    std::atomic<bool> virtualOn{false};
    // Milliseconds since UseVirtualTime last switched the clock, which resets it to 0.
    std::uint64_t virtualNow = 0;
    int simulatedRunning = 0;
    std::list<Waiter*> waiters; // every thread blocked in virtual time
    // A default thread id matches no thread, so IsDriverThread is false until SetDriverThread
    // runs.
    std::atomic<std::thread::id> driver;
};

SchedulerState& Scheduler()
{
    static SchedulerState* state = new SchedulerState; // never destroyed: threads may outlive statics
    return *state;
}

// Set by the body of Thread::Start. Threads not started that way are never simulated.
thread_local bool t_simulatedThread = false;

namespace {

// The first call fixes the zero point, so real NowMs counts from first use.
std::chrono::steady_clock::time_point RealEpoch()
{
    static const auto epoch = std::chrono::steady_clock::now();
    return epoch;
}

enum class Notify { UnderLock, AfterUnlock };

// Caller holds the lock. With Notify::AfterUnlock the caller calls
// NotifyReleased once it has let the lock go, so that the woken thread does
// not wake only to wait for the lock.
void Release(SchedulerState& state, Waiter* waiter, WaitResult result, Notify notify = Notify::UnderLock)
{
    waiter->released = true;
    waiter->result = result;
    if (waiter->simulated) {
        ++state.simulatedRunning;
    }
    // A no-op for a real-time waiter, which is never on the scheduler's list. The waiter stays on
    // its event's list.
    state.waiters.remove(waiter);
    if (notify == Notify::UnderLock) {
        waiter->wakeUp.notify_one();
    } else {
        waiter->lateNotifiers.fetch_add(1);
    }
}

// Caller no longer holds the lock.
void NotifyReleased(Waiter* waiter)
{
    // Notify comes before the decrement: the waiter spins until the count is zero, so it cannot
    // return and destroy wakeUp while notify_one is still using it.
    waiter->wakeUp.notify_one();
    waiter->lateNotifiers.fetch_sub(1);
}

} // namespace

std::uint64_t NowMs()
{
    auto& state = Scheduler();
    if (state.virtualOn.load()) {
        std::lock_guard lock(state.mutex);
        // Checked again under the lock because UseVirtualTime may switch virtual time off between
        // the atomic read and taking the lock.
        if (state.virtualOn.load()) {
            return state.virtualNow;
        }
    }
    auto elapsed = std::chrono::steady_clock::now() - RealEpoch();
    return static_cast<std::uint64_t>(std::chrono::duration_cast<std::chrono::milliseconds>(elapsed).count());
}

bool VirtualMode()
{
    return Scheduler().virtualOn.load();
}

void SetDriverThread()
{
    Scheduler().driver.store(std::this_thread::get_id());
}

bool IsDriverThread()
{
    return Scheduler().driver.load() == std::this_thread::get_id();
}

std::uint64_t EarliestWaiterDeadline()
{
    auto& state = Scheduler();
    std::lock_guard lock(state.mutex);
    std::uint64_t earliest = kNoDeadline;
    for (Waiter* waiter : state.waiters) {
        // Waiters without a timeout hold kNoDeadline and leave the minimum unchanged.
        earliest = std::min(earliest, waiter->deadline);
    }
    return earliest;
}

void AdvanceClockTo(std::uint64_t time)
{
    auto& state = Scheduler();
    std::lock_guard lock(state.mutex);
    // The clock never moves backwards, and this is a no-op in real time.
    if (!state.virtualOn || time <= state.virtualNow) {
        return;
    }
    state.virtualNow = time;
    // Expired waiters are collected first because Release removes them from state.waiters, which
    // would break the iteration.
    std::list<Waiter*> expired;
    for (Waiter* waiter : state.waiters) {
        if (waiter->deadline <= time) {
            expired.push_back(waiter);
        }
    }
    for (Waiter* waiter : expired) {
        Release(state, waiter, WaitResult::TimedOut);
    }
}

} // namespace detail

using detail::Scheduler;
using detail::Waiter;

// ---------------------------------------------------------------- Event

struct Event::State {
    bool manualReset = false;
    bool signalled = false;
    bool closed = false;
    // FIFO order: Set releases waiters from the front.
    std::list<Waiter*> waiters;
};

Event::Event(bool manualReset, bool initiallySignalled) : m_state(std::make_unique<State>())
{
    m_state->manualReset = manualReset;
    m_state->signalled = initiallySignalled;
}

Event::~Event()
{
    Close();
}

void Event::Set()
{
    auto& scheduler = Scheduler();
    std::vector<Waiter*> released;
    {
        std::lock_guard lock(scheduler.mutex);
        if (m_state->closed) {
            return;
        }
        m_state->signalled = true;
        // With auto-reset, the first released waiter consumes the signal and the loop stops. With
        // three waiters, one is freed and the event ends unsignalled; with manual reset, all three
        // are freed and it stays signalled.
        while (!m_state->waiters.empty() && m_state->signalled) {
            Waiter* waiter = m_state->waiters.front();
            m_state->waiters.pop_front();
            if (!m_state->manualReset) {
                m_state->signalled = false;
            }
            // Notified after the lock is released, in the loop below.
            detail::Release(scheduler, waiter, WaitResult::Signalled, detail::Notify::AfterUnlock);
            released.push_back(waiter);
        }
        // Lets threads in WaitForSimulatedThreadsIdle re-check the running count that Release may
        // have raised.
        scheduler.idleChanged.notify_all();
    }
    for (Waiter* waiter : released) {
        detail::NotifyReleased(waiter);
    }
}

void Event::Reset()
{
    std::lock_guard lock(Scheduler().mutex);
    m_state->signalled = false;
}

bool Event::IsSet() const
{
    std::lock_guard lock(Scheduler().mutex);
    return m_state->signalled;
}

void Event::Close()
{
    auto& scheduler = Scheduler();
    std::lock_guard lock(scheduler.mutex);
    // After this, Set does nothing and every later wait returns Closed at once.
    m_state->closed = true;
    m_state->signalled = false;
    for (Waiter* waiter : m_state->waiters) {
        detail::Release(scheduler, waiter, WaitResult::Closed);
    }
    m_state->waiters.clear();
    scheduler.idleChanged.notify_all();
}

namespace {

// Takes the signal if it is there. Caller holds the scheduler lock.
bool TryTake(Event::State* event)
{
    // A null event, as used by Sleep, is never signalled, so only the deadline ends that wait.
    if (event != nullptr && event->signalled) {
        if (!event->manualReset) {
            event->signalled = false;
        }
        return true;
    }
    return false;
}

// The GUI thread in virtual time: instead of blocking, it runs the clock
// forward until its event comes or its deadline passes.
WaitResult DriverWait(Event::State* event, DWORD timeoutMs)
{
    auto& scheduler = Scheduler();
    std::uint64_t deadline = UINT64_MAX;
    {
        std::lock_guard lock(scheduler.mutex);
        if (timeoutMs != INFINITE_WAIT) {
            // With INFINITE_WAIT the deadline stays UINT64_MAX and is never reached.
            deadline = scheduler.virtualNow + timeoutMs;
        }
    }
    for (;;) {
        // Lets every simulated thread run until it blocks, so an event they set is seen before the
        // clock moves.
        WaitForSimulatedThreadsIdle();
        std::uint64_t next = 0;
        {
            std::lock_guard lock(scheduler.mutex);
            if (event != nullptr && event->closed) {
                return WaitResult::Closed;
            }
            if (TryTake(event)) {
                return WaitResult::Signalled;
            }
            if (scheduler.virtualNow >= deadline) {
                return WaitResult::TimedOut;
            }
        }
        // Example: virtualNow 100 and a timeout of 50 give a deadline of 150. A worker sleeping
        // until 120 makes next 120, so the clock moves to 120 and the worker is released. The loop
        // then runs the worker until idle and checks the event again before moving on.
        next = std::min(deadline, detail::EarliestWaiterDeadline());
        if (next == UINT64_MAX) {
            // Nothing can ever wake us in virtual time: a test bug. Give the
            // workers a real moment, then report a timeout rather than hang.
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
            std::lock_guard lock(scheduler.mutex);
            // A last check in case a worker set the event during the real sleep.
            return TryTake(event) ? WaitResult::Signalled : WaitResult::TimedOut;
        }
        detail::AdvanceClockTo(next);
    }
}

WaitResult BlockingWait(Event::State* event, DWORD timeoutMs)
{
    auto& scheduler = Scheduler();
    std::unique_lock lock(scheduler.mutex);
    if (event != nullptr) {
        if (event->closed) {
            return WaitResult::Closed;
        }
        if (TryTake(event)) {
            return WaitResult::Signalled;
        }
        // A zero timeout on an event only polls and never queues.
        if (timeoutMs == 0) {
            return WaitResult::TimedOut;
        }
    }
    Waiter waiter;
    waiter.event = event;
    // A thread counts as simulated only while virtual time is on.
    waiter.simulated = scheduler.virtualOn && detail::t_simulatedThread;
    if (event != nullptr) {
        event->waiters.push_back(&waiter);
    }
    // In virtual time there is no real timeout: only a Release by Set, Close or a clock advance
    // ends the wait.
    if (scheduler.virtualOn) {
        if (timeoutMs != INFINITE_WAIT) {
            waiter.deadline = scheduler.virtualNow + timeoutMs;
        }
        scheduler.waiters.push_back(&waiter);
        if (waiter.simulated) {
            // This thread stops running, which may let the driver see every simulated thread idle.
            --scheduler.simulatedRunning;
            scheduler.idleChanged.notify_all();
        }
        waiter.wakeUp.wait(lock, [&] { return waiter.released; });
    } else {
        auto realDeadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
        if (timeoutMs == INFINITE_WAIT) {
            waiter.wakeUp.wait(lock, [&] { return waiter.released; });
        } else if (!waiter.wakeUp.wait_until(lock, realDeadline, [&] { return waiter.released; })) {
            waiter.result = WaitResult::TimedOut;
        }
    }
    // A timed-out waiter is still on the event's list; after Closed the
    // event must not be touched.
    if (event != nullptr && waiter.result == WaitResult::TimedOut) {
        event->waiters.remove(&waiter);
    }
    const WaitResult result = waiter.result;
    lock.unlock();
    // Waiter is destroyed when this function returns, so it must wait out any releaser still
    // holding its pointer.
    while (waiter.lateNotifiers.load() != 0) {
        std::this_thread::yield(); // a releaser is between the lock and its notify
    }
    return result;
}

WaitResult WaitOn(Event::State* event, DWORD timeoutMs)
{
    // Only the driver thread in virtual time moves the clock itself; every other case blocks.
    if (detail::VirtualMode() && detail::IsDriverThread()) {
        return DriverWait(event, timeoutMs);
    }
    return BlockingWait(event, timeoutMs);
}

} // namespace

WaitResult Event::Wait(DWORD timeoutMs)
{
    return WaitOn(m_state.get(), timeoutMs);
}

// ---------------------------------------------------------------- Thread

struct Thread::State {
    std::thread thread;
    // Set after the body returns and read by Join on the driver thread.
    std::atomic<bool> finished{false};
};

Thread::Thread() = default;

Thread::~Thread()
{
    // A Thread is never detached: destruction waits for the body to finish.
    if (Joinable()) {
        Join();
    }
}

bool Thread::Start(std::function<void()> body, ThreadKind kind)
{
    // Refuses while a previous thread is still joinable.
    if (Joinable()) {
        return false;
    }
    auto& scheduler = Scheduler();
    bool simulated = false;
    {
        std::lock_guard lock(scheduler.mutex);
        // Counted before the thread exists, so the driver cannot see all threads idle before the
        // new thread first blocks.
        simulated = scheduler.virtualOn && kind == ThreadKind::Simulated;
        if (simulated) {
            ++scheduler.simulatedRunning;
        }
    }
    auto state = std::make_unique<State>();
    try {
        // finished points into the heap State, which keeps its address when the unique_ptr moves
        // into m_state.
        state->thread = std::thread([body = std::move(body), simulated, finished = &state->finished] {
            detail::t_simulatedThread = simulated;
            body();
            // Stored before the count drops, so a Join woken by the idle notification sees it.
            finished->store(true);
            if (simulated) {
                auto& scheduler = Scheduler();
                std::lock_guard lock(scheduler.mutex);
                --scheduler.simulatedRunning;
                scheduler.idleChanged.notify_all();
            }
        });
    } catch (const std::system_error&) {
        // Undoes the count taken above, because no thread will ever drop it.
        if (simulated) {
            std::lock_guard lock(scheduler.mutex);
            --scheduler.simulatedRunning;
        }
        return false;
    }
    m_state = std::move(state);
    return true;
}

void Thread::Join()
{
    if (!Joinable()) {
        return;
    }
    // The driver must advance the clock itself, since a plain join would block the only thread
    // that can.
    if (detail::VirtualMode() && detail::IsDriverThread()) {
        // The thread may be waiting for virtual time to pass; keep the clock
        // moving until it has finished.
        while (!m_state->finished.load()) {
            WaitForSimulatedThreadsIdle();
            if (m_state->finished.load()) {
                break;
            }
            std::uint64_t next = detail::EarliestWaiterDeadline();
            // No deadline is pending, so the loop sleeps briefly in real time and checks again.
            if (next == UINT64_MAX) {
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            } else {
                detail::AdvanceClockTo(next);
            }
        }
    }
    m_state->thread.join();
    m_state.reset();
}

bool Thread::Joinable() const
{
    return m_state != nullptr && m_state->thread.joinable();
}

// ---------------------------------------------------------------- Clock

DWORD GetTickCount()
{
    // The 32-bit value wraps after 2^32 ms, about 49.7 days.
    return static_cast<DWORD>(detail::NowMs());
}

std::uint64_t GetTickCount64()
{
    return detail::NowMs();
}

std::int64_t CurrentTimeSeconds()
{
    if (detail::VirtualMode()) {
        // Fixed epoch plus whole virtual seconds: a NowMs of 2500 adds 2.
        return detail::kVirtualEpochSeconds + static_cast<std::int64_t>(detail::NowMs() / 1000);
    }
    return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch())
        .count();
}

void Sleep(DWORD milliseconds)
{
    if (!detail::VirtualMode()) {
        std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
        return;
    }
    // A wait on no event, which ends only when the clock reaches its deadline.
    WaitOn(nullptr, milliseconds);
}

// ---------------------------------------------------------------- Virtual time

void UseVirtualTime(bool on)
{
    auto& scheduler = Scheduler();
    std::lock_guard lock(scheduler.mutex);
    // Switching either way resets the virtual clock to 0 and clears the running count.
    scheduler.virtualOn = on;
    scheduler.virtualNow = 0;
    scheduler.simulatedRunning = 0;
}

bool VirtualTimeActive()
{
    return detail::VirtualMode();
}

std::uint64_t VirtualNow()
{
    auto& scheduler = Scheduler();
    std::lock_guard lock(scheduler.mutex);
    return scheduler.virtualNow;
}

bool WaitForSimulatedThreadsIdle(int realTimeLimitMs)
{
    auto& scheduler = Scheduler();
    std::unique_lock lock(scheduler.mutex);
    // False when the real-time limit runs out while a simulated thread is still running.
    return scheduler.idleChanged.wait_for(lock, std::chrono::milliseconds(realTimeLimitMs),
                                          [&] { return scheduler.simulatedRunning <= 0; });
}

void AdvanceVirtualTime(std::uint64_t milliseconds)
{
    const std::uint64_t target = VirtualNow() + milliseconds;
    for (;;) {
        WaitForSimulatedThreadsIdle();
        // Steps through each waiter deadline in turn, so each wakeup happens at its own time. From
        // 0, advancing 100 with waiters at 30 and 70 steps to 30, 70 and then 100.
        std::uint64_t next = std::min(target, detail::EarliestWaiterDeadline());
        detail::AdvanceClockTo(next);
        if (next >= target) {
            break;
        }
    }
    WaitForSimulatedThreadsIdle();
}

} // namespace platform
