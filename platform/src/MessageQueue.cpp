#include "platform/MessageQueue.h"

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <thread>
#include <unordered_map>
#include <vector>

#include "QueueHooks.h"
#include "Scheduler.h"
#include "platform/Clock.h"
#include "platform/Sync.h"
#include "platform/VirtualTime.h"

namespace platform {

namespace {

struct Timer {
    HWND window = nullptr;
    UINT_PTR id = 0;
    UINT period = 0;
    std::uint64_t due = 0;
    TIMERPROC procedure = nullptr;
    bool resting = false;
};

// The timer whose tick was handed out last: whether that tick left it
// resting is known only when the loop comes back for the next message.
struct HandedOutTick {
    HWND window = nullptr;
    UINT_PTR id = 0;
    std::uint64_t due = 0; // when it was due, not when handed out
    bool pending = false;
};

// A tick that wakes the resting timers: those that would have ticked before
// it did so with nothing to do.
struct WakingTick {
    std::size_t index = 0; // in the timer list
    std::uint64_t due = 0;
};

struct InputItem {
    MSG message;
    bool raw = false; // routed by the window layer when taken
};

struct SentMessage {
    MSG message;
    LRESULT result = 0;
    Event done{true, false};
};

struct QueueState {
    std::mutex mutex;
    std::condition_variable arrived;
    std::thread::id guiThread;
    std::unordered_map<HWND, MessageHandler*> handlers;
    std::uintptr_t nextHandle = 0x100;
    std::deque<std::shared_ptr<SentMessage>> sent;
    std::deque<MSG> posted;
    std::deque<MSG> outerPosted; // for the outermost loop only
    int modalDepth = 0;          // nested loops running; GUI thread
    std::deque<InputItem> input;
    std::vector<Timer> timers;
    HandedOutTick lastTick;
    bool quitPending = false;
    int quitCode = 0;
    std::function<HWND()> paintProvider;
    LoopWaiter waiter;
    std::function<bool(MSG&)> inputRouter;
    std::function<bool(const MSG&)> preTranslate;
    std::function<void()> shutdownListener;
};

QueueState& Queue()
{
    static QueueState* state = new QueueState; // workers may post during process exit
    return *state;
}

void Wake(QueueState& queue)
{
    queue.arrived.notify_all();
    std::function<void()> wake;
    {
        std::lock_guard lock(queue.mutex);
        wake = queue.waiter.wake;
    }
    if (wake) {
        wake();
    }
}

std::uint64_t NextTimerDue(QueueState& queue)
{
    std::lock_guard lock(queue.mutex);
    std::uint64_t due = UINT64_MAX;
    for (const Timer& timer : queue.timers) {
        if (!timer.resting) {
            due = std::min(due, timer.due);
        }
    }
    return due;
}

// Caller holds the lock.
Timer* FindTimer(QueueState& queue, HWND window, UINT_PTR timerId)
{
    auto found = std::find_if(queue.timers.begin(), queue.timers.end(),
                              [&](const Timer& timer) { return timer.window == window && timer.id == timerId; });
    return found == queue.timers.end() ? nullptr : &*found;
}

// Something happened on the GUI thread: every resting timer is due again on
// the schedule it would have kept had it ticked all along. The ticks it
// rested through are those due before now, after a message (messages come
// first), or those that would have been handed out before the tick that
// woke it. Caller holds the lock.
void WakeRestingTimers(QueueState& queue, const WakingTick* waker = nullptr)
{
    const std::uint64_t now = GetTickCount64();
    for (std::size_t index = 0; index < queue.timers.size(); ++index) {
        Timer& timer = queue.timers[index];
        if (!timer.resting) {
            continue;
        }
        timer.resting = false;
        const std::uint64_t from = waker == nullptr ? now : waker->due;
        if (timer.due < from) {
            timer.due += (from - timer.due + timer.period - 1) / timer.period * timer.period;
        }
        if (waker != nullptr && timer.due == waker->due && index < waker->index) {
            timer.due += timer.period;
        }
    }
}

// A loop entered from the outside: whatever the GUI thread did before it,
// outside the queue's sight, may have changed what a resting timer looks at.
void WakeOnLoopEntry(QueueState& queue)
{
    std::lock_guard lock(queue.mutex);
    WakeRestingTimers(queue);
}

// A tick counts as activity unless the timer went to rest during it.
// Caller holds the lock.
void SettleHandedOutTick(QueueState& queue)
{
    if (!queue.lastTick.pending) {
        return;
    }
    queue.lastTick.pending = false;
    const Timer* found = FindTimer(queue, queue.lastTick.window, queue.lastTick.id);
    if (found == nullptr) {
        WakeRestingTimers(queue); // ended by its tick: it came first
    } else if (!found->resting) {
        const WakingTick waker{static_cast<std::size_t>(found - queue.timers.data()), queue.lastTick.due};
        WakeRestingTimers(queue, &waker);
    }
}

void RunSentMessages(QueueState& queue)
{
    for (;;) {
        std::shared_ptr<SentMessage> item;
        {
            std::lock_guard lock(queue.mutex);
            if (queue.sent.empty()) {
                return;
            }
            item = queue.sent.front();
            queue.sent.pop_front();
        }
        MessageHandler* handler = HandlerOfWindow(item->message.hwnd);
        if (handler != nullptr) {
            item->result = handler->HandleMessage(item->message.hwnd, item->message.message, item->message.wParam,
                                                  item->message.lParam);
        }
        item->done.Set();
        std::lock_guard lock(queue.mutex);
        WakeRestingTimers(queue);
    }
}

// Takes the next input message, routing raw input; false when none is left.
bool TakeInput(QueueState& queue, MSG& out, bool remove)
{
    for (;;) {
        InputItem item;
        std::function<bool(MSG&)> router;
        {
            std::lock_guard lock(queue.mutex);
            if (queue.input.empty()) {
                return false;
            }
            item = queue.input.front();
            if (!item.raw || !remove) {
                if (remove) {
                    queue.input.pop_front();
                }
                out = item.message;
                return true;
            }
            queue.input.pop_front();
            router = queue.inputRouter;
        }
        if (router && router(item.message)) {
            out = item.message;
            return true;
        }
    }
}

// Takes the next message other than a timer tick in delivery order; false
// when none is ready. Paint is asked for only when the message is removed:
// the provider hands each window's paint out once.
bool TakeNextMessage(QueueState& queue, MSG& out, bool remove)
{
    {
        std::lock_guard lock(queue.mutex);
        if (!queue.posted.empty()) {
            out = queue.posted.front();
            if (remove) {
                queue.posted.pop_front();
            }
            return true;
        }
        if (!queue.outerPosted.empty()) {
            if (queue.modalDepth > 0) {
                out = MSG{nullptr, WM_NULL, 0, 0, GetTickCount()}; // wakes the nested loop so it can end
                return true;
            }
            out = queue.outerPosted.front();
            if (remove) {
                queue.outerPosted.pop_front();
            }
            return true;
        }
    }
    if (TakeInput(queue, out, remove)) {
        return true;
    }
    std::function<HWND()> paintProvider;
    {
        std::lock_guard lock(queue.mutex);
        if (queue.quitPending) {
            out = MSG{nullptr, WM_QUIT, static_cast<WPARAM>(queue.quitCode), 0, GetTickCount()};
            if (remove) {
                queue.quitPending = false;
            }
            return true;
        }
        paintProvider = queue.paintProvider;
    }
    if (paintProvider && remove) {
        if (HWND window = paintProvider(); window != nullptr) {
            out = MSG{window, WM_PAINT, 0, 0, GetTickCount()};
            return true;
        }
    }
    return false;
}

// The tick of the earliest due timer that is awake; false when none is due.
bool TakeTimerTick(QueueState& queue, MSG& out, bool remove)
{
    std::lock_guard lock(queue.mutex);
    const std::uint64_t now = GetTickCount64();
    Timer* earliest = nullptr;
    for (Timer& timer : queue.timers) {
        if (!timer.resting && timer.due <= now && (earliest == nullptr || timer.due < earliest->due)) {
            earliest = &timer;
        }
    }
    if (earliest == nullptr) {
        return false;
    }
    out = MSG{earliest->window, WM_TIMER, earliest->id, reinterpret_cast<LPARAM>(earliest->procedure),
              static_cast<DWORD>(now)};
    if (remove) {
        queue.lastTick = HandedOutTick{earliest->window, earliest->id, earliest->due, true};
        earliest->due = now + earliest->period;
    }
    return true;
}

// Lets the backend's waiter take what the display has for the queue
// (input, exposures to present) without waiting; false when there is no
// waiter to ask, in virtual time, or when already asking on this thread.
bool HearDisplay(QueueState& queue)
{
    thread_local bool hearing = false;
    if (hearing || detail::VirtualMode()) {
        return false;
    }
    LoopWaiter waiter;
    {
        std::lock_guard lock(queue.mutex);
        waiter = queue.waiter;
    }
    if (!waiter.wait) {
        return false;
    }
    hearing = true;
    waiter.wait(0);
    hearing = false;
    return true;
}

// Takes the next message in delivery order; false when nothing is ready.
// Whatever is handed out, except a tick that leaves its timer resting,
// wakes the resting timers.
bool TakeNext(QueueState& queue, MSG& out, bool remove)
{
    if (remove) {
        std::lock_guard lock(queue.mutex);
        SettleHandedOutTick(queue);
    }
    RunSentMessages(queue);
    bool found = TakeNextMessage(queue, out, remove);
    // A timer's tick comes after what the display has to say. The display is
    // heard only when the loop waits, and a timer whose handler outlasts its
    // period is due whenever the loop comes back: without this the loop
    // would never wait, and the display would go unpainted and unheard.
    MSG tick;
    if (!found && remove && TakeTimerTick(queue, tick, false) && HearDisplay(queue)) {
        RunSentMessages(queue);
        found = TakeNextMessage(queue, out, remove);
    }
    if (found) {
        if (remove) {
            std::lock_guard lock(queue.mutex);
            WakeRestingTimers(queue);
        }
        return true;
    }
    return TakeTimerTick(queue, out, remove);
}

bool PreTranslated(QueueState& queue, const MSG& message)
{
    std::function<bool(const MSG&)> hook;
    {
        std::lock_guard lock(queue.mutex);
        hook = queue.preTranslate;
    }
    return hook && hook(message);
}

bool OuterLoopMessageWaiting(QueueState& queue)
{
    std::lock_guard lock(queue.mutex);
    return !queue.outerPosted.empty();
}

bool QuitPending(QueueState& queue)
{
    std::lock_guard lock(queue.mutex);
    return queue.quitPending;
}

void BlockRealTime(QueueState& queue, std::uint64_t untilMs)
{
    const std::uint64_t now = GetTickCount64();
    int timeoutMs = -1;
    if (untilMs != UINT64_MAX) {
        timeoutMs = untilMs > now ? static_cast<int>(std::min<std::uint64_t>(untilMs - now, 1u << 30)) : 0;
    }
    LoopWaiter waiter;
    {
        std::lock_guard lock(queue.mutex);
        waiter = queue.waiter;
    }
    if (waiter.wait) {
        waiter.wait(timeoutMs);
        return;
    }
    std::unique_lock lock(queue.mutex);
    auto ready = [&] { return !queue.sent.empty() || !queue.posted.empty() || !queue.outerPosted.empty() || !queue.input.empty() ||
               queue.quitPending;
    };
    if (timeoutMs < 0) {
        queue.arrived.wait(lock, ready);
    } else {
        queue.arrived.wait_for(lock, std::chrono::milliseconds(timeoutMs), ready);
    }
}

} // namespace

void InitializeMessageQueue()
{
    auto& queue = Queue();
    {
        std::lock_guard lock(queue.mutex);
        queue.guiThread = std::this_thread::get_id();
    }
    detail::SetDriverThread();
}

void ShutdownMessageQueue()
{
    auto& queue = Queue();
    std::function<void()> listener;
    {
        std::lock_guard lock(queue.mutex);
        listener = queue.shutdownListener;
    }
    if (listener) {
        listener(); // the window layer forgets its windows first
    }
    std::lock_guard lock(queue.mutex);
    queue.inputRouter = nullptr;
    queue.preTranslate = nullptr;
    queue.handlers.clear();
    queue.sent.clear();
    queue.posted.clear();
    queue.outerPosted.clear();
    queue.input.clear();
    queue.timers.clear();
    queue.quitPending = false;
    queue.paintProvider = nullptr;
    queue.waiter = LoopWaiter{};
}

bool IsGuiThread()
{
    auto& queue = Queue();
    std::lock_guard lock(queue.mutex);
    return queue.guiThread == std::this_thread::get_id();
}

HWND RegisterWindowHandle(MessageHandler* handler)
{
    auto& queue = Queue();
    std::lock_guard lock(queue.mutex);
    HWND window = reinterpret_cast<HWND>(queue.nextHandle);
    queue.nextHandle += 4;
    queue.handlers[window] = handler;
    return window;
}

void UnregisterWindowHandle(HWND window)
{
    auto& queue = Queue();
    std::lock_guard lock(queue.mutex);
    queue.handlers.erase(window);
    std::erase_if(queue.posted, [&](const MSG& message) { return message.hwnd == window; });
    std::erase_if(queue.outerPosted, [&](const MSG& message) { return message.hwnd == window; });
    std::erase_if(queue.input, [&](const InputItem& item) { return item.message.hwnd == window; });
    std::erase_if(queue.timers, [&](const Timer& timer) { return timer.window == window; });
}

bool IsWindowHandle(HWND window)
{
    auto& queue = Queue();
    std::lock_guard lock(queue.mutex);
    return queue.handlers.contains(window);
}

MessageHandler* HandlerOfWindow(HWND window)
{
    auto& queue = Queue();
    std::lock_guard lock(queue.mutex);
    auto found = queue.handlers.find(window);
    return found == queue.handlers.end() ? nullptr : found->second;
}

BOOL PostMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    auto& queue = Queue();
    {
        std::lock_guard lock(queue.mutex);
        if (!queue.handlers.contains(window)) {
            return FALSE;
        }
        queue.posted.push_back(MSG{window, message, wParam, lParam, GetTickCount()});
    }
    Wake(queue);
    return TRUE;
}

