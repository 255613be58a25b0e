/*
 * Tests of the platform message queue. Most run on the QueueTest fixture's virtual clock, where
 * the test thread is the GUI thread and time moves only when a test advances it or pumps for a
 * span. They check dispatch order among posted, input, paint and timer messages, removal of queued
 * posts, that posts and timers of an unregistered window are dropped, timer coalescing, restart
 * and procedures, modal loops, and cross-thread SendMessage. They also check resting timers, whose
 * tick found nothing to do, so they stop waking the loop until another event comes. The
 * QueueRealTime tests set up and shut down the queue themselves on the real clock and use extra
 * threads to post, quit or sleep.
 */
#include <algorithm>
#include <chrono>
#include <functional>
#include <string>
#include <thread>
#include <utility>

#include "QueueFixture.h"
#include "platform/Clock.h"
#include "platform/Sync.h"

using namespace platform;

namespace {

// Three custom message numbers; the tests rely only on their being distinct from each other and
// from the system messages they are mixed with.
constexpr UINT kSoundEnd = 4025;
constexpr UINT kAsrResult = 4026;
constexpr UINT kMicEvent = 4027;

// Global so the capture-less paint provider and the handler share it: the provider reports this
// window as needing paint until the handler's WM_PAINT clears it, so one paint is delivered.
HWND g_paintWindow = nullptr;

} // namespace

TEST_F(QueueTest, DeliversPostedBeforeInputThenPaintThenTimers)
{
    SetTimer(window, 7, 10);
    AdvanceVirtualTime(10); // the timer is due now, behind everything else
    g_paintWindow = window;
    // Clearing the global on WM_PAINT makes the provider return null afterwards; without it, a
    // paint would look pending on every pass of the pump.
    handler.onMessage = [](UINT message, WPARAM) {
        if (message == WM_PAINT) {
            g_paintWindow = nullptr;
        }
    };
    SetPaintProvider([] { return g_paintWindow; });
    // The input is queued before both posts yet is expected after them, so posted messages outrank
    // input whatever their arrival order.
    PostInputMessage(window, WM_LBUTTONDOWN, 0, 0);
    PostMessage(window, kSoundEnd, 1, 0);
    PostMessage(window, kAsrResult, 0, 0);

    PumpPendingMessages();

    EXPECT_EQ(handler.Messages(), (std::vector<UINT>{kSoundEnd, kAsrResult, WM_LBUTTONDOWN, WM_PAINT, WM_TIMER}));
    // Clears the provider so later tests see no paint source.
    SetPaintProvider(nullptr);
}

TEST_F(QueueTest, RemovesQueuedMessagesByNumberOnly)
{
    RecordingHandler other;
    HWND otherWindow = RegisterWindowHandle(&other);
    PostMessage(window, kSoundEnd, 1, 0);
    PostMessage(window, kMicEvent, 1, 0);
    PostMessage(window, kSoundEnd, 2, 0);
    // Same number on another window: removal is per window, so this post survives and is checked
    // below by its wParam 3.
    PostMessage(otherWindow, kSoundEnd, 3, 0);

    // The count returned is the two kSoundEnd posts with wParam 1 and 2; kMicEvent has another
    // number and stays queued.
    EXPECT_EQ(RemoveQueuedMessages(window, kSoundEnd), 2);
    PumpPendingMessages();

    EXPECT_EQ(handler.Messages(), (std::vector<UINT>{kMicEvent}));
    ASSERT_EQ(other.received.size(), 1u);
    EXPECT_EQ(other.received[0].wParam, 3u);
}

