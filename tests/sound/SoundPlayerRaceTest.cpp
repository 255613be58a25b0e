#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <set>
#include <thread>

#include "SoundPlayerFixture.h"

using namespace platform;

namespace {

// Ends the process when a test hangs, naming the step, instead of waiting
// for the test runner's limit.
class Watchdog {
public:
    explicit Watchdog(std::chrono::seconds limit)
        : m_thread([this, limit] {
              std::unique_lock lock(m_mutex);
              if (!m_done.wait_for(lock, limit, [this] { return m_finished; })) {
                  std::fprintf(stderr, "hang: %s\n", m_step);
                  std::fflush(stderr);
                  std::abort();
              }
          })
    {
    }
    ~Watchdog()
    {
        {
            std::lock_guard lock(m_mutex);
            m_finished = true;
        }
        m_done.notify_all();
        m_thread.join();
    }
    void Step(const char* step)
    {
        std::lock_guard lock(m_mutex);
        m_step = step;
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_done;
    bool m_finished = false;
    const char* m_step = "start";
    std::thread m_thread;
};

// Real time, so that the worker and the GUI thread truly race.
class SoundPlayerRaceTest : public SoundPlayerFixture {
protected:
    SoundPlayerRaceTest() : SoundPlayerFixture(false) {}
};

// Clips of one or two milliseconds, stopped at random moments around their
// ends or replayed the moment the player takes a new request. An end is
// reported at most once, in order, never for a stopped clip, and never after
// a later stop (which drops the ends still queued); every other clip is
// reported; neither a stop nor a play ever hangs.
TEST_F(SoundPlayerRaceTest, StopsAndReplaysNeverSeeAStaleIdOrAHang)
{
    const std::u16string shortClip = MakeClip("short.wav", 1);
    const std::u16string longerClip = MakeClip("longer.wav", 2);
    Watchdog watchdog(std::chrono::seconds(120));
    std::mt19937 random(20260101);
    std::set<int> stoppedIds;
    std::set<int> droppedIds; // not reported before a later stop dropped their ends
    std::set<int> reportedIds;
    std::size_t seen = 0;
    const auto collect = [&] {
        PumpPendingMessages();
        for (; seen < window.ends.size(); ++seen) {
            const int playId = window.ends[seen].playId;
            EXPECT_EQ(stoppedIds.count(playId), 0u) << "the end of a stopped clip, id " << playId;
            EXPECT_EQ(droppedIds.count(playId), 0u) << "an end posted after a later stop, id " << playId;
            EXPECT_TRUE(reportedIds.insert(playId).second) << "an end twice, id " << playId;
            EXPECT_TRUE(reportedIds.empty() || playId >= *reportedIds.rbegin()) << "an end out of order";
        }
    };
    const int firstId = PlayCounter + 1;
    int lastId = 0;

    for (int round = 0; round < 1500; ++round) {
        const int playId = NextPlayId();
        const std::u16string& clip = round % 2 == 0 ? shortClip : longerClip;
        watchdog.Step("play");
        // Retry until the worker has let go of the clip before.
        while (PlaySoundFile(clip.c_str(), &user, playId) != 0) {
            collect();
        }
        lastId = playId;
        if (random() % 2 == 0) {
            std::this_thread::sleep_for(std::chrono::microseconds(random() % 4000));
            watchdog.Step("stop");
            StopSound(&user);
            stoppedIds.insert(playId);
            for (int earlier = firstId; earlier < playId; ++earlier) {
                if (stoppedIds.count(earlier) == 0 && reportedIds.count(earlier) == 0) {
                    droppedIds.insert(earlier);
                }
            }
        }
        collect();
    }
    watchdog.Step("last end");
    while (stoppedIds.count(lastId) == 0 && reportedIds.count(lastId) == 0) {
        collect();
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    }

    for (int playId = firstId; playId <= lastId; ++playId) {
        if (stoppedIds.count(playId) == 0 && droppedIds.count(playId) == 0) {
            EXPECT_EQ(reportedIds.count(playId), 1u) << "no end for id " << playId;
        }
    }
    EXPECT_GT(reportedIds.size(), 100u); // the run did let clips end
}

TEST_F(SoundPlayerRaceTest, InitAndCloseInARowWithAndWithoutAClipNeverHang)
{
    const std::u16string clip = MakeClip("longer.wav", 2);
    Watchdog watchdog(std::chrono::seconds(120));
    for (int round = 0; round < 300; ++round) {
        watchdog.Step("play");
        if (round % 3 != 0) {
            ASSERT_EQ(PlaySoundFile(clip.c_str(), &user, NextPlayId()), 0);
        }
        if (round % 3 == 2) {
            std::this_thread::sleep_for(std::chrono::microseconds(round * 10));
        }
        watchdog.Step("close");
        SoundPlayerClose();
        ASSERT_EQ(SoundPlayerInit(), 0);
    }
}

} // namespace

// A controller may start its next clip the moment the end of the one before
// arrives, even while the worker is still letting go of it.
TEST_F(SoundPlayerRaceTest, TheNextClipPlaysAsSoonAsTheEndOfTheOneBeforeArrives)
{
    const std::u16string missingClip = u"missing.wav"; // ends at once
    Watchdog watchdog(std::chrono::seconds(120));
    int refused = 0;
    for (int round = 0; round < 3000; ++round) {
        const std::size_t endsBefore = window.ends.size();
        watchdog.Step("play");
        refused += PlaySoundFile(missingClip.c_str(), &user, NextPlayId()) != 0 ? 1 : 0;
        watchdog.Step("end");
        while (window.ends.size() == endsBefore && refused == 0) {
            PumpPendingMessages(); // no sleep: answer the end as fast as a busy GUI thread can
        }
        if (refused != 0) {
            break;
        }
    }
    EXPECT_EQ(refused, 0) << "a play refused right after the end of the clip before";
}