LRESULT SendMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    auto& queue = Queue();
    if (IsGuiThread()) {
        MessageHandler* handler = HandlerOfWindow(window);
        return handler == nullptr ? 0 : handler->HandleMessage(window, message, wParam, lParam);
    }
    auto item = std::make_shared<SentMessage>();
    item->message = MSG{window, message, wParam, lParam, GetTickCount()};
    {
        std::lock_guard lock(queue.mutex);
        if (!queue.handlers.contains(window)) {
            return 0;
        }
        queue.sent.push_back(item);
    }
    Wake(queue);
    item->done.Wait(INFINITE_WAIT);
    return item->result;
}

int RemoveQueuedMessages(HWND window, UINT message)
{
    auto& queue = Queue();
    std::lock_guard lock(queue.mutex);
    return static_cast<int>(std::erase_if(
        queue.posted, [&](const MSG& queued) { return queued.hwnd == window && queued.message == message; }));
}

int CountQueuedMessages(HWND window, UINT message)
{
    auto& queue = Queue();
    std::lock_guard lock(queue.mutex);
    return static_cast<int>(std::count_if(queue.posted.begin(), queue.posted.end(), [&](const MSG& queued) {
        return queued.hwnd == window && queued.message == message;
    }));
}

void PostQuitMessage(int exitCode)
{
    auto& queue = Queue();
    {
        std::lock_guard lock(queue.mutex);
        queue.quitPending = true;
        queue.quitCode = exitCode;
    }
    Wake(queue);
}

void PostInputMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    auto& queue = Queue();
    {
        std::lock_guard lock(queue.mutex);
        queue.input.push_back(InputItem{MSG{window, message, wParam, lParam, GetTickCount()}, false});
    }
    Wake(queue);
}

void SetPaintProvider(std::function<HWND()> provider)
{
    auto& queue = Queue();
    std::lock_guard lock(queue.mutex);
    queue.paintProvider = std::move(provider);
}

UINT_PTR SetTimer(HWND window, UINT_PTR timerId, UINT elapseMs, TIMERPROC procedure)
{
    auto& queue = Queue();
    {
        std::lock_guard lock(queue.mutex);
        if (!queue.handlers.contains(window)) {
            return 0;
        }
        // As on the original platform, periods below 10 ms are raised to 10,
        // so a zero-period timer cannot starve the queue.
        elapseMs = std::max(elapseMs, 10u);
        const std::uint64_t due = GetTickCount64() + elapseMs;
        if (Timer* existing = FindTimer(queue, window, timerId); existing != nullptr) {
            *existing = Timer{window, timerId, elapseMs, due, procedure};
        } else {
            queue.timers.push_back(Timer{window, timerId, elapseMs, due, procedure});
        }
    }
    Wake(queue);
    return timerId;
}

BOOL KillTimer(HWND window, UINT_PTR timerId)
{
    auto& queue = Queue();
    std::lock_guard lock(queue.mutex);
    const auto removed =
        std::erase_if(queue.timers, [&](const Timer& timer) { return timer.window == window && timer.id == timerId; });
    return removed > 0 ? TRUE : FALSE;
}