TEST_F(QueueTest, DropsMessagesAndTimersOfAWindowThatIsGone)
{
    RecordingHandler gone;
    HWND goneWindow = RegisterWindowHandle(&gone);
    PostMessage(goneWindow, kSoundEnd, 1, 0);
    SetTimer(goneWindow, 1, 5);
    // The window goes away after the post and the timer were queued; both must then be discarded,
    // not delivered later.
    UnregisterWindowHandle(goneWindow);

    // Posting to an unregistered handle returns FALSE instead of queuing.
    EXPECT_EQ(PostMessage(goneWindow, kSoundEnd, 2, 0), FALSE);
    // 50 virtual ms spans ten periods of the 5 ms timer, so a surviving timer would surely have
    // fired.
    PumpMessagesFor(50);

    EXPECT_TRUE(gone.received.empty());
    EXPECT_FALSE(HasTimer(goneWindow, 1));
}

TEST_F(QueueTest, TimerTicksDoNotPileUpWhileTheLoopIsBusy)
{
    SetTimer(window, 1, 20);
    AdvanceVirtualTime(200); // ten periods pass without a message loop

    // A single WM_TIMER is expected: an overdue timer is due once, not once per missed period.
    PumpPendingMessages();

    EXPECT_EQ(handler.Messages(), (std::vector<UINT>{WM_TIMER}));
}

TEST_F(QueueTest, SettingATimerIdAgainRestartsIt)
{
    SetTimer(window, 1, 100);
    // Pumping 60 ms moves the clock to 60, before the first tick at 100.
    PumpMessagesFor(60);
    SetTimer(window, 1, 100); // restarted at 60: next tick at 160, not 100

    // 90 more ms reaches 150, still short of 160, so nothing arrives; 10 more reaches 160 and
    // gives the single tick.
    PumpMessagesFor(90);
    EXPECT_TRUE(handler.received.empty());
    PumpMessagesFor(10);
    EXPECT_EQ(handler.Messages(), (std::vector<UINT>{WM_TIMER}));
}

TEST_F(QueueTest, TimerFiresOncePerPeriodOnTheVirtualClock)
{
    SetTimer(window, 3, 20);
    // Period 20 over 100 ms gives ticks at 20, 40, 60, 80 and 100, five in all, so a tick due
    // exactly at the end of the span is dispatched.
    PumpMessagesFor(100);
    EXPECT_EQ(handler.received.size(), 5u);
    // After KillTimer another 100 ms adds nothing.
    KillTimer(window, 3);
    PumpMessagesFor(100);
    EXPECT_EQ(handler.received.size(), 5u);
}

namespace {
// A timer procedure is a plain function, so it reports through globals that the test resets.
int g_procedureCalls = 0;
UINT_PTR g_procedureTimer = 0;
void CountingTimerProc(HWND window, UINT, UINT_PTR timerId, DWORD)
{
    ++g_procedureCalls;
    g_procedureTimer = timerId;
    // Killing its own timer inside the callback limits it to one call however long the loop runs.
    KillTimer(window, timerId);
}
} // namespace

TEST_F(QueueTest, TimerWithProcedureCallsItInsteadOfTheWindow)
{
    g_procedureCalls = 0;
    SetTimer(window, 6024, 10000, CountingTimerProc);
    // 9999 ms is one short of the 10000 ms period.
    PumpMessagesFor(9999);
    EXPECT_EQ(g_procedureCalls, 0);
    // 30000 more ms would allow three periods; the count stays 1 because the procedure killed the
    // timer.
    PumpMessagesFor(30000);
    EXPECT_EQ(g_procedureCalls, 1);
    EXPECT_EQ(g_procedureTimer, 6024u);
    // With a procedure, the window's handler receives no WM_TIMER.
    EXPECT_TRUE(handler.received.empty());
}

TEST_F(QueueTest, ModalLoopKeepsDispatchingPostsAndTimers)
{
    bool closed = false;
    // The tick posts kSoundEnd, whose handling sets closed; the modal loop ends once its predicate
    // sees it.
    handler.onMessage = [&](UINT message, WPARAM) {
        if (message == WM_TIMER) {
            PostMessage(window, kSoundEnd, 9, 0);
        }
        if (message == kSoundEnd) {
            closed = true;
        }
    };
    SetTimer(window, 1, 30);

    // True means the predicate ended the loop, unlike the quit case below.
    EXPECT_TRUE(RunModalLoop([&] { return closed; }));

    EXPECT_EQ(handler.Messages(), (std::vector<UINT>{WM_TIMER, kSoundEnd}));
    // The clock moved only to the first tick at 30 and stopped there once closed was set.
    EXPECT_EQ(VirtualNow(), 30u);
}

