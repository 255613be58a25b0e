/*
 * Tests the capture handle through CaptureFixture, whose file microphone produces the samples 1,
 * 2, 3 and so on. A frame's first sample therefore shows where it sits: with 320-sample frames,
 * frame k starts at 320k + 1. The tests cover how frames are handed out and returned, which
 * samples are kept as speech data, the read mode, fill-level callbacks, recovery after an overrun,
 * repeated starts and stops, handle checks, error texts, the interface table and the exit when no
 * device exists. Time is virtual, and at 16000 Hz each 320-sample buffer fills in 20 ms.
 */
#include <unistd.h>

#include <algorithm>
#include <cstring>

#include "CaptureFixture.h"

// Three frames read give 1, 321 and 641. Nothing is kept while capture runs. After Stop the kept
// speech is those 960 samples in order, and length counts bytes: 3 * 320 * 2 = 1920.
TEST_F(CaptureFixture, FramesArriveInOrderAndAreKeptForTheRecording)
{
    Open();
    ASSERT_EQ(audioin_Start(handle), AUDIOIN_OK);
    EXPECT_EQ(ReadFrame(), 1);
    EXPECT_EQ(ReadFrame(), 321);
    EXPECT_EQ(ReadFrame(), 641);
    int length = -1;
    EXPECT_EQ(audioin_GetSpeechData(&length), nullptr); // capture still runs
    EXPECT_EQ(length, 0);

    ASSERT_EQ(audioin_Stop(handle), AUDIOIN_OK);
    const short* speech = audioin_GetSpeechData(&length);
    ASSERT_NE(speech, nullptr);
    ASSERT_EQ(length, 3 * 320 * 2);
    for (int index = 0; index < 3 * 320; ++index) {
        ASSERT_EQ(speech[index], index + 1);
    }
    // With no length pointer the call gives no data.
    EXPECT_EQ(audioin_GetSpeechData(nullptr), nullptr);

    ASSERT_EQ(audioin_Start(handle), AUDIOIN_OK); // a new start discards it
    EXPECT_EQ(audioin_GetSpeechData(&length), nullptr);
    EXPECT_EQ(ReadFrame(), 1); // and the microphone starts afresh
}

// 200 ms fills ten buffers, but only frames that are read are kept, so nothing is kept here.
TEST_F(CaptureFixture, NoSpeechIsKeptWhenNoFrameWasRead)
{
    Open();
    ASSERT_EQ(audioin_Start(handle), AUDIOIN_OK);
    platform::AdvanceVirtualTime(200);
    ASSERT_EQ(audioin_Stop(handle), AUDIOIN_OK);
    int length = -1;
    EXPECT_EQ(audioin_GetSpeechData(&length), nullptr);
    EXPECT_EQ(length, 0);
}

// One frame may be held at a time. A second GetFrame is refused and leaves its pointer null.
// Returning a pointer that is not the held frame, or returning the same frame twice, is refused
// too. After Stop, returning the held frame succeeds with nothing to do, and GetFrame is refused.
TEST_F(CaptureFixture, FramesMustBeReturnedOneAtATime)
{
    Open();
    ASSERT_EQ(audioin_Start(handle), AUDIOIN_OK);
    int count = 0;
    short* frame = nullptr;
    int status[2] = {0, 0};
    ASSERT_EQ(audioin_GetFrame(handle, &count, &frame, status), AUDIOIN_OK);
    short* second = nullptr;
    EXPECT_EQ(audioin_GetFrame(handle, &count, &second, status), AUDIOIN_ERROR_STATE);
    EXPECT_EQ(second, nullptr);
    short other[4] = {};
    EXPECT_EQ(audioin_ReturnFrame(handle, other), AUDIOIN_ERROR_STATE);
    EXPECT_EQ(audioin_ReturnFrame(handle, frame), AUDIOIN_OK);
    EXPECT_EQ(audioin_ReturnFrame(handle, frame), AUDIOIN_ERROR_STATE); // no longer held

    ASSERT_EQ(audioin_GetFrame(handle, &count, &frame, status), AUDIOIN_OK);
    ASSERT_EQ(audioin_Stop(handle), AUDIOIN_OK);
    EXPECT_EQ(audioin_ReturnFrame(handle, frame), AUDIOIN_OK); // after a stop: nothing to do
    EXPECT_EQ(audioin_GetFrame(handle, &count, &frame, status), AUDIOIN_ERROR_STATE);
}

