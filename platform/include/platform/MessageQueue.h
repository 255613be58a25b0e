#pragma once

#include <cstdint>
#include <functional>

#include "platform/Export.h"
#include "platform/Messages.h"
#include "platform/Types.h"

// The GUI thread's message queue, window handles and timers.
//
// One queue per process, owned by the GUI thread: the thread that called
// InitializeMessageQueue. Delivery order of GetMessage: messages sent from
// other threads, posted messages, input, paint, timers. A message whose
// window handle is gone is dropped, never delivered.
namespace platform {

// Receives the messages of a window handle. The window layer derives its
// window classes from it; the queue knows nothing else about windows.
class QUORVELLAN_EXPORT MessageHandler {
public:
    virtual ~MessageHandler() = default;
    virtual LRESULT HandleMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) = 0;
};

struct MSG {
    HWND hwnd = nullptr;
    UINT message = WM_NULL;
    WPARAM wParam = 0;
    LPARAM lParam = 0;
    DWORD time = 0;
};

using TIMERPROC = void (*)(HWND window, UINT message, UINT_PTR timerId, DWORD time);

// Makes the calling thread the GUI thread. Called once by the application
// (or a test) before any window exists; calling again from the same thread
// is harmless. ShutdownMessageQueue drops every handle, timer and message.
QUORVELLAN_EXPORT void InitializeMessageQueue();
QUORVELLAN_EXPORT void ShutdownMessageQueue();
QUORVELLAN_EXPORT bool IsGuiThread();

// Window handles. GUI thread only. Unregistering drops the handle's queued
// messages and its timers at once.
QUORVELLAN_EXPORT HWND RegisterWindowHandle(MessageHandler* handler);
QUORVELLAN_EXPORT void UnregisterWindowHandle(HWND window);
QUORVELLAN_EXPORT bool IsWindowHandle(HWND window);
QUORVELLAN_EXPORT MessageHandler* HandlerOfWindow(HWND window);

// Any thread. FALSE when the handle is unknown at the time of posting.
QUORVELLAN_EXPORT BOOL PostMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
// On the GUI thread a direct call of the handler; from another thread it is
// queued ahead of posted messages and the caller waits for the result.
// Returns 0 for an unknown handle.
QUORVELLAN_EXPORT LRESULT SendMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
// Removes every queued (posted) message of this number for this window;
// returns how many were removed. Any thread.
QUORVELLAN_EXPORT int RemoveQueuedMessages(HWND window, UINT message);
// Counts queued posted messages of this number for this window (for tests
// and diagnostics).
QUORVELLAN_EXPORT int CountQueuedMessages(HWND window, UINT message);
// Any thread. Posted for the outermost loop: while a nested loop runs
// (a dialog, a message box), it makes every nested loop end as a WM_QUIT
// would, and is delivered once the outer loop takes messages again. For
// requests, such as a close, that must not run under a modal box.
QUORVELLAN_EXPORT BOOL PostOuterLoopMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
// Ends the outermost message loop with this exit code.
QUORVELLAN_EXPORT void PostQuitMessage(int exitCode);

// Input from the backend or a test. Input is delivered after posted messages.
QUORVELLAN_EXPORT void PostInputMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

// The window layer tells the queue which window needs painting next; the
// queue delivers WM_PAINT to it when nothing else is waiting. The queue asks
// only when it takes a message (PeekMessage without removing sees no
// paint). The provider must stop naming a window once it has named it,
// until the window is invalidated again.
QUORVELLAN_EXPORT void SetPaintProvider(std::function<HWND()> provider);

// Timers belong to a window and die with it. Setting an existing id again
// restarts it with the new period. A due timer produces one WM_TIMER (or one
// call of its procedure) however late it is: ticks never pile up. The next
// tick is due one period after the previous one was delivered.
QUORVELLAN_EXPORT UINT_PTR SetTimer(HWND window, UINT_PTR timerId, UINT elapseMs, TIMERPROC procedure = nullptr);
QUORVELLAN_EXPORT BOOL KillTimer(HWND window, UINT_PTR timerId);
QUORVELLAN_EXPORT bool HasTimer(HWND window, UINT_PTR timerId);
// A timer whose tick found nothing to do may rest: it stops waking the loop
// until the queue hands out anything else (a sent, posted or input message,
// a paint, the tick of a timer that does not rest after it), a loop is
// entered (RunMessageLoop, RunModalLoop, the pumps: the thread may have
// changed anything before) or the backend sees the pointer leave; then it
// is due again on the schedule it would have kept had it ticked all along. Only for a timer whose tick reads state that
// changes under those messages, never the clock. SetTimer wakes it, KillTimer
// ends it. GUI thread.
QUORVELLAN_EXPORT void RestTimer(HWND window, UINT_PTR timerId);
QUORVELLAN_EXPORT bool IsTimerResting(HWND window, UINT_PTR timerId);

// GUI thread. GetMessage blocks until a message is there and returns false
// for WM_QUIT. PeekMessage never blocks.
QUORVELLAN_EXPORT bool GetMessage(MSG& message);
QUORVELLAN_EXPORT bool PeekMessage(MSG& message, bool remove);
QUORVELLAN_EXPORT LRESULT DispatchMessage(const MSG& message);

// Runs until WM_QUIT; returns its exit code.
QUORVELLAN_EXPORT int RunMessageLoop();
// A nested loop (dialogs, message boxes): dispatches everything, as the
// outer loop does, until finished() is true after a dispatch. A WM_QUIT ends
// the nested loop and is posted again for the outer one; returns false then,
// as it does when a message waits for the outer loop (PostOuterLoopMessage).
QUORVELLAN_EXPORT bool RunModalLoop(const std::function<bool()>& finished);

// Test driving in virtual time: dispatch everything that is due, advancing
// the virtual clock step by step over the given milliseconds. Returns the
// number of messages dispatched. A WM_QUIT stops it early (it stays queued).
QUORVELLAN_EXPORT int PumpMessagesFor(std::uint64_t milliseconds);
// Dispatches what is ready now, without moving the clock.
QUORVELLAN_EXPORT int PumpPendingMessages();

// Backends that wait for their own events (a display connection) install a
// waiter; the queue calls it on the GUI thread to block for at most timeoutMs
// and calls wake from any thread when a message arrives.
struct LoopWaiter {
    std::function<void(int timeoutMs)> wait;
    std::function<void()> wake;
};
QUORVELLAN_EXPORT void SetLoopWaiter(LoopWaiter waiter);

} // namespace platform
