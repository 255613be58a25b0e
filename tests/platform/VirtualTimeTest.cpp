#include <atomic>
#include <thread>

#include "QueueFixture.h"
#include "platform/Clock.h"
#include "platform/Sync.h"

using namespace platform;

// A worker that "plays a clip" for its length and then posts its end: the
// shape of every timed worker in the program.
TEST_F(QueueTest, WorkerSleepEndsExactlyOnTheVirtualClock)
{
    Event start(true, false);
    Thread worker;
    worker.Start([&] {
        start.Wait(INFINITE_WAIT);
        Sleep(1500);
        PostMessage(window, 4025, 7, 0);
    });
    start.Set();

    PumpMessagesFor(1499);
    EXPECT_TRUE(handler.received.empty());
    PumpMessagesFor(1);
    ASSERT_EQ(handler.received.size(), 1u);
    EXPECT_EQ(handler.received[0].wParam, 7u);
    worker.Join();
}

TEST_F(QueueTest, EventWaitTimesOutOrIsSignalledInVirtualTime)
{
    Event stop(true, false);
    std::atomic<int> outcome{-1};
    Thread worker;
    worker.Start([&] { outcome = static_cast<int>(stop.Wait(1000)); });

    PumpMessagesFor(400);
    EXPECT_EQ(outcome.load(), -1);
    stop.Set();
    WaitForSimulatedThreadsIdle();
    EXPECT_EQ(outcome.load(), static_cast<int>(WaitResult::Signalled));
    EXPECT_EQ(VirtualNow(), 400u);
    worker.Join();
}

TEST_F(QueueTest, GuiThreadWaitAdvancesTheClockForItsWorkers)
{
    Event done(true, false);
    Thread worker;
    worker.Start([&] {
        Sleep(250);
        done.Set();
    });

    EXPECT_EQ(done.Wait(INFINITE_WAIT), WaitResult::Signalled);
    EXPECT_EQ(VirtualNow(), 250u);
    EXPECT_EQ(done.Wait(5), WaitResult::Signalled); // manual reset: still set
    worker.Join();
}

TEST_F(QueueTest, AutoResetEventReleasesOneWaiterPerSet)
{
    Event ready(false, false);
    std::atomic<int> woken{0};
    Thread first;
    Thread second;
    first.Start([&] {
        if (ready.Wait(INFINITE_WAIT) == WaitResult::Signalled) {
            ++woken;
        }
    });
    second.Start([&] {
        if (ready.Wait(INFINITE_WAIT) == WaitResult::Signalled) {
            ++woken;
        }
    });
    WaitForSimulatedThreadsIdle();
    ready.Set();
    WaitForSimulatedThreadsIdle();
    EXPECT_EQ(woken.load(), 1);
    EXPECT_FALSE(ready.IsSet());
    ready.Set();
    first.Join();
    second.Join();
    EXPECT_EQ(woken.load(), 2);
}

TEST_F(QueueTest, ClosingAnEventWakesItsWaiters)
{
    Event event(true, false);
    std::atomic<int> outcome{-1};
    Thread worker;
    worker.Start([&] { outcome = static_cast<int>(event.Wait(INFINITE_WAIT)); });
    WaitForSimulatedThreadsIdle();
    event.Close();
    worker.Join();
    EXPECT_EQ(outcome.load(), static_cast<int>(WaitResult::Closed));
}

TEST_F(QueueTest, JoiningAThreadThatSleepsMovesTheClock)
{
    Thread worker;
    worker.Start([] { Sleep(5000); });
    worker.Join();
    EXPECT_EQ(VirtualNow(), 5000u);
}

TEST(RealTime, EventWaitTimesOutInRealTime)
{
    Event never(true, false);
    const auto before = GetTickCount64();
    EXPECT_EQ(never.Wait(30), WaitResult::TimedOut);
    EXPECT_GE(GetTickCount64() - before, 29u);
}

// An event wakes its waiter after letting the scheduler's lock go; the
// waiter, a short-lived object on the waiting thread's stack, must outlive
// that late wake. Two threads hand a token back and forth many times, with
// waits that time out now and then, as a capture thread and its reader do.
TEST(RealTime, EventsHandedBackAndForthLoseNoWakeAndOutliveTheirWakers)
{
    constexpr int kRounds = 5000;
    Event ping(false, false);
    Event pong(false, false);
    std::atomic<int> received{0};
    std::thread other([&] {
        for (int round = 0; round < kRounds; ++round) {
            while (ping.Wait(1) != WaitResult::Signalled) {
            }
            received.fetch_add(1);
            pong.Set();
        }
    });
    for (int round = 0; round < kRounds; ++round) {
        ping.Set();
        while (pong.Wait(1) != WaitResult::Signalled) {
        }
    }
    other.join();
    EXPECT_EQ(received.load(), kRounds);
    EXPECT_FALSE(ping.IsSet());
    EXPECT_FALSE(pong.IsSet());
}
