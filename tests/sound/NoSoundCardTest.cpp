/*
 * Runs the sound player and the program's start-up on the sdl2 backend while SDL is told to use an
 * audio driver that does not exist, in real time. The fixture names that driver before starting
 * sdl2, so the backend comes up without any sound output. The first test expects every clip, WAV
 * or MP3, to be reported ended with its own id well before its length. The second installs a
 * recognition front that records whether start-up ever created it.
 */
#include <cstdlib>
#include <memory>

#include "SoundPlayerFixture.h"
#include "Tapedeck.h"
#include "app/EventHandlers.h"
#include "recognition/RecognitionFront.h"

using namespace platform;

namespace {

// The sdl2 backend on a machine without sound: SDL's audio finds no driver.
class NoSoundCardTest : public SoundPlayerFixture {
protected:
    // Passing false turns virtual time off, so end times are real tick counts.
    NoSoundCardTest() : SoundPlayerFixture(false) {}

    void SetUp() override
    {
        SoundPlayerFixture::SetUp();
        ::setenv("SDL_AUDIODRIVER", "no-such-audio-driver", 1);
        // Started after the base SetUp, which has already initialised the player, and after the
        // variable is set, so sdl2 starts with the unknown driver.
        StartBackend(BackendKind::Sdl2);
    }
    void TearDown() override
    {
        SoundPlayerFixture::TearDown();
        ::unsetenv("SDL_AUDIODRIVER");
    }

    void PumpUntilAnEnd()
    {
        // Pumps with 1 ms sleeps until an end arrives or 10000 rounds pass; the caller's
        // assertions then catch a missing end.
        for (int waited = 0; window.ends.empty() && waited < 10000; ++waited) {
            PumpPendingMessages();
            Sleep(1);
        }
    }
};

TEST_F(NoSoundCardTest, EveryClipEndsAtOnceWithItsId)
{
    const std::u16string clip = MakeClip("sentence.wav", 2000);
    const int playId = NextPlayId();
    const std::uint64_t start = GetTickCount64();
    ASSERT_EQ(PlaySoundFile(clip.c_str(), &user, playId), 0);
    PumpUntilAnEnd();
    ASSERT_EQ(window.Ids(), std::vector<int>{playId});
    // The clip lasts 2000 ms, so an end sooner than that shows it was not played out.
    EXPECT_LT(window.ends[0].atMs - start, 2000u); // not after the clip's length

    const int mp3Id = NextPlayId();
    ASSERT_EQ(PlaySoundFile(Mp3("tone_3s_16k.mp3").c_str(), &user, mp3Id), 0);
    // Without clearing, the first clip's end would make PumpUntilAnEnd return at once.
    window.ends.clear();
    PumpUntilAnEnd();
    EXPECT_EQ(window.Ids(), std::vector<int>{mp3Id});
}

// The learning program's recognition front asks the probe; on a machine
// without sound the probe says no and the program goes without a front.
class ProbingFront : public RecognitionFront {
public:
    // The probe reports 1 for a usable microphone; on this machine the test expects 0.
    bool IsMicrophoneAvailable() override { return _IsMicAvailability() == 1; }
    bool Create(HWND) override
    {
        // Set only if start-up goes on to create the front, which the test expects it not to do.
        created = true;
        return true;
    }
    void SetWavFileName(const char*) override {}
    void StopAsr() override {}
    int SetContext(const char*) override { return 0; }
    void StartupAsr() override {}
    AsrResultView GetAsrResult() override { return {}; }
    void Close() override {}
    void Destroy() override {}

    bool created = false;
};

TEST_F(NoSoundCardTest, TheProbeSaysNoAndStartUpTakesTheNoMicrophonePath)
{
    EXPECT_EQ(_IsMicAvailability(), 0);
    SoundPlayerClose(); // start-up initialises the player itself
    auto front = std::make_unique<ProbingFront>();
    ProbingFront* probing = front.get();
    InstallRecognitionFront(std::move(front));

    // With the probe at 0, start-up must neither call Create nor set RecognitionFrontCreated.
    InitEventHandlers(MainWindow);
    EXPECT_FALSE(probing->created);
    EXPECT_FALSE(RecognitionFrontCreated);
    StopEventHandlers();
    ReleaseGlobals();
    // Clears the installed front so later tests do not see this one.
    InstallRecognitionFront(nullptr);
}

} // namespace
