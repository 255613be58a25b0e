#pragma once

#include <functional>
#include <memory>

#include "platform/Export.h"
#include "platform/Types.h"

// Events and threads. Every wait of the program's worker threads goes through
// these, so that in virtual time a test knows when all workers are idle.
namespace platform {

inline constexpr DWORD INFINITE_WAIT = 0xFFFFFFFF;

enum class WaitResult {
    Signalled,
    TimedOut,
    Closed, // the event was closed while this thread waited on it
};

// A manual- or auto-reset event. Set, Reset and Wait may be called from any
// thread. Close wakes every waiter with WaitResult::Closed; the object itself
// must outlive every thread that may still call it.
class QUORVELLAN_EXPORT Event {
public:
    Event(bool manualReset, bool initiallySignalled);
    ~Event();
    Event(const Event&) = delete;
    Event& operator=(const Event&) = delete;

    void Set();
    void Reset();
    // timeoutMs may be INFINITE_WAIT. A timeout of 0 tests without waiting.
    WaitResult Wait(DWORD timeoutMs);
    bool IsSet() const;
    void Close();

    struct State;

private:
    std::unique_ptr<State> m_state;
};

// A thread of the program. In virtual time it takes part in the simulation:
// the GUI thread advances the clock only while every such thread is blocked
// in an Event wait or a Sleep. Code that blocks elsewhere (sockets, devices)
// uses a ThreadKind::Free thread, which the simulation does not wait for.
enum class ThreadKind { Simulated, Free };

class QUORVELLAN_EXPORT Thread {
public:
    Thread();
    ~Thread(); // joins if still joinable
    Thread(const Thread&) = delete;
    Thread& operator=(const Thread&) = delete;

    // Returns false when a thread is already running in this object or the
    // system refuses a new thread.
    bool Start(std::function<void()> body, ThreadKind kind = ThreadKind::Simulated);
    // Waits for the body to return. Must not be called from the thread itself.
    void Join();
    bool Joinable() const;

    struct State;

private:
    std::unique_ptr<State> m_state;
};

} // namespace platform