void RestTimer(HWND window, UINT_PTR timerId)
{
    auto& queue = Queue();
    std::lock_guard lock(queue.mutex);
    if (Timer* timer = FindTimer(queue, window, timerId); timer != nullptr) {
        timer->resting = true;
    }
}

bool IsTimerResting(HWND window, UINT_PTR timerId)
{
    auto& queue = Queue();
    std::lock_guard lock(queue.mutex);
    const Timer* timer = FindTimer(queue, window, timerId);
    return timer != nullptr && timer->resting;
}

bool HasTimer(HWND window, UINT_PTR timerId)
{
    auto& queue = Queue();
    std::lock_guard lock(queue.mutex);
    return FindTimer(queue, window, timerId) != nullptr;
}

bool PeekMessage(MSG& message, bool remove)
{
    return TakeNext(Queue(), message, remove);
}

bool GetMessage(MSG& message)
{
    auto& queue = Queue();
    for (;;) {
        if (detail::VirtualMode()) {
            WaitForSimulatedThreadsIdle();
        }
        if (TakeNext(queue, message, true)) {
            return message.message != WM_QUIT;
        }
        const std::uint64_t timerDue = NextTimerDue(queue);
        if (detail::VirtualMode()) {
            const std::uint64_t next = std::min(timerDue, detail::EarliestWaiterDeadline());
            if (next != UINT64_MAX) {
                detail::AdvanceClockTo(next);
                continue;
            }
            // Nothing in virtual time can produce a message: wait for a free
            // thread (network) to post one.
        }
        BlockRealTime(queue, detail::VirtualMode() ? UINT64_MAX : timerDue);
    }
}

