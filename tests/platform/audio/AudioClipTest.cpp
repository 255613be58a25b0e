/*
 * Tests AudioClip on two outputs. One is the headless output on the virtual clock, where playing
 * takes only time. The other is SDL2 with either a nonexistent driver or a dummy driver. NoticeLog
 * subscribes to the output's notices for its lifetime and stamps each one with the tick count, so
 * tests can check the Started and Stopped notices, their times and the played lengths. Other tests
 * check the errors Open reports and that paths pass through the installation's directory mapping.
 */
#include <atomic>
#include <mutex>

#include "AudioFixtures.h"
#include "platform/AudioClip.h"
#include "platform/Sync.h"

using namespace platform;
using namespace testsupport;

namespace {

// Collects the output's notices.
struct NoticeLog {
    NoticeLog()
    {
        // The observer takes the mutex, so the test thread can read the log while notices arrive;
        // arrived is set once for each notice.
        ObserveClipOutput([this](const ClipOutputNotice& notice) {
            std::lock_guard lock(mutex);
            notices.push_back({notice, GetTickCount64()});
            arrived.Set();
        });
    }
    // Removes the observer before the log's members go.
    ~NoticeLog() { ObserveClipOutput({}); }

    struct Entry {
        ClipOutputNotice notice;
        std::uint64_t atMs;
    };
    std::vector<Entry> Notices()
    {
        std::lock_guard lock(mutex);
        // Returns a copy made under the lock.
        return notices;
    }

    std::mutex mutex;
    std::vector<Entry> notices;
    Event arrived{false, false};
};

using HeadlessClipTest = VirtualAudioTest;

TEST_F(HeadlessClipTest, PlaysSilentlyForItsLengthOnTheVirtualClock)
{
    // 40000 samples at 16000 a second give the 2500 ms checked below.
    WritePcmWave(tree.Release() / "clip.wav", CountingSound(16000, 16000 * 2 + 8000));
    NoticeLog log;
    AudioClip clip;
    ASSERT_EQ(clip.Open("clip.wav"), ClipResult::Ok);
    EXPECT_EQ(clip.LengthMs(), 2500u);

    // Play starts at virtual time 100 and stops after 900 ms. Playing again resumes at 900, and
    // the further 4000 ms would reach 4900, so the last Stopped notice is capped at the 2500 ms
    // length.
    AdvanceVirtualTime(100);
    ASSERT_EQ(clip.Play(), ClipResult::Ok);
    AdvanceVirtualTime(900);
    clip.Stop();
    AdvanceVirtualTime(5000);
    ASSERT_EQ(clip.Play(), ClipResult::Ok); // goes on where it stood
    AdvanceVirtualTime(4000);
    clip.Close();

    const auto notices = log.Notices();
    ASSERT_EQ(notices.size(), 3u);
    EXPECT_EQ(notices[0].notice.kind, ClipOutputNotice::Kind::Started);
    EXPECT_EQ(notices[0].atMs, 100u);
    EXPECT_EQ(notices[0].notice.path, "clip.wav");
    EXPECT_EQ(notices[1].notice.kind, ClipOutputNotice::Kind::Stopped);
    EXPECT_EQ(notices[1].notice.playedMs, 900u);
    EXPECT_EQ(notices[2].notice.kind, ClipOutputNotice::Kind::Stopped);
    EXPECT_EQ(notices[2].notice.playedMs, 2500u); // never more than its length
    EXPECT_FALSE(clip.IsOpen());
}

TEST_F(HeadlessClipTest, OpenReportsWhyAClipCannotPlay)
{
    WriteWholeFile(tree.Release() / "text.wav", "not a sound at all, just some text");
    AudioClip clip;
    EXPECT_EQ(clip.Open("missing.wav"), ClipResult::NotFound);
    EXPECT_EQ(clip.Open("text.wav"), ClipResult::BadFormat);
    EXPECT_FALSE(clip.IsOpen());
    EXPECT_EQ(clip.LengthMs(), 0u);
    EXPECT_EQ(clip.Play(), ClipResult::NotOpen);
    clip.Stop(); // harmless
}

TEST_F(HeadlessClipTest, PathsGoThroughTheInstallationMapping)
{
    std::filesystem::create_directories(tree.Data() / "sounds");
    // 1600 samples at 16000 a second is 100 ms.
    WritePcmWave(tree.Data() / "sounds" / "ding.wav", CountingSound(16000, 1600));
    AudioClip clip;
    // The relative path with backslashes is resolved to the file written under tree.Data().
    EXPECT_EQ(clip.Open("..\\data\\sounds\\ding.wav"), ClipResult::Ok);
    EXPECT_EQ(clip.LengthMs(), 100u);
}

using Sdl2ClipTest = Sdl2AudioTest;

TEST_F(Sdl2ClipTest, WithoutASoundCardOpeningFailsCleanly)
{
    // With an unknown driver there is no output. Open on a real file says NoDevice, while a
    // missing file is still reported as NotFound.
    StartSdl("no-such-audio-driver");
    WritePcmWave(tree.Release() / "clip.wav", CountingSound(16000, 1600));
    AudioClip clip;
    EXPECT_EQ(clip.Open("clip.wav"), ClipResult::NoDevice);
    EXPECT_FALSE(clip.IsOpen());
    EXPECT_EQ(clip.Play(), ClipResult::NotOpen);
    EXPECT_EQ(clip.Open("missing.wav"), ClipResult::NotFound);
}

TEST_F(Sdl2ClipTest, OnAnOutputTheClipsSamplesAreTakenOncePlaying)
{
    StartSdl("dummy");
    WritePcmWave(tree.Release() / "clip.wav", CountingSound(16000, 16000));
    NoticeLog log;
    AudioClip clip;
    ASSERT_EQ(clip.Open("clip.wav"), ClipResult::Ok);
    EXPECT_EQ(clip.LengthMs(), 1000u);
    EXPECT_TRUE(log.Notices().empty()); // stopped at its start until played

    ASSERT_EQ(clip.Play(), ClipResult::Ok);
    // Waits up to ten seconds of real time for the Started notice before closing.
    ASSERT_EQ(log.arrived.Wait(10000), WaitResult::Signalled);
    clip.Close();

    const auto notices = log.Notices();
    ASSERT_EQ(notices.size(), 2u);
    EXPECT_EQ(notices[0].notice.kind, ClipOutputNotice::Kind::Started);
    EXPECT_EQ(notices[1].notice.kind, ClipOutputNotice::Kind::Stopped);
    // However long the dummy output ran, playedMs stays within the one-second length.
    EXPECT_LE(notices[1].notice.playedMs, 1000u);
}

} // namespace
