/*
 * Exercises the wave-in capture interface against virtual microphones. The FileMicrophoneTest
 * fixture opens the default device in the microphone format with a CaptureLog receiving its
 * callbacks, and closes it by reset, unprepare, then close. Tests advance virtual time and check
 * the log's timestamps, samples, buffer flags and result codes. SetAudio settings choose the input
 * kind, file, start delay and loss time. The SDL2 cases wait in real time, and the last tests
 * count bytes the process reads to show large files are read as heard.
 */
#include "AudioFixtures.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>

#include "DamagedFiles.h"
#include "platform/WaveFile.h"

using namespace platform;
using namespace testsupport;

namespace {

constexpr DWORD kTenMilliseconds = 320; // bytes of 16 kHz mono 16-bit

class FileMicrophoneTest : public VirtualAudioTest {
protected:
    void Open(CaptureLog& log)
    {
        // Registers log's Callback with log as its context, so every Opened, Data and Closed
        // message for this handle lands in that log.
        ASSERT_EQ(WaveInOpen(&device, WAVE_DEFAULT_DEVICE, kMicrophoneFormat, &CaptureLog::Callback, &log),
                  WaveResult::Ok);
        ASSERT_NE(device, nullptr);
    }
    void Close(CaptureBuffers& buffers)
    {
        // Order matters: while a buffer is queued, unprepare and close both answer StillRecording.
        // Reset hands every queued buffer back first, then headers are unprepared, then the handle
        // closes.
        ASSERT_EQ(WaveInReset(device), WaveResult::Ok);
        buffers.Unprepare(device);
        ASSERT_EQ(WaveInClose(device), WaveResult::Ok);
    }
    // Opens the microphone, captures `ms` from its start without a gap and
    // closes it: every sample heard.
    std::vector<std::int16_t> HearFor(std::uint64_t ms)
    {
        CaptureLog log;
        // Each returned buffer is queued again from the callback so capture never runs dry; four
        // buffers of 3200 bytes hold 100 ms each.
        log.giveBuffersBack = true;
        Open(log);
        CaptureBuffers buffers(4, 3200);
        buffers.PrepareAndAdd(device);
        EXPECT_EQ(WaveInStart(device), WaveResult::Ok);
        AdvanceVirtualTime(ms);
        // Switched off before Close so the buffers Reset hands back are not queued again before
        // they are unprepared.
        log.giveBuffersBack = false;
        Close(buffers);
        auto samples = log.AllSamples();
        // 16 samples per ms at 16 kHz: HearFor(1000) keeps at most 16000.
        samples.resize(std::min<std::size_t>(samples.size(), ms * 16)); // what Close returned part-filled
        return samples;
    }