TEST_F(QueueTest, QuitInsideModalLoopEndsItAndReachesTheOuterLoop)
{
    // The quit is queued before the modal loop starts; the loop ends returning false and leaves
    // the quit for the outer loop, which returns its exit code 3.
    PostQuitMessage(3);
    EXPECT_FALSE(RunModalLoop([] { return false; }));
    EXPECT_EQ(RunMessageLoop(), 3);
}

TEST_F(QueueTest, SendMessageFromAWorkerWaitsForTheGuiThread)
{
    LRESULT result = 0;
    Thread worker;
    // SendMessage blocks the worker until the GUI thread dispatches; the handler's return, message
    // number plus 1000, comes back as result.
    worker.Start([&] { result = SendMessage(window, 5000, 1, 2); });
    int dispatched = 0;
    // Pumps in 1 ms steps until the sent message is recorded, capped at 1000 passes so a failure
    // cannot hang the test.
    while (handler.received.empty() && dispatched < 1000) {
        PumpMessagesFor(1);
        ++dispatched;
    }
    worker.Join();
    EXPECT_EQ(result, 5000 + 1000);
    EXPECT_EQ(handler.Messages(), (std::vector<UINT>{5000u}));
}

TEST(QueueRealTime, PostsFromManyThreadsAllArriveInPerThreadOrder)
{
    // No fixture here: the real clock is used and the test creates and shuts down the queue
    // itself.
    InitializeMessageQueue();
    RecordingHandler handler;
    HWND window = RegisterWindowHandle(&handler);
    constexpr int kThreads = 4;
    constexpr int kPerThread = 500;
    std::vector<std::thread> threads;
    for (int thread = 0; thread < kThreads; ++thread) {
        // Each thread posts its own number WM_USER + thread with wParam counting 0 to 499, so
        // order can be checked per thread.
        threads.emplace_back([=] {
            for (int index = 0; index < kPerThread; ++index) {
                PostMessage(window, WM_USER + thread, static_cast<WPARAM>(index), 0);
            }
        });
    }
    for (auto& thread : threads) {
        thread.join();
    }
    // The quit is posted after all joins, so all 2000 posts are queued ahead of it and are
    // dispatched before the loop returns.
    PostQuitMessage(0);
    RunMessageLoop();

    ASSERT_EQ(handler.received.size(), static_cast<std::size_t>(kThreads * kPerThread));
    // next[t] is the wParam expected next from thread t; threads may interleave freely, but each
    // thread's posts must arrive as 0, 1, 2 and onwards.
    std::vector<WPARAM> next(kThreads, 0);
    for (const auto& item : handler.received) {
        const int thread = static_cast<int>(item.message - WM_USER);
        EXPECT_EQ(item.wParam, next[thread]++);
    }
    ShutdownMessageQueue();
}

// Resting timers: a timer whose tick found nothing to do stops waking the
// loop until something else happens, then keeps its old schedule.
class RestingTimerTest : public QueueTest {
protected:
    // Every WM_TIMER is recorded with its time, and each timer other than kAwakeTimer is rested
    // from its own tick, as one that found nothing to do.
    void SetUp() override
    {
        QueueTest::SetUp();
        handler.onMessage = [this](UINT message, WPARAM timerId) {
            if (message != WM_TIMER) {
                return;
            }
            ticks.push_back({timerId, GetTickCount64()});
            if (timerId != kAwakeTimer) {
                RestTimer(window, timerId);
            }
        };
    }
    // Times at which the given timer ticked, in dispatch order.
    std::vector<std::uint64_t> TickTimes(UINT_PTR timerId) const
    {
        std::vector<std::uint64_t> times;
        for (const Tick& tick : ticks) {
            if (tick.timerId == timerId) {
                times.push_back(tick.at);
            }
        }
        return times;
    }

