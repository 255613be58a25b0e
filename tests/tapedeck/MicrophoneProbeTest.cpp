/*
 * Tests _IsMicAvailability under two fixtures. With virtual audio the answer follows the Input and
 * InputFile settings and stays 1 while a capture device is open and running. Under SDL2 it depends
 * on whether the named audio driver offers a capture device.
 */
#include "AudioFixtures.h"
#include "Tapedeck.h"

using namespace platform;
using namespace testsupport;

namespace {

class MicrophoneProbeTest : public VirtualAudioTest {};

TEST_F(MicrophoneProbeTest, AnswersFromTheConfiguredMicrophone)
{
    struct Case {
        const char* name;
        const char* input;
        const char* file;
        int expected;
    };
    WritePcmWave(tree.Release() / "speech.wav", CountingSound(16000, 1600));
    // With Input set to device, InputFile is empty and the answer is 0; with Input set to file,
    // the answer depends on whether the named file exists.
    const Case cases[] = {
        {"file", "file", "speech.wav", 1},
        {"none", "none", "speech.wav", 0},
        {"headless has no capture device", "device", "", 0},
        {"missing file", "file", "missing.wav", 0},
    };
    for (const Case& item : cases) {
        SCOPED_TRACE(item.name);
        SetAudio("Input", item.input);
        SetAudio("InputFile", item.file);
        EXPECT_EQ(_IsMicAvailability(), item.expected);
    }
}

// The capture library keeps the microphone open and capturing for the whole
// run; the probe must still answer yes, and must not disturb it.
TEST_F(MicrophoneProbeTest, AnswersYesWhileCaptureHoldsTheMicrophone)
{
    UseMicrophoneFile(CountingSound(16000, 16000));
    CaptureLog capture;
    capture.giveBuffersBack = true;
    HWAVEIN device = nullptr;
    ASSERT_EQ(WaveInOpen(&device, WAVE_DEFAULT_DEVICE, kMicrophoneFormat, &CaptureLog::Callback, &capture),
              WaveResult::Ok);
    CaptureBuffers buffers(4, 320);
    buffers.PrepareAndAdd(device);
    ASSERT_EQ(WaveInStart(device), WaveResult::Ok);

    // Each probe runs while capture is active, 20 ms of virtual time apart.
    for (int call = 0; call < 5; ++call) {
        AdvanceVirtualTime(20);
        EXPECT_EQ(_IsMicAvailability(), 1);
    }
    AdvanceVirtualTime(20);
    capture.giveBuffersBack = false;
    const auto samples = capture.AllSamples();
    // After 6 × 20 = 120 ms at 16000 Hz there must be exactly 1920 samples. Because the counting
    // sound starts at 1, the last one is 1920, which shows the probes neither dropped nor repeated
    // any capture.
    ASSERT_EQ(samples.size(), 1920u);
    EXPECT_EQ(samples.back(), 1920);

    // The device is reset before its buffers are unprepared, and closed last.
    ASSERT_EQ(WaveInReset(device), WaveResult::Ok);
    buffers.Unprepare(device);
    ASSERT_EQ(WaveInClose(device), WaveResult::Ok);
}

using Sdl2MicrophoneProbeTest = Sdl2AudioTest;

TEST_F(Sdl2MicrophoneProbeTest, WithoutASoundCardAnswersNo)
{
    // An unknown driver offers no capture device, so the answer is 0.
    StartSdl("no-such-audio-driver");
    EXPECT_EQ(_IsMicAvailability(), 0);
}

TEST_F(Sdl2MicrophoneProbeTest, AnswersYesForACaptureDeviceAlsoWhileItIsHeld)
{
    StartSdl("dummy");
    EXPECT_EQ(_IsMicAvailability(), 1);
    HWAVEIN device = nullptr;
    // Opened without a callback; the probe must still answer 1 after the device is held and
    // started.
    ASSERT_EQ(WaveInOpen(&device, WAVE_DEFAULT_DEVICE, kMicrophoneFormat, nullptr, nullptr), WaveResult::Ok);
    ASSERT_EQ(WaveInStart(device), WaveResult::Ok);
    EXPECT_EQ(_IsMicAvailability(), 1);
    ASSERT_EQ(WaveInClose(device), WaveResult::Ok);
}

} // namespace
