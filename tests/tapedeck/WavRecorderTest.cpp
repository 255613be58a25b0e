/*
 * Tests _StartRecord and _EndRecord over the virtual microphone: the header bytes, the recorded
 * samples, argument checks, refusal of a second recording, and the answers for no device and an
 * unwritable path. TearDown ends any recording first, so a failing test leaves none open for the
 * next one.
 */
#include "AudioFixtures.h"
#include "Tapedeck.h"
#include "ByteFields.h"
#include "platform/WaveFile.h"

using namespace platform;
using namespace testsupport;

namespace {

class WavRecorderTest : public VirtualAudioTest {
protected:
    void TearDown() override
    {
        _EndRecord();
        VirtualAudioTest::TearDown();
    }
};

TEST_F(WavRecorderTest, RecordsWhatTheMicrophoneHeardBehindACompleteHeader)
{
    UseMicrophoneFile(CountingSound(16000, 16000));
    ASSERT_EQ(_StartRecord(u"take.wav", 1, 16000, 16), TAPEDECK_RECORDING);
    AdvanceVirtualTime(100);
    _EndRecord();

    // 100 ms: three whole buffers of 1024 bytes and the part buffer of the end.
    const std::string bytes = ReadWholeFile(tree.Release() / "take.wav");
    // 100 ms of mono 16-bit sound at 16000 Hz is 1600 samples × 2 = 3200 bytes. The RIFF size adds
    // the 36 header bytes that follow it.
    const std::uint32_t dataLength = 3200;
    ASSERT_EQ(bytes.size(), 44u + dataLength);
    EXPECT_EQ(bytes.substr(0, 4), "RIFF");
    EXPECT_EQ(LittleEndianAt(bytes, 4, 4), dataLength + 36);
    EXPECT_EQ(bytes.substr(8, 8), "WAVEfmt ");
    // fmt size 16, PCM 1, one channel, 16000 Hz, 16000 × 2 = 32000 bytes a second, block align 2,
    // 16 bits.
    EXPECT_EQ(LittleEndianAt(bytes, 16, 4), 16u);
    EXPECT_EQ(LittleEndianAt(bytes, 20, 2), 1);
    EXPECT_EQ(LittleEndianAt(bytes, 22, 2), 1);
    EXPECT_EQ(LittleEndianAt(bytes, 24, 4), 16000u);
    EXPECT_EQ(LittleEndianAt(bytes, 28, 4), 32000u);
    EXPECT_EQ(LittleEndianAt(bytes, 32, 2), 2);
    EXPECT_EQ(LittleEndianAt(bytes, 34, 2), 16);
    EXPECT_EQ(bytes.substr(36, 4), "data");
    EXPECT_EQ(LittleEndianAt(bytes, 40, 4), dataLength);

    PcmSound recorded;
    ASSERT_EQ(ReadWaveFile((tree.Release() / "take.wav").string(), recorded), WaveFileError::None);
    // The counting sound starts at 1, so sample i must be i + 1; nothing may be lost or repeated
    // at buffer edges.
    for (std::size_t index = 0; index < 1600; ++index) {
        ASSERT_EQ(SampleAt(recorded.samples, index), static_cast<std::int16_t>(index + 1)) << index;
    }
}

TEST_F(WavRecorderTest, TheHeaderStatesTheRecordingsFormat)
{
    UseMicrophoneFile(CountingSound(16000, 16000));
    ASSERT_EQ(_StartRecord(u"stereo.wav", 2, 44100, 8), TAPEDECK_RECORDING);
    AdvanceVirtualTime(250);
    _EndRecord();

    PcmSound recorded;
    ASSERT_EQ(ReadWaveFile((tree.Release() / "stereo.wav").string(), recorded), WaveFileError::None);
    // The file follows the requested format, not the mono 16000 Hz microphone. Bytes a second are
    // 44100 × 2 channels × 1 byte = 88200, block align is 2, and 250 ms of virtual time gives 250
    // ms of sound.
    EXPECT_EQ(recorded.format, (PcmFormat{2, 44100, 8}));
    EXPECT_EQ(recorded.LengthMs(), 250u);
    const std::string bytes = ReadWholeFile(tree.Release() / "stereo.wav");
    EXPECT_EQ(LittleEndianAt(bytes, 28, 4), 88200u);
    EXPECT_EQ(LittleEndianAt(bytes, 32, 2), 2);
}

TEST_F(WavRecorderTest, RefusesBadArgumentsAndASecondRecording)
{
    UseMicrophoneFile(CountingSound(16000, 16000));
    struct Case {
        const char* name;
        const char16_t* file;
        unsigned channels;
        unsigned rate;
        unsigned bits;
    };
    // Each case breaks a single rule: 3 or 0 channels, a rate of 48001, 24 bits, a null name or an
    // empty name.
    const Case cases[] = {
        {"three channels", u"a.wav", 3, 16000, 16}, {"rate above 48000", u"a.wav", 1, 48001, 16},
        {"24 bits", u"a.wav", 1, 16000, 24},        {"no channels", u"a.wav", 0, 16000, 16},
        {"null name", nullptr, 1, 16000, 16},       {"empty name", u"", 1, 16000, 16},
    };
    for (const Case& item : cases) {
        SCOPED_TRACE(item.name);
        EXPECT_EQ(_StartRecord(item.file, item.channels, item.rate, item.bits), TAPEDECK_BAD_ARGUMENT);
        EXPECT_FALSE(std::filesystem::exists(tree.Release() / "a.wav"));
    }
    ASSERT_EQ(_StartRecord(u"first.wav", 1, 16000, 16), TAPEDECK_RECORDING);
    // While one recording is open, a second is refused and its file is never created.
    EXPECT_EQ(_StartRecord(u"second.wav", 1, 16000, 16), TAPEDECK_BAD_ARGUMENT);
    EXPECT_FALSE(std::filesystem::exists(tree.Release() / "second.wav"));
    _EndRecord();
    _EndRecord(); // nothing to end
    // No virtual time passed, so first.wav holds only its 44-byte header.
    EXPECT_EQ(ReadWholeFile(tree.Release() / "first.wav").size(), 44u);
    ASSERT_EQ(_StartRecord(u"second.wav", 1, 16000, 16), TAPEDECK_RECORDING);
}

TEST_F(WavRecorderTest, WithoutAMicrophoneOrAFolderNothingIsRecorded)
{
    SetAudio("Input", "none");
    EXPECT_EQ(_StartRecord(u"take.wav", 1, 16000, 16), TAPEDECK_NO_DEVICE);
    EXPECT_FALSE(std::filesystem::exists(tree.Release() / "take.wav"));

    UseMicrophoneFile(CountingSound(16000, 16000));
    EXPECT_EQ(_StartRecord(u"no-such-folder/take.wav", 1, 16000, 16), TAPEDECK_NO_FILE);
    // The path cannot be created, so the start is retried: five tries 10 ms apart leave four gaps,
    // which is 40 ms on the virtual clock.
    EXPECT_EQ(VirtualNow(), 40u); // five tries, 10 ms apart
    _EndRecord();
}

} // namespace