    // Ids 1 and 2 rest after each tick; id 3 never does.
    static constexpr UINT_PTR kRestingTimer = 1;
    static constexpr UINT_PTR kOtherRestingTimer = 2;
    static constexpr UINT_PTR kAwakeTimer = 3;
    struct Tick {
        UINT_PTR timerId;
        std::uint64_t at;
    };
    std::vector<Tick> ticks;
};

TEST_F(RestingTimerTest, ARestingTimerTicksNoMoreWhileNothingElseHappens)
{
    SetTimer(window, kRestingTimer, 20);
    // The return is the count of dispatched messages: one tick at 20, after which the resting
    // timer no longer wakes the loop through 1000 ms.
    EXPECT_EQ(PumpMessagesFor(1000), 1);
    EXPECT_EQ(TickTimes(kRestingTimer), (std::vector<std::uint64_t>{20}));
    EXPECT_TRUE(IsTimerResting(window, kRestingTimer));
    // Resting is not killing: the timer still exists.
    EXPECT_TRUE(HasTimer(window, kRestingTimer));
}

TEST_F(RestingTimerTest, TwoRestingTimersDoNotWakeEachOther)
{
    SetTimer(window, kRestingTimer, 20);
    SetTimer(window, kOtherRestingTimer, 30);
    // Each ticks once, at 20 and 30, then rests; neither one's tick wakes the other.
    EXPECT_EQ(PumpMessagesFor(1000), 2);
}

TEST_F(RestingTimerTest, APostedMessageWakesItOnItsOldSchedule)
{
    SetTimer(window, kRestingTimer, 20);
    Thread worker;
    worker.Start([&] {
        Sleep(105);
        PostMessage(window, kSoundEnd, 0, 0);
    });
    PumpMessagesFor(300);
    worker.Join();
    // Ticks would have come at 20, 40, ... 120: the first after the message.
    EXPECT_EQ(TickTimes(kRestingTimer), (std::vector<std::uint64_t>{20, 120}));
    // The post is dispatched before the second tick: the message wakes the timer but brings no
    // tick of its own.
    EXPECT_EQ(handler.Messages(), (std::vector<UINT>{WM_TIMER, kSoundEnd, WM_TIMER}));
}

TEST_F(RestingTimerTest, TheTickOfATimerThatKeepsRunningWakesIt)
{
    SetTimer(window, kRestingTimer, 20);
    // kAwakeTimer never rests, so each of its ticks wakes the resting timer.
    SetTimer(window, kAwakeTimer, 50);
    PumpMessagesFor(200);
    EXPECT_EQ(TickTimes(kAwakeTimer), (std::vector<std::uint64_t>{50, 100, 150, 200}));
    // The first tick after each of the other's, as if it had ticked all
    // along: at 100 and 200 it is due with the other and comes first, as
    // the earlier set, so it sees the other's tick only 20 ms later.
    EXPECT_EQ(TickTimes(kRestingTimer), (std::vector<std::uint64_t>{20, 60, 120, 160}));
}

TEST_F(RestingTimerTest, InputAndPaintWakeItToo)
{
    struct Case {
        const char* what;
        std::function<void()> happen;
    };
    HWND paintWindow = nullptr;
    // std::exchange hands the window out once and resets it, so each request leads to one paint.
    SetPaintProvider([&] { return std::exchange(paintWindow, nullptr); });
    const Case cases[] = {
        {"input", [&] { PostInputMessage(window, WM_LBUTTONDOWN, 0, 0); }},
        {"a paint", [&] { paintWindow = window; }},
    };
    for (const Case& item : cases) {
        // Setting the timer again starts each case with it awake; 40 ms covers its first tick and
        // leaves it resting.
        SetTimer(window, kRestingTimer, 20);
        PumpMessagesFor(40);
        ASSERT_TRUE(IsTimerResting(window, kRestingTimer)) << item.what;
        item.happen();
        MSG message;
        PeekMessage(message, true); // hands out what was queued, without entering a loop
        // Taking the input or paint message from the queue is enough to wake the timer.
        EXPECT_FALSE(IsTimerResting(window, kRestingTimer)) << item.what;
    }
    SetPaintProvider(nullptr);
}