LRESULT DispatchMessage(const MSG& message)
{
    if (message.message == WM_TIMER && message.lParam != 0) {
        auto procedure = reinterpret_cast<TIMERPROC>(message.lParam);
        if (HasTimer(message.hwnd, message.wParam)) {
            procedure(message.hwnd, WM_TIMER, message.wParam, message.time);
        }
        return 0;
    }
    MessageHandler* handler = HandlerOfWindow(message.hwnd);
    if (handler == nullptr) {
        return 0;
    }
    return handler->HandleMessage(message.hwnd, message.message, message.wParam, message.lParam);
}

int RunMessageLoop()
{
    MSG message;
    auto& queue = Queue();
    WakeOnLoopEntry(queue);
    while (GetMessage(message)) {
        if (!PreTranslated(queue, message)) {
            DispatchMessage(message);
        }
    }
    return static_cast<int>(message.wParam);
}

bool RunModalLoop(const std::function<bool()>& finished)
{
    auto& queue = Queue();
    WakeOnLoopEntry(queue);
    ++queue.modalDepth;
    MSG message;
    bool ended = true;
    while (!finished()) {
        if (OuterLoopMessageWaiting(queue)) {
            ended = false;
            break;
        }
        if (!GetMessage(message)) {
            PostQuitMessage(static_cast<int>(message.wParam));
            ended = false;
            break;
        }
        if (!PreTranslated(queue, message)) {
            DispatchMessage(message);
        }
    }
    --queue.modalDepth;
    return ended;
}

