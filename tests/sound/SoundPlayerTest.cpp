/*
 * Drives the sound player under virtual time with the headless backend, where the test thread is
 * the GUI thread. Each test makes clips in the Release folder or uses test MP3s, moves the clock
 * with PumpMessagesFor, and checks which ends reach the main window, with their ids and virtual
 * times. Where it matters, ClipNotices shows what the output itself did: when it started, which
 * path it played and how many milliseconds it played before ending or stopping.
 */
#include <filesystem>

#include "SoundPlayerFixture.h"

using namespace platform;
using namespace testsupport;

namespace {

using SoundPlayerTest = SoundPlayerFixture;

TEST_F(SoundPlayerTest, AClipEndsOnceWithItsOwnIdWhenItsLengthHasPassed)
{
    // Constructed before the play so the start notice is caught.
    ClipNotices notices;
    const std::u16string clip = MakeClip("sentence.wav", 2500);
    const int playId = NextPlayId();
    ASSERT_EQ(PlaySoundFile(clip.c_str(), &user, playId), 0);
    EXPECT_FALSE(user.soundIdle);

    // Pumping 2499 and then 1 pins the end at exactly 2500 ms, neither early nor late.
    PumpMessagesFor(2499);
    EXPECT_TRUE(window.ends.empty());
    PumpMessagesFor(1);
    ASSERT_EQ(window.Ids(), std::vector<int>{playId});
    EXPECT_EQ(window.ends[0].atMs, 2500u);
    // Another 10000 ms shows the end is posted only once.
    PumpMessagesFor(10000);
    EXPECT_EQ(window.ends.size(), 1u);

    const auto played = notices.All();
    // One start notice and one end notice, and the playedMs of the end equals the clip's 2500 ms.
    ASSERT_EQ(played.size(), 2u);
    EXPECT_EQ(played[0].notice.kind, ClipOutputNotice::Kind::Started);
    EXPECT_EQ(played[0].notice.path, "sentence.wav");
    EXPECT_EQ(played[0].atMs, 0u);
    EXPECT_EQ(played[1].notice.playedMs, 2500u);
}

TEST_F(SoundPlayerTest, AnMp3IsDecodedIntoTheTemporaryClipAndPlayedForItsLength)
{
    ClipNotices notices;
    const int playId = NextPlayId();
    ASSERT_EQ(PlaySoundFile(Mp3("tone_3s_16k.mp3").c_str(), &user, playId), 0);
    // The MP3 is already decoded when PlaySoundFile returns, since test1.wav exists before any
    // pumping.
    EXPECT_TRUE(std::filesystem::exists(tree.Release() / "test1.wav"));

    PumpMessagesFor(2999);
    EXPECT_TRUE(window.ends.empty());
    PumpMessagesFor(1);
    EXPECT_EQ(window.Ids(), std::vector<int>{playId});
    ASSERT_FALSE(notices.All().empty());
    // The output plays the decoded file, not the MP3.
    EXPECT_EQ(notices.All()[0].notice.path, "./test1.wav");
}

TEST_F(SoundPlayerTest, StopDuringPlayPostsNothingAndReturnsAtOnce)
{
    ClipNotices notices;
    const std::u16string clip = MakeClip("sentence.wav", 2500);
    ASSERT_EQ(PlaySoundFile(clip.c_str(), &user, NextPlayId()), 0);
    PumpMessagesFor(1000);

    StopSound(&user);
    // Virtual time has not moved, so StopSound did not wait on the clock.
    EXPECT_EQ(VirtualNow(), 1000u);
    EXPECT_TRUE(user.soundIdle);
    PumpMessagesFor(10000);
    EXPECT_TRUE(window.ends.empty());
    const auto played = notices.All();
    ASSERT_EQ(played.size(), 2u);
    EXPECT_EQ(played[1].notice.kind, ClipOutputNotice::Kind::Stopped);
    EXPECT_EQ(played[1].notice.playedMs, 1000u); // the output really stopped
}

TEST_F(SoundPlayerTest, StopSoundDropsAnEndThatIsAlreadyQueued)
{
    const std::u16string clip = MakeClip("sentence.wav", 300);
    ASSERT_EQ(PlaySoundFile(clip.c_str(), &user, NextPlayId()), 0);
    // Moving the clock without pumping leaves the end posted but not handled.
    AdvanceVirtualTime(400); // the clip ends; its message waits in the queue
    EXPECT_EQ(CountQueuedMessages(MainWindow, UM_SOUND_END), 1);

    StopSound(&user);
    // StopSound takes the queued UM_SOUND_END out of the queue, so it is never delivered.
    EXPECT_EQ(CountQueuedMessages(MainWindow, UM_SOUND_END), 0);
    PumpMessagesFor(1000);
    EXPECT_TRUE(window.ends.empty());
}

TEST_F(SoundPlayerTest, PlayWhilePlayingIsRefusedAndTheFirstClipKeepsItsId)
{
    const std::u16string first = MakeClip("first.wav", 2500);
    const std::u16string second = MakeClip("second.wav", 700);
    const int firstId = NextPlayId();
    ASSERT_EQ(PlaySoundFile(first.c_str(), &user, firstId), 0);
    PumpMessagesFor(500);
    // Set by hand to show that even a refused call clears it.
    user.soundIdle = true;
    EXPECT_EQ(PlaySoundFile(second.c_str(), &user, NextPlayId()), -1);
    EXPECT_FALSE(user.soundIdle); // cleared whatever the result

    PumpMessagesFor(10000);
    ASSERT_EQ(window.Ids(), std::vector<int>{firstId});
    // The first clip still ends at 2500 ms under its own id, so the refused request did not
    // disturb it.
    EXPECT_EQ(window.ends[0].atMs, 2500u);
}

TEST_F(SoundPlayerTest, ClipsFollowOneAnotherEachWithItsId)
{
    const std::u16string clip = MakeClip("sentence.wav", 200);
    std::vector<int> ids;
    for (int round = 0; round < 5; ++round) {
        ids.push_back(NextPlayId());
        ASSERT_EQ(PlaySoundFile(clip.c_str(), &user, ids.back()), 0);
        // Each 200 ms pump lets the clip end before the next play, so five clips put the last end
        // at 5 × 200 = 1000 ms.
        PumpMessagesFor(200);
    }
    EXPECT_EQ(window.Ids(), ids);
    EXPECT_EQ(window.ends.back().atMs, 1000u);
}

TEST_F(SoundPlayerTest, AClipThatCannotBePlayedEndsAtOnceWithItsId)
{
    WriteWholeFile(tree.Release() / "text.wav", "this is text, not a clip");
    // 3000 copies of one byte under an .mp3 name.
    WriteWholeFile(tree.Release() / "broken.mp3", std::string(3000, '\x5A'));
    // Zero milliseconds gives 16 × 0 = 0 samples.
    MakeClip("empty.wav", 0);
    struct Case {
        const char* name;
        std::u16string path;
    };
    const Case cases[] = {
        {"missing WAV", u"missing.wav"},
        {"WAV that is not a sound", u"text.wav"},
        {"clip of length 0", u"empty.wav"},
        {"missing MP3", u"missing.mp3"},
        {"damaged MP3", u"broken.mp3"},
    };
    for (const Case& item : cases) {
        SCOPED_TRACE(item.name);
        // A good clip first, so a damaged one could replay what it left.
        const int earlierId = NextPlayId();
        ASSERT_EQ(PlaySoundFile(Mp3("tone_3s_16k.mp3").c_str(), &user, earlierId), 0);
        // Lets the 3-second MP3 end before the ends are cleared.
        PumpMessagesFor(3000);
        window.ends.clear();

        const int playId = NextPlayId();
        const std::uint64_t start = VirtualNow();
        ASSERT_EQ(PlaySoundFile(item.path.c_str(), &user, playId), 0);
        // A zero-length pump and then a plain pump deliver an end that was posted without any time
        // passing.
        PumpMessagesFor(0);
        PumpPendingMessages();
        ASSERT_EQ(window.Ids(), std::vector<int>{playId});
        // The end carries the request's own time, so no playing time passed.
        EXPECT_EQ(window.ends[0].atMs, start);
    }
}

TEST_F(SoundPlayerTest, RefusedRequestsAreNeverReported)
{
    // A null path, a name that is not a sound and a null path to SoundPlayerPlay are each refused
    // with -1.
    EXPECT_EQ(PlaySoundFile(nullptr, &user, NextPlayId()), -1);
    EXPECT_EQ(PlaySoundFile(u"lesson.txt", &user, NextPlayId()), -1);
    EXPECT_EQ(SoundPlayerPlay(nullptr, NextPlayId()), -1);
    SoundPlayerClose();
    const std::u16string clip = MakeClip("sentence.wav", 100);
    // A closed player refuses to play.
    EXPECT_EQ(PlaySoundFile(clip.c_str(), &user, NextPlayId()), -1);
    PumpMessagesFor(1000);
    EXPECT_TRUE(window.ends.empty());
    // Initialised again so that TearDown finds a running player.
    ASSERT_EQ(SoundPlayerInit(), 0);
}

TEST_F(SoundPlayerTest, StopWithNothingPlayingReturnsAtOnceAndInitTwiceIsRefused)
{
    // The fixture already initialised the player, so a second init returns -1.
    EXPECT_EQ(SoundPlayerInit(), -1);
    SoundPlayerStop();
    StopSound(&user);
    // Time is still 0, so neither stop waited.
    EXPECT_EQ(VirtualNow(), 0u);
    EXPECT_TRUE(user.soundIdle);
}

TEST_F(SoundPlayerTest, CloseWhilePlayingStopsTheClipAndEndsTheWorker)
{
    ClipNotices notices;
    const std::u16string clip = MakeClip("sentence.wav", 2500);
    ASSERT_EQ(PlaySoundFile(clip.c_str(), &user, NextPlayId()), 0);
    PumpMessagesFor(700);

    SoundPlayerClose();
    // Close returns without virtual time passing.
    EXPECT_EQ(VirtualNow(), 700u);
    PumpMessagesFor(10000);
    EXPECT_TRUE(window.ends.empty());
    const auto played = notices.All();
    ASSERT_EQ(played.size(), 2u);
    // The output stopped at 700 ms, where the clock stood.
    EXPECT_EQ(played[1].notice.playedMs, 700u);

    // A player closed and initialised again works as new.
    ASSERT_EQ(SoundPlayerInit(), 0);
    const int playId = NextPlayId();
    ASSERT_EQ(PlaySoundFile(clip.c_str(), &user, playId), 0);
    PumpMessagesFor(2500);
    EXPECT_EQ(window.Ids(), std::vector<int>{playId});
}

} // namespace

namespace {

TEST(SoundPlayerExitTest, AProgramThatEndsWithoutClosingThePlayerStillEnds)
{
    // The threadsafe style runs the death test in a freshly started copy of the test binary, which
    // suits a process that has other threads.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The child starts a 60-second clip (16000 × 60 samples at 16 kHz) and calls exit with the
    // player still open; exit code 0 shows exit went ahead.
    EXPECT_EXIT(
        {
            testsupport::InstallationTree tree;
            platform::InitializeMessageQueue();
            testsupport::WritePcmWave(tree.Release() / "long.wav", testsupport::CountingSound(16000, 16000 * 60));
            SoundPlayerInit();
            SoundPlayerPlay("long.wav", 1);
            std::exit(0);
        },
        ::testing::ExitedWithCode(0), "");
}

} // namespace