TEST_F(RestingTimerTest, SettingItAgainWakesItAndKillingItEndsIt)
{
    SetTimer(window, kRestingTimer, 20);
    PumpMessagesFor(20);
    ASSERT_TRUE(IsTimerResting(window, kRestingTimer));
    // Setting an existing id again wakes it at once.
    SetTimer(window, kRestingTimer, 20);
    EXPECT_FALSE(IsTimerResting(window, kRestingTimer));
    KillTimer(window, kRestingTimer);
    RestTimer(window, kRestingTimer); // no such timer: nothing happens
    EXPECT_FALSE(HasTimer(window, kRestingTimer));
    // Once killed, nothing is dispatched in 100 ms.
    EXPECT_EQ(PumpMessagesFor(100), 0);
}

TEST(QueueRealTime, ALoopWithOnlyARestingTimerSleepsUntilAMessageComes)
{
    InitializeMessageQueue();
    RecordingHandler handler;
    HWND window = RegisterWindowHandle(&handler);
    // Each tick rests the timer, so the loop should block until the quitter's message arrives.
    handler.onMessage = [&](UINT message, WPARAM timerId) {
        if (message == WM_TIMER) {
            RestTimer(window, timerId);
        }
    };
    SetTimer(window, 1, 10);
    // Posts the quit from another thread after 300 real ms.
    std::thread quitter([] {
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        PostQuitMessage(0);
    });
    RunMessageLoop();
    quitter.join();
    // Running, it would have ticked about thirty times.
    EXPECT_LE(handler.received.size(), 2u);
    ShutdownMessageQueue();
}

// A display's events (input, exposures to present) are taken by the
// backend's waiter; a timer whose handler outlasts its period is due again
// whenever the loop comes back, and must not keep the display unheard.
TEST(QueueRealTime, ATimerThatOutlastsItsPeriodLeavesTheDisplayHeardBetweenTicks)
{
    constexpr UINT kPeriodMs = 10; // the shortest there is
    constexpr int kTicks = 6;
    InitializeMessageQueue();
    RecordingHandler handler;
    HWND window = RegisterWindowHandle(&handler);
    std::string happened; // 'w': the display was asked (once for a run of asks), 't': a tick
    // The first function is called when the loop would wait, with its timeout; it records one 'w'
    // per run of calls and sleeps that long, clamped to 0, reporting no events. The second does
    // nothing.
    SetLoopWaiter(LoopWaiter{[&](int timeoutMs) {
                                 if (happened.empty() || happened.back() != 'w') {
                                     happened.push_back('w');
                                 }
                                 // As a display that has nothing to say.
                                 std::this_thread::sleep_for(std::chrono::milliseconds(std::max(timeoutMs, 0)));
                             },
                             [] {}});
    int ticks = 0;
    handler.onMessage = [&](UINT message, WPARAM) {
        if (message != WM_TIMER) {
            return;
        }
        happened.push_back('t');
        // Busy past the next tick's time, as a slow machine is.
        const std::uint64_t busyUntil = GetTickCount64() + kPeriodMs + 1;
        while (GetTickCount64() < busyUntil) {
        }
        // After the sixth tick the timer is killed and quit posted, so exactly kTicks ticks
        // happen.
        if (++ticks == kTicks) {
            KillTimer(window, 1);
            PostQuitMessage(0);
        }
    };
    SetTimer(window, 1, kPeriodMs);
    RunMessageLoop();

    // No "tt" in the trace means the waiter ran between every pair of ticks, although each tick
    // was already due again when its handler returned.
    EXPECT_EQ(happened.find("tt"), std::string::npos) << happened;
    EXPECT_EQ(ticks, kTicks);
    ShutdownMessageQueue();
}