// A refused Close leaves the handle unchanged and capture going. Once capture is stopped, Close
// succeeds and nulls the caller's handle.
TEST_F(CaptureFixture, CloseWhileCapturingIsRefused)
{
    Open();
    ASSERT_EQ(audioin_Start(handle), AUDIOIN_OK);
    EXPECT_EQ(audioin_Close(&handle), AUDIOIN_ERROR_STATE);
    EXPECT_NE(handle, nullptr);
    EXPECT_EQ(ReadFrame(), 1); // still open and capturing
    ASSERT_EQ(audioin_Stop(handle), AUDIOIN_OK);
    EXPECT_EQ(audioin_Close(&handle), AUDIOIN_OK);
    EXPECT_EQ(handle, nullptr);
}

// The first GetSamples puts the handle in sample mode. 500 samples span buffers 1 and 2, and the
// next read continues at 501. GetFrame is then refused. Samples read this way are not kept as
// speech. A new Start resets the mode, so frame reads work again from sample 1.
TEST_F(CaptureFixture, TheFirstReadFixesTheReadModeUntilTheNextStart)
{
    Open();
    ASSERT_EQ(audioin_Start(handle), AUDIOIN_OK);
    std::vector<short> samples(500);
    unsigned int count = 500;
    int status[2] = {0, 0};
    ASSERT_EQ(audioin_GetSamples(handle, &count, samples.data(), status), AUDIOIN_OK);
    EXPECT_EQ(count, 500u);
    EXPECT_EQ(samples[0], 1);
    EXPECT_EQ(samples[499], 500);
    count = 200;
    ASSERT_EQ(audioin_GetSamples(handle, &count, samples.data(), status), AUDIOIN_OK);
    EXPECT_EQ(samples[0], 501); // across buffer boundaries
    int frameCount = 0;
    short* frame = nullptr;
    EXPECT_EQ(audioin_GetFrame(handle, &frameCount, &frame, status), AUDIOIN_ERROR_STATE);

    ASSERT_EQ(audioin_Stop(handle), AUDIOIN_OK);
    int length = 0;
    EXPECT_EQ(audioin_GetSpeechData(&length), nullptr); // samples are not kept
    ASSERT_EQ(audioin_Start(handle), AUDIOIN_OK);
    EXPECT_EQ(ReadFrame(), 1);
}

// With 60 buffers of 20 ms, three quarters is 45 buffers. At 885 ms only 44 are full and nothing
// is reported. 20 ms later the 45th reports three quarters once, and after 300 ms more the 60th
// reports an overrun once.
TEST_F(CaptureFixture, TheFillLevelIsReportedAtThreeQuartersAndAtOverrun)
{
    Open();
    std::vector<int> statuses;
    ASSERT_EQ(audioin_SetStatusCallback(handle, NoteStatus, &statuses), AUDIOIN_OK);
    ASSERT_EQ(audioin_Start(handle), AUDIOIN_OK);
    platform::AdvanceVirtualTime(44 * 20 + 5); // 44 buffers filled
    EXPECT_EQ(std::count(statuses.begin(), statuses.end(), AUDIOIN_STATUS_THREE_QUARTERS), 0);
    platform::AdvanceVirtualTime(20); // the 45th
    EXPECT_EQ(std::count(statuses.begin(), statuses.end(), AUDIOIN_STATUS_THREE_QUARTERS), 1);
    EXPECT_EQ(std::count(statuses.begin(), statuses.end(), AUDIOIN_STATUS_OVERRUN), 0);
    platform::AdvanceVirtualTime(15 * 20); // the 60th
    EXPECT_EQ(std::count(statuses.begin(), statuses.end(), AUDIOIN_STATUS_OVERRUN), 1);
    // Clears the callback before the local statuses vector that it writes into goes out of scope.
    audioin_SetStatusCallback(handle, nullptr, nullptr);
}