    // Set by Open through WaveInOpen's out parameter.
    HWAVEIN device = nullptr;
};

TEST_F(FileMicrophoneTest, FilledBuffersComeBackInOrderAsTheFileIsHeard)
{
    UseMicrophoneFile(CountingSound(16000, 16000));
    CaptureLog log;
    Open(log);
    CaptureBuffers buffers(3, kTenMilliseconds);
    buffers.PrepareAndAdd(device);
    AdvanceVirtualTime(50); // not started: nothing is heard
    ASSERT_EQ(WaveInStart(device), WaveResult::Ok);
    // Started at 50 ms, buffers fill at 60 and 70, so after 29 ms two have come back and the third
    // is 1 ms short.
    AdvanceVirtualTime(29);
    EXPECT_EQ(log.DataEntries().size(), 2u);
    AdvanceVirtualTime(1);

    // Entry 0 is Opened. Entry i is buffer i - 1, stamped 50 + 10 * i ms and starting at sample 1
    // + 160 * (i - 1), e.g. 161 for the second, as 160 samples make 10 ms.
    const auto entries = log.Entries();
    ASSERT_EQ(entries.size(), 4u);
    EXPECT_EQ(entries[0].message, WaveInMessage::Opened);
    for (std::size_t index = 1; index < entries.size(); ++index) {
        SCOPED_TRACE(index);
        const auto& entry = entries[index];
        EXPECT_EQ(entry.message, WaveInMessage::Data);
        EXPECT_EQ(entry.header, &buffers.headers[index - 1]);
        EXPECT_EQ(entry.atMs, 50 + 10 * index);
        ASSERT_EQ(entry.samples.size(), 160u);
        EXPECT_EQ(entry.samples.front(), static_cast<std::int16_t>(1 + 160 * (index - 1)));
        // On return done is set and in-queue cleared; the callback runs off the test thread.
        EXPECT_EQ(entry.header->flags & (WHDR_DONE | WHDR_INQUEUE), WHDR_DONE);
        EXPECT_FALSE(entry.onTestThread);
    }
    Close(buffers);
    EXPECT_EQ(log.Entries().back().message, WaveInMessage::Closed);
}

TEST_F(FileMicrophoneTest, BuffersGivenBackFromTheCallbackCaptureWithoutAGap)
{
    UseMicrophoneFile(CountingSound(16000, 8000));
    CaptureLog log;
    log.giveBuffersBack = true;
    Open(log);
    CaptureBuffers buffers(4, kTenMilliseconds);
    buffers.PrepareAndAdd(device);
    ASSERT_EQ(WaveInStart(device), WaveResult::Ok);
    // 8000 samples are half a second; 1000 ms at 16 samples per ms yields 16000.
    AdvanceVirtualTime(1000);
    log.giveBuffersBack = false;

    const auto samples = log.AllSamples();
    ASSERT_EQ(samples.size(), 16000u);
    for (std::size_t index = 0; index < 8000; ++index) {
        ASSERT_EQ(samples[index], static_cast<std::int16_t>(index + 1)) << index;
    }
    // After its end the file is followed by silence.
    for (std::size_t index = 8000; index < samples.size(); ++index) {
        ASSERT_EQ(samples[index], 0) << index;
    }
    Close(buffers);
}

TEST_F(FileMicrophoneTest, WhatIsHeardWhileNoBufferIsQueuedIsLost)
{
    UseMicrophoneFile(CountingSound(16000, 16000));
    CaptureLog log;
    Open(log);
    ASSERT_EQ(WaveInStart(device), WaveResult::Ok);
    // Started with no buffer queued: samples 1 to 1600 of the first 100 ms go nowhere.
    AdvanceVirtualTime(100);
    CaptureBuffers buffers(1, kTenMilliseconds);
    buffers.PrepareAndAdd(device);
    AdvanceVirtualTime(10);

    const auto data = log.DataEntries();
    ASSERT_EQ(data.size(), 1u);
    // The buffer queued at 100 ms is full at 110 and begins at 100 * 16 + 1 = 1601.
    EXPECT_EQ(data[0].atMs, 110u);
    EXPECT_EQ(data[0].samples.front(), 1601); // from the 100th millisecond on
    Close(buffers);
}

TEST_F(FileMicrophoneTest, StopReturnsThePartBufferAndResetReturnsAllBeforeTheyReturn)
{
    UseMicrophoneFile(CountingSound(16000, 16000));
    CaptureLog log;
    Open(log);
    CaptureBuffers buffers(3, kTenMilliseconds);
    buffers.PrepareAndAdd(device);
    ASSERT_EQ(WaveInStart(device), WaveResult::Ok);
    // At 14 ms the first buffer came back at 10 and the second holds 4 ms.
    AdvanceVirtualTime(14);

    ASSERT_EQ(WaveInStop(device), WaveResult::Ok);
    auto data = log.DataEntries();
    ASSERT_EQ(data.size(), 2u); // the full one and the part one, at once
    // 4 ms is 64 samples, 128 bytes.
    EXPECT_EQ(data[1].samples.size(), 64u);
    EXPECT_EQ(data[1].header->bytesRecorded, 128u);
    // The third buffer is still queued, so its header cannot be unprepared and the handle cannot
    // close.
    EXPECT_EQ(WaveInUnprepareHeader(device, &buffers.headers[2]), WaveResult::StillRecording);
    EXPECT_EQ(WaveInClose(device), WaveResult::StillRecording);

    AdvanceVirtualTime(100); // stopped: the last buffer stays queued
    EXPECT_EQ(log.DataEntries().size(), 2u);
    // Reset returns the still-queued buffer with nothing recorded and done set.
    ASSERT_EQ(WaveInReset(device), WaveResult::Ok);
    data = log.DataEntries();
    ASSERT_EQ(data.size(), 3u);
    EXPECT_EQ(data[2].header, &buffers.headers[2]);
    EXPECT_EQ(data[2].header->bytesRecorded, 0u);
    EXPECT_EQ(data[2].header->flags & (WHDR_DONE | WHDR_INQUEUE), WHDR_DONE);

    buffers.Unprepare(device);
    ASSERT_EQ(WaveInClose(device), WaveResult::Ok);
    EXPECT_EQ(log.Entries().back().message, WaveInMessage::Closed);
    // After close the handle is no longer recognised.
    EXPECT_EQ(WaveInStart(device), WaveResult::InvalidHandle);
}

TEST_F(FileMicrophoneTest, ResetWhileCapturingReturnsTheHeadBufferWithWhatItHolds)
{
    UseMicrophoneFile(CountingSound(16000, 16000));
    CaptureLog log;
    Open(log);
    CaptureBuffers buffers(2, kTenMilliseconds);
    buffers.PrepareAndAdd(device);
    ASSERT_EQ(WaveInStart(device), WaveResult::Ok);
    // Reset at 5 ms returns the head buffer with its 80 samples (5 * 16) from sample 1, then the
    // untouched second buffer empty.
    AdvanceVirtualTime(5);
    ASSERT_EQ(WaveInReset(device), WaveResult::Ok);

    const auto data = log.DataEntries();
    ASSERT_EQ(data.size(), 2u);
    EXPECT_EQ(data[0].samples.size(), 80u);
    EXPECT_EQ(data[0].samples.front(), 1);
    EXPECT_TRUE(data[1].samples.empty());
    buffers.Unprepare(device);
    ASSERT_EQ(WaveInClose(device), WaveResult::Ok);
}

TEST_F(FileMicrophoneTest, EveryStartPlaysTheFileFromItsBeginning)
{
    UseMicrophoneFile(CountingSound(16000, 16000));
    CaptureLog log;
    Open(log);
    CaptureBuffers buffers(1, kTenMilliseconds);
    // The same header is prepared and queued again after each Unprepare; both runs start at sample
    // 1 although 500 ms pass between them.
    for (int run = 0; run < 2; ++run) {
        buffers.PrepareAndAdd(device);
        ASSERT_EQ(WaveInStart(device), WaveResult::Ok);
        AdvanceVirtualTime(10);
        ASSERT_EQ(WaveInStop(device), WaveResult::Ok);
        buffers.Unprepare(device);
        AdvanceVirtualTime(500);
    }
    const auto data = log.DataEntries();
    ASSERT_EQ(data.size(), 2u);
    EXPECT_EQ(data[0].samples.front(), 1);
    EXPECT_EQ(data[1].samples.front(), 1);
    ASSERT_EQ(WaveInClose(device), WaveResult::Ok);
}

TEST_F(FileMicrophoneTest, EachStartHearsTheFileTheSettingsNameThen)
{
    // The learner says something else at every attempt; a file that cannot
    // be read leaves what was heard before.
    UseMicrophoneFile(CountingSound(16000, 16000));
    CaptureLog log;
    Open(log);
    CaptureBuffers buffers(1, kTenMilliseconds);
    // The later file counts from 501 (the third argument), so a buffer's first sample tells which
    // file was heard.
    testsupport::WritePcmWave(tree.Release() / "later.wav", CountingSound(16000, 16000, 501));
    // nullptr keeps the UseMicrophoneFile sound; the missing name follows later.wav, so its run
    // expects 501, not 1.
    const char* files[] = {nullptr, "later.wav", "missing.wav"};
    for (const char* file : files) {
        if (file != nullptr) {
            SetAudio("InputFile", file);
        }
        buffers.PrepareAndAdd(device);
        ASSERT_EQ(WaveInStart(device), WaveResult::Ok);
        AdvanceVirtualTime(10);
        ASSERT_EQ(WaveInStop(device), WaveResult::Ok);
        buffers.Unprepare(device);
    }
    const auto data = log.DataEntries();
    ASSERT_EQ(data.size(), 3u);
    EXPECT_EQ(data[0].samples.front(), 1);
    EXPECT_EQ(data[1].samples.front(), 501);
    EXPECT_EQ(data[2].samples.front(), 501);
    ASSERT_EQ(WaveInClose(device), WaveResult::Ok);
}

TEST_F(FileMicrophoneTest, ALateLearnerIsHeardAfterTheDelay)
{
    UseMicrophoneFile(CountingSound(16000, 1600));
    SetAudio("InputDelay", "20");
    CaptureLog log;
    log.giveBuffersBack = true;
    Open(log);
    CaptureBuffers buffers(2, kTenMilliseconds);
    buffers.PrepareAndAdd(device);
    ASSERT_EQ(WaveInStart(device), WaveResult::Ok);
    // Two 10 ms buffers requeued for 40 ms give 640 samples: 20 ms of delay is 320 silent samples,
    // then the file starts at 1 and reaches 320 at index 639.
    AdvanceVirtualTime(40);
    log.giveBuffersBack = false;

    const auto samples = log.AllSamples();
    ASSERT_EQ(samples.size(), 640u);
    EXPECT_EQ(samples[319], 0);
    EXPECT_EQ(samples[320], 1);
    EXPECT_EQ(samples[639], 320);
    Close(buffers);
}

TEST_F(FileMicrophoneTest, ALostMicrophoneStopsDeliveringForGood)
{
    UseMicrophoneFile(CountingSound(16000, 16000));
    SetAudio("InputLostAfter", "25");
    CaptureLog log;
    log.giveBuffersBack = true;
    Open(log);
    CaptureBuffers buffers(2, kTenMilliseconds);
    buffers.PrepareAndAdd(device);
    ASSERT_EQ(WaveInStart(device), WaveResult::Ok);
    // Lost at 25 ms: buffers come back at 10 and 20, and nothing more arrives however long time
    // advances.
    AdvanceVirtualTime(20000);
    log.giveBuffersBack = false;

    EXPECT_EQ(log.DataEntries().size(), 2u);
    // Reset then returns both queued buffers, the head holding the 5 ms between 20 and 25.
    ASSERT_EQ(WaveInReset(device), WaveResult::Ok);
    const auto data = log.DataEntries();
    ASSERT_EQ(data.size(), 4u);
    EXPECT_EQ(data[2].samples.size(), 80u); // the 5 ms heard before it was lost
    Close(buffers);
}

TEST_F(FileMicrophoneTest, TheFileIsConvertedToTheOpenedFormat)
{
    SetAudio("Input", "file");
    SetAudio("InputFile", TestSound("chord_1s_44k_stereo.wav").string());
    // A 44.1 kHz stereo file heard for 1000 ms must still come out as 16000 mono samples.
    const auto samples = HearFor(1000);
    ASSERT_EQ(samples.size(), 16000u);
    double energy = 0;
    for (const std::int16_t sample : samples) {
        energy += static_cast<double>(sample) * sample;
    }
    // A mean square above 1e6 is an RMS above 1000.
    EXPECT_GT(energy / static_cast<double>(samples.size()), 1.0e6); // a chord, not silence
}

TEST_F(FileMicrophoneTest, AProbeMayOpenTheMicrophoneWhileCaptureHoldsIt)
{
    UseMicrophoneFile(CountingSound(16000, 16000));
    CaptureLog capture;
    capture.giveBuffersBack = true;
    Open(capture);
    CaptureBuffers buffers(2, kTenMilliseconds);
    buffers.PrepareAndAdd(device);
    ASSERT_EQ(WaveInStart(device), WaveResult::Ok);
    AdvanceVirtualTime(15);

    CaptureLog probe;
    HWAVEIN second = nullptr;
    // A second open during capture succeeds and closes at once; its own log sees only Opened and
    // Closed.
    ASSERT_EQ(WaveInOpen(&second, WAVE_DEFAULT_DEVICE, kMicrophoneFormat, &CaptureLog::Callback, &probe),
              WaveResult::Ok);
    ASSERT_EQ(WaveInClose(second), WaveResult::Ok);
    WaveInCapabilities capabilities;
    EXPECT_EQ(WaveInGetCapabilities(WAVE_DEFAULT_DEVICE, capabilities), WaveResult::Ok);
    EXPECT_EQ(capabilities.channels, 1);
    AdvanceVirtualTime(15);
    capture.giveBuffersBack = false;

    ASSERT_EQ(probe.Entries().size(), 2u);
    EXPECT_EQ(probe.Entries()[0].message, WaveInMessage::Opened);
    EXPECT_EQ(probe.Entries()[1].message, WaveInMessage::Closed);
    // 30 ms of capture at 16 samples per ms is 480 samples, as without the probe.
    EXPECT_EQ(capture.AllSamples().size(), 480u); // capture went on undisturbed
    Close(buffers);
}

TEST_F(FileMicrophoneTest, BuffersMustBePreparedAndHandlesLive)
{
    UseMicrophoneFile(CountingSound(16000, 1600));
    CaptureLog log;
    Open(log);
    std::vector<std::byte> memory(kTenMilliseconds);
    WaveHeader header;
    header.data = memory.data();
    header.bufferLength = kTenMilliseconds;
    // Adding before preparing is refused, as is a null header.
    EXPECT_EQ(WaveInAddBuffer(device, &header), WaveResult::Unprepared);
    EXPECT_EQ(WaveInAddBuffer(device, nullptr), WaveResult::InvalidParameter);
    WaveHeader empty;
    // A header left as constructed cannot be prepared; one given data and a length can.
    EXPECT_EQ(WaveInPrepareHeader(device, &empty), WaveResult::InvalidParameter);
    ASSERT_EQ(WaveInPrepareHeader(device, &header), WaveResult::Ok);
    ASSERT_EQ(WaveInAddBuffer(device, &header), WaveResult::Ok);
    // Adding a header already queued answers StillRecording.
    EXPECT_EQ(WaveInAddBuffer(device, &header), WaveResult::StillRecording);
    ASSERT_EQ(WaveInReset(device), WaveResult::Ok);
    ASSERT_EQ(WaveInUnprepareHeader(device, &header), WaveResult::Ok);
    ASSERT_EQ(WaveInClose(device), WaveResult::Ok);
    // A second close and a null handle both answer InvalidHandle.
    EXPECT_EQ(WaveInClose(device), WaveResult::InvalidHandle);
    EXPECT_EQ(WaveInAddBuffer(nullptr, &header), WaveResult::InvalidHandle);
}

TEST_F(VirtualAudioTest, OpeningChecksDeviceIdAndFormat)
{
    UseMicrophoneFile(CountingSound(16000, 1600));
    HWAVEIN device = nullptr;
    // Device 3 is refused, as are formats other than the microphone's by both open and query; the
    // failed opens leave device null.
    EXPECT_EQ(WaveInOpen(&device, 3, kMicrophoneFormat, nullptr, nullptr), WaveResult::BadDeviceId);
    EXPECT_EQ(WaveInOpen(&device, 0, PcmFormat{1, 16000, 24}, nullptr, nullptr), WaveResult::BadFormat);
    EXPECT_EQ(WaveInOpen(&device, 0, PcmFormat{3, 16000, 16}, nullptr, nullptr), WaveResult::BadFormat);
    EXPECT_EQ(WaveInQueryFormat(0, PcmFormat{1, 16000, 24}), WaveResult::BadFormat);
    EXPECT_EQ(WaveInQueryFormat(0, kMicrophoneFormat), WaveResult::Ok);
    EXPECT_EQ(device, nullptr);
    EXPECT_EQ(WaveInOpen(nullptr, 0, kMicrophoneFormat, nullptr, nullptr), WaveResult::InvalidParameter);
}

TEST_F(VirtualAudioTest, WithoutAMicrophoneNothingOpens)
{
    struct Case {
        const char* name;
        const char* input;
        const char* file;
    };
    // Each row leaves no usable microphone, and each must show as zero devices with open refused.
    const Case cases[] = {
        {"none", "none", ""},
        {"headless capture device", "device", ""},
        {"missing input file", "file", "missing.wav"},
        {"input file not a sound", "file", "platform.ini"},
        {"file without a name", "file", ""},
    };
    for (const Case& item : cases) {
        SCOPED_TRACE(item.name);
        // Both settings are written every row so none inherits the previous row's file.
        SetAudio("Input", item.input);
        SetAudio("InputFile", item.file);
        WaveInCapabilities capabilities;
        EXPECT_EQ(WaveInGetCapabilities(WAVE_DEFAULT_DEVICE, capabilities), WaveResult::BadDeviceId);
        EXPECT_EQ(WaveInDeviceCount(), 0);
        HWAVEIN device = nullptr;
        EXPECT_EQ(WaveInOpen(&device, WAVE_DEFAULT_DEVICE, kMicrophoneFormat, nullptr, nullptr),
                  WaveResult::BadDeviceId);
        EXPECT_EQ(device, nullptr);
    }
}

using Sdl2CaptureTest = Sdl2AudioTest;

TEST_F(Sdl2CaptureTest, WithoutASoundCardTheCaptureDeviceIsAbsent)
{
    // A driver SDL cannot load: capabilities fail, the count is zero and open reports NoDriver
    // rather than BadDeviceId.
    StartSdl("no-such-audio-driver");
    WaveInCapabilities capabilities;
    EXPECT_NE(WaveInGetCapabilities(WAVE_DEFAULT_DEVICE, capabilities), WaveResult::Ok);
    EXPECT_EQ(WaveInDeviceCount(), 0);
    HWAVEIN device = nullptr;
    EXPECT_EQ(WaveInOpen(&device, WAVE_DEFAULT_DEVICE, kMicrophoneFormat, nullptr, nullptr), WaveResult::NoDriver);
}

TEST_F(Sdl2CaptureTest, TheCaptureDeviceIsSharedByItsOpenersAndDeliversBuffers)
{
    StartSdl("dummy");
    WaveInCapabilities capabilities;
    ASSERT_EQ(WaveInGetCapabilities(WAVE_DEFAULT_DEVICE, capabilities), WaveResult::Ok);
    EXPECT_GE(capabilities.channels, 1);

    CaptureLog log;
    HWAVEIN device = nullptr;
    ASSERT_EQ(WaveInOpen(&device, WAVE_DEFAULT_DEVICE, kMicrophoneFormat, &CaptureLog::Callback, &log),
              WaveResult::Ok);
    CaptureBuffers buffers(2, kTenMilliseconds);
    buffers.PrepareAndAdd(device);
    ASSERT_EQ(WaveInStart(device), WaveResult::Ok);

    // SDL's dummy driver can be opened once only; the second opener shares it.
    HWAVEIN probe = nullptr;
    ASSERT_EQ(WaveInOpen(&probe, WAVE_DEFAULT_DEVICE, kMicrophoneFormat, nullptr, nullptr), WaveResult::Ok);
    ASSERT_EQ(WaveInClose(probe), WaveResult::Ok);

    // Real time, not virtual: polls every 10 ms for up to 10 s until two buffers have come back.
    for (int waited = 0; log.DataEntries().size() < 2 && waited < 10000; waited += 10) {
        Sleep(10);
    }
    ASSERT_EQ(WaveInReset(device), WaveResult::Ok);
    const auto data = log.DataEntries();
    ASSERT_GE(data.size(), 2u);
    // The first buffer is full: 160 samples, 10 ms at 16 kHz.
    EXPECT_EQ(data[0].samples.size(), 160u);
    buffers.Unprepare(device);
    ASSERT_EQ(WaveInClose(device), WaveResult::Ok);
}

} // namespace