BOOL PostOuterLoopMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    auto& queue = Queue();
    {
        std::lock_guard lock(queue.mutex);
        if (!queue.handlers.contains(window)) {
            return FALSE;
        }
        queue.outerPosted.push_back(MSG{window, message, wParam, lParam, GetTickCount()});
    }
    Wake(queue);
    return TRUE;
}

namespace {

int DispatchPending(QueueState& queue)
{
    int dispatched = 0;
    MSG message;
    for (;;) {
        if (detail::VirtualMode()) {
            WaitForSimulatedThreadsIdle();
        }
        if (!TakeNext(queue, message, true)) {
            return dispatched;
        }
        if (message.message == WM_QUIT) {
            PostQuitMessage(static_cast<int>(message.wParam)); // left for the real loop
            return dispatched;
        }
        if (message.message == WM_NULL && message.hwnd == nullptr) {
            return dispatched; // a message waits for the outer loop: the nested loop ends first
        }
        if (!PreTranslated(queue, message)) {
            DispatchMessage(message);
        }
        ++dispatched;
    }
}

} // namespace

int PumpPendingMessages()
{
    auto& queue = Queue();
    WakeOnLoopEntry(queue);
    return DispatchPending(queue);
}

int PumpMessagesFor(std::uint64_t milliseconds)
{
    auto& queue = Queue();
    const std::uint64_t end = GetTickCount64() + milliseconds;
    int dispatched = 0;
    WakeOnLoopEntry(queue);
    for (;;) {
        dispatched += DispatchPending(queue);
        if (QuitPending(queue)) {
            return dispatched;
        }
        const std::uint64_t now = GetTickCount64();
        if (now >= end) {
            return dispatched;
        }
        const std::uint64_t next = std::min({end, NextTimerDue(queue), detail::VirtualMode()
                                                                           ? detail::EarliestWaiterDeadline()
                                                                           : UINT64_MAX});
        if (detail::VirtualMode()) {
            detail::AdvanceClockTo(std::max(next, now));
        } else {
            BlockRealTime(queue, next);
        }
    }
}

void detail::PostRawInput(const MSG& message)
{
    auto& queue = Queue();
    {
        std::lock_guard lock(queue.mutex);
        InputItem item{message, true};
        item.message.time = GetTickCount();
        queue.input.push_back(item);
    }
    Wake(queue);
}

void detail::NoteNativeActivity()
{
    auto& queue = Queue();
    std::lock_guard lock(queue.mutex);
    WakeRestingTimers(queue);
}

void detail::SetInputRouter(std::function<bool(MSG&)> router)
{
    auto& queue = Queue();
    std::lock_guard lock(queue.mutex);
    queue.inputRouter = std::move(router);
}

void detail::SetPreTranslateHook(std::function<bool(const MSG&)> hook)
{
    auto& queue = Queue();
    std::lock_guard lock(queue.mutex);
    queue.preTranslate = std::move(hook);
}

void detail::SetShutdownListener(std::function<void()> listener)
{
    auto& queue = Queue();
    std::lock_guard lock(queue.mutex);
    queue.shutdownListener = std::move(listener);
}

void SetLoopWaiter(LoopWaiter waiter)
{
    auto& queue = Queue();
    std::lock_guard lock(queue.mutex);
    queue.waiter = std::move(waiter);
}

} // namespace platform