// 3000 ms is 150 buffer periods, so all 60 buffers are full. Each returned frame goes back to the
// device and is refilled within the 25 ms step. After the 60 stored frames, GetFrame reports
// ERROR_OVERRUN with status[0] set to FLUSHED.
TEST_F(CaptureFixture, CaptureGoesOnAfterAnOverrun)
{
    Open();
    ASSERT_EQ(audioin_Start(handle), AUDIOIN_OK);
    platform::AdvanceVirtualTime(3000); // every buffer filled long ago
    int count = 0;
    short* frame = nullptr;
    int status[2] = {0, 0};
    int frames = 0;
    int answer = AUDIOIN_OK;
    while ((answer = audioin_GetFrame(handle, &count, &frame, status)) == AUDIOIN_OK) {
        ++frames;
        ASSERT_EQ(audioin_ReturnFrame(handle, frame), AUDIOIN_OK);
        platform::AdvanceVirtualTime(25); // the device fills it again during the overrun
    }
    EXPECT_EQ(answer, AUDIOIN_ERROR_OVERRUN);
    EXPECT_EQ(status[0], AUDIOIN_STATUS_FLUSHED);
    EXPECT_EQ(frames, 60);
    // The buffers returned during the overrun went back to the device:
    // capture goes on instead of starving.
    for (int more = 0; more < 100; ++more) {
        ASSERT_EQ(audioin_GetFrame(handle, &count, &frame, status), AUDIOIN_OK) << more;
        ASSERT_EQ(audioin_ReturnFrame(handle, frame), AUDIOIN_OK);
    }
}

// A second Start while capturing takes back the first start's buffers. Every one of the next 150
// frames lies inside the current bufferMemory, and there are still exactly 60 headers.
TEST_F(CaptureFixture, AStartWhileCapturingTakesTheEarlierBuffersBack)
{
    Open();
    ASSERT_EQ(audioin_Start(handle), AUDIOIN_OK);
    EXPECT_EQ(ReadFrame(), 1);
    ASSERT_EQ(audioin_Start(handle), AUDIOIN_OK);
    for (int frames = 0; frames < 150; ++frames) {
        int count = 0;
        short* frame = nullptr;
        int status[2] = {0, 0};
        ASSERT_EQ(audioin_GetFrame(handle, &count, &frame, status), AUDIOIN_OK);
        const auto* bytes = reinterpret_cast<const std::byte*>(frame);
        ASSERT_GE(bytes, handle->bufferMemory.data()) << "a frame from an earlier buffer set";
        ASSERT_LT(bytes, handle->bufferMemory.data() + handle->bufferMemory.size());
        ASSERT_EQ(audioin_ReturnFrame(handle, frame), AUDIOIN_OK);
    }
    EXPECT_EQ(static_cast<int>(handle->headers.size()), 60);
}

// Stop without a start succeeds. A second Stop finds the headers already empty. The frame read
// before the stop remains as speech data until the next Start, and a double Start still gives a
// microphone that begins at 1.
TEST_F(CaptureFixture, StopAndStartInAnyOrderAreSafe)
{
    Open();
    EXPECT_EQ(audioin_Stop(handle), AUDIOIN_OK); // never started
    ASSERT_EQ(audioin_Start(handle), AUDIOIN_OK);
    ReadFrame();
    EXPECT_EQ(audioin_Stop(handle), AUDIOIN_OK);
    EXPECT_EQ(audioin_Stop(handle), AUDIOIN_OK); // stopped twice frees nothing twice
    EXPECT_TRUE(handle->headers.empty());
    int length = 0;
    EXPECT_NE(audioin_GetSpeechData(&length), nullptr);
    ASSERT_EQ(audioin_Start(handle), AUDIOIN_OK);
    ASSERT_EQ(audioin_Start(handle), AUDIOIN_OK);
    EXPECT_EQ(ReadFrame(), 1);
}

// audioin_Open fills in 50 buffers of 2200 bytes each, which is 1100 two-byte samples per frame.
TEST_F(CaptureFixture, OpenGivesFiftyBuffersOf1100Samples)
{
    UseMicrophoneFile(testsupport::CountingSound(16000, 16000 * 5));
    ASSERT_EQ(audioin_Open(-1, 16000, &handle), AUDIOIN_OK);
    EXPECT_EQ(handle->bufferCount, 50);
    EXPECT_EQ(handle->bufferSize, 2200);
    ASSERT_EQ(audioin_Start(handle), AUDIOIN_OK);
    EXPECT_EQ(ReadFrame(1100), 1);
}