namespace {

// A steady tone of a second at 44.1 kHz stereo.
std::string ToneSecond()
{
    std::string frames;
    for (int frame = 0; frame < 44100; ++frame) {
        // A square wave of period 100 frames: frames 0-49 at 8000, 50-99 at -8000, held as the
        // 16-bit two's-complement pattern so its bytes read back as -8000.
        const auto value = static_cast<std::uint16_t>(frame % 100 < 50 ? 8000 : -8000);
        for (int channel = 0; channel < 2; ++channel) {
            // Lowest byte first, the same value in both channels; 44100 frames make 176400 bytes.
            frames.push_back(static_cast<char>(value & 0xFF));
            frames.push_back(static_cast<char>(value >> 8));
        }
    }
    return frames;
}

} // namespace

TEST_F(FileMicrophoneTest, AHalfHourFileIsReadAsItIsHeardNotWholeAtOpening)
{
    WriteHalfHourWave(tree.Release() / "lecture.wav", ToneSecond());
    SetAudio("Input", "file");
    SetAudio("InputFile", "lecture.wav");
    const std::uint64_t before = BytesReadByProcess();
    WaveInCapabilities capabilities;
    ASSERT_EQ(WaveInGetCapabilities(WAVE_DEFAULT_DEVICE, capabilities), WaveResult::Ok);
    EXPECT_EQ(capabilities.channels, 2);
    // Reporting 2 channels needs the header, yet under 64 KiB of the file is read.
    EXPECT_LT(BytesReadByProcess() - before, 64u * 1024) << "its headers only";

    const auto samples = HearFor(2000);
    ASSERT_EQ(samples.size(), 32000u);
    // Output sample 10 lies near source frame 27.6 (10 * 44100 / 16000), inside the first +8000
    // half-period.
    EXPECT_EQ(samples[10], 8000) << "the tone, mixed to mono at 16 kHz";
    EXPECT_EQ(samples[31000], 0) << "then the quiet rest of the file";
    const std::uint64_t read = BytesReadByProcess() - before;
    // One source second is 44100 * 4 bytes; hearing 2000 ms must read between two and three
    // seconds' worth.
    EXPECT_GT(read, 2u * 44100 * 4) << "two seconds heard, two seconds read";
    EXPECT_LT(read, 3u * 44100 * 4);
}

