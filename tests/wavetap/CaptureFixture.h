#pragma once

#include <vector>

#include "AudioFixtures.h"
#include "CaptureInstance.h"
#include "Wavetap.h"

// Capture from the headless backend's file microphone, in virtual time: the
// microphone hears samples that count up from 1, so a test can tell which
// stretch a frame holds.
class CaptureFixture : public VirtualAudioTest {
protected:
    void TearDown() override
    {
        if (handle != nullptr) {
            audioin_Stop(handle);
            EXPECT_EQ(audioin_Close(&handle), AUDIOIN_OK);
        }
        VirtualAudioTest::TearDown();
    }

    void Open(int buffers = 60, int samplesPerBuffer = 320)
    {
        UseMicrophoneFile(testsupport::CountingSound(16000, 16000 * 20));
        ASSERT_EQ(audioin_OpenEx(-1, 16000, buffers, samplesPerBuffer, &handle), AUDIOIN_OK);
        ASSERT_NE(handle, nullptr);
    }

    // Takes a frame, checks it, and gives it back; its first sample.
    short ReadFrame(int expectedSamples = 320)
    {
        int count = 0;
        short* frame = nullptr;
        int status[2] = {0, 0};
        EXPECT_EQ(audioin_GetFrame(handle, &count, &frame, status), AUDIOIN_OK);
        EXPECT_EQ(count, expectedSamples);
        if (frame == nullptr) {
            return 0;
        }
        const short first = frame[0];
        EXPECT_EQ(audioin_ReturnFrame(handle, frame), AUDIOIN_OK);
        return first;
    }

    static void NoteStatus(void* user, int status) { static_cast<std::vector<int>*>(user)->push_back(status); }

    AUDIOIN_HANDLE handle = nullptr;
};