// For every call, a null handle gives ERROR_NULL_POINTER and a pointer that is not an opened
// handle gives ERROR_INVALID_ARGUMENT. Close on a null address of a handle is a null-pointer
// error.
TEST_F(CaptureFixture, HandlesAreChecked)
{
    Open();
    int dummy = 0;
    short* frame = nullptr;
    int status[2] = {0, 0};
    auto* bogus = reinterpret_cast<AUDIOIN_HANDLE>(&dummy);
    for (AUDIOIN_HANDLE wrong : {static_cast<AUDIOIN_HANDLE>(nullptr), bogus}) {
        const int expected = wrong == nullptr ? AUDIOIN_ERROR_NULL_POINTER : AUDIOIN_ERROR_INVALID_ARGUMENT;
        EXPECT_EQ(audioin_Start(wrong), expected);
        EXPECT_EQ(audioin_Stop(wrong), expected);
        EXPECT_EQ(audioin_GetFrame(wrong, &dummy, &frame, status), expected);
        EXPECT_EQ(audioin_ReturnFrame(wrong, frame), expected);
        EXPECT_EQ(audioin_GetVolume(wrong, &dummy), expected);
        EXPECT_EQ(audioin_SetStatusCallback(wrong, nullptr, nullptr), expected);
        AUDIOIN_HANDLE copy = wrong;
        EXPECT_EQ(audioin_Close(&copy), expected);
    }
    EXPECT_EQ(audioin_Close(nullptr), AUDIOIN_ERROR_NULL_POINTER);
}

// Each known code maps to a fixed text, and any other code, such as 42, gives "Unknown error".
// GetVersion writes a fixed value and refuses a null pointer.
TEST(WavetapTexts, EachCodeHasItsText)
{
    EXPECT_STREQ(audioin_ErrorGetString(0), "Success.");
    EXPECT_STREQ(audioin_ErrorGetString(1009), "Overrun detected in audio-in. The buffer has been flushed by now.");
    EXPECT_STREQ(audioin_ErrorGetString(1014),
                 "Error while creating internal audio-in events for syncronization.");
    EXPECT_STREQ(audioin_ErrorGetString(1018),
                 "The audio-in component can not stop the aquisition of audio from the audion input channel.");
    EXPECT_STREQ(audioin_ErrorGetString(42), "Unknown error");
    int version = 0;
    EXPECT_EQ(audioin_GetVersion(&version), AUDIOIN_OK);
    EXPECT_EQ(version, 0x4000000);
    EXPECT_EQ(audioin_GetVersion(nullptr), AUDIOIN_ERROR_NULL_POINTER);
}

// The borrowed table is called with the same handle. Before Start, getFrame succeeds with a null
// frame and 0 bytes, and returning null is accepted. After Start a frame is 640 bytes (320
// samples). Once 100 ms have passed, hasFrame reports 1, but it rejects a null output pointer.
TEST_F(CaptureFixture, TheInterfaceTableWrapsTheFunctions)
{
    Open();
    AudioInInterface* table = nullptr;
    AUDIOIN_HANDLE instance = nullptr;
    ASSERT_EQ(audioin_BorrowInterface(handle, &table, &instance), AUDIOIN_OK);
    ASSERT_EQ(instance, handle);
    void* frame = reinterpret_cast<void*>(1);
    int bytes = -1;
    EXPECT_EQ(table->getFrame(instance, &frame, &bytes), AUDIOIN_OK); // stopped: nothing
    EXPECT_EQ(frame, nullptr);
    EXPECT_EQ(bytes, 0);
    EXPECT_EQ(table->hasFrame(instance, nullptr), AUDIOIN_ERROR_INVALID_ARGUMENT);
    EXPECT_EQ(table->returnFrame(instance, nullptr), AUDIOIN_OK);
    ASSERT_EQ(table->start(instance), AUDIOIN_OK);
    ASSERT_EQ(table->getFrame(instance, &frame, &bytes), AUDIOIN_OK);
    EXPECT_EQ(bytes, 640);
    EXPECT_EQ(static_cast<short*>(frame)[0], 1);
    EXPECT_EQ(table->returnFrame(instance, frame), AUDIOIN_OK);
    platform::AdvanceVirtualTime(100);
    int hasFrame = -1;
    EXPECT_EQ(table->hasFrame(instance, &hasFrame), AUDIOIN_OK);
    EXPECT_EQ(hasFrame, 1);
    EXPECT_EQ(table->stop(instance), AUDIOIN_OK);
}

// With no input device, opening ends the process with code 1. dup2 sends standard output to
// standard error, which EXPECT_EXIT matches against the message-box text.
TEST_F(CaptureFixture, ADeviceThatCannotBeOpenedEndsTheProcessWithAFailureCode)
{
    SetAudio("Input", "none");
    EXPECT_EXIT(
        {
            ::dup2(STDERR_FILENO, STDOUT_FILENO);
            AUDIOIN_HANDLE none = nullptr;
            audioin_OpenEx(-1, 16000, 60, 320, &none);
        },
        ::testing::ExitedWithCode(1), "\\[message box\\] Error: Could not find microphone or earphone\\.");
}