TEST_F(FileMicrophoneTest, ConversionAsItIsHeardInterpolatesAcrossTheBlocksItReads)
{
    UseMicrophoneFile(CountingSound(8000, 8000));
    const auto samples = HearFor(1000);
    ASSERT_EQ(samples.size(), 16000u);
    // Output frames 15998 and 15999 go unchecked; the last lies half a frame past the final source
    // frame.
    for (std::size_t index = 0; index + 2 < samples.size(); ++index) {
        // Source frame n holds n + 1; output frame k lies at source frame k / 2.
        const auto expected = static_cast<std::int16_t>(1 + index / 2 + index % 2);
        ASSERT_EQ(samples[index], expected) << index;
    }
}

TEST_F(FileMicrophoneTest, ADamagedFileIsNoMicrophoneAndAHugeOneIsNotReadWhole)
{
    const std::filesystem::path path = tree.Release() / "microphone.wav";
    WritePcmWave(path, CountingSound(16000, 16000));
    // The intact bytes are kept so each row damages the same original.
    const std::string intact = ReadWholeFile(path);
    SetAudio("Input", "file");
    SetAudio("InputFile", "microphone.wav");
    struct Case {
        Damage damage;
        WaveResult expected;
    };
    // A file cut in half and a huge sparse one still open; an empty file, random bytes, a folder
    // and an unreadable file are no microphone.
    const Case cases[] = {
        {Damage::Empty, WaveResult::BadDeviceId},  {Damage::Half, WaveResult::Ok},
        {Damage::Random, WaveResult::BadDeviceId}, {Damage::HugeSparse, WaveResult::Ok},
        {Damage::Folder, WaveResult::BadDeviceId}, {Damage::Unreadable, WaveResult::BadDeviceId},
    };
    for (const Case& item : cases) {
        SCOPED_TRACE(DamageName(item.damage));
        if (!PutDamagedFileForRow(path, intact, item.damage)) {
            // A row whose damage cannot be set up in this environment is skipped.
            continue;
        }
        const std::uint64_t before = BytesReadByProcess();
        WaveInCapabilities capabilities;
        // Capabilities and open must give the same result for each row.
        EXPECT_EQ(WaveInGetCapabilities(WAVE_DEFAULT_DEVICE, capabilities), item.expected);
        HWAVEIN opened = nullptr;
        CaptureLog log;
        EXPECT_EQ(WaveInOpen(&opened, WAVE_DEFAULT_DEVICE, kMicrophoneFormat, &CaptureLog::Callback, &log),
                  item.expected);
        if (opened != nullptr) {
            // Only successful rows get a handle; it is closed so the next row starts without one.
            ASSERT_EQ(WaveInClose(opened), WaveResult::Ok);
        }
        // Each row, the huge file included, reads under 64 KiB in total.
        EXPECT_LT(BytesReadByProcess() - before, 64u * 1024);
    }
}
