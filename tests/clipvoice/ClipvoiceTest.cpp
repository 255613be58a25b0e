/*
 * Tests the _mp3d_ decoder, which each test creates in SetUp and closes in TearDown. Fixture MP3s
 * are decoded to a WAV in a temporary folder, and the test checks every header field, the exact
 * length against a reference WAV, and the waveform by correlation. Damaged, missing or badly named
 * inputs must give their error codes and leave no earlier or partial clip behind. Decoding must
 * only work between create and close.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <random>
#include <string>

#include "Clipvoice.h"
#include "SoundFixtures.h"
#include "TempFolder.h"
#include "ByteFields.h"
#include "platform/WaveFile.h"

using namespace testsupport;

namespace {

// Correlation of two 16-bit sounds of equal format over their common length:
// 1 for the same waveform, near 0 for unrelated ones.
double Correlation(const platform::PcmSound& first, const platform::PcmSound& second)
{
    // Halving the byte count gives the number of 16-bit values; stereo sounds are compared value
    // by value in their interleaved order.
    const std::size_t count = std::min(first.samples.size(), second.samples.size()) / 2;
    double product = 0;
    double firstEnergy = 0;
    double secondEnergy = 0;
    for (std::size_t index = 0; index < count; ++index) {
        const double a = SampleAt(first.samples, index);
        const double b = SampleAt(second.samples, index);
        product += a * b;
        firstEnergy += a * a;
        secondEnergy += b * b;
    }
    // If either sound is silent the denominator is zero and the result is NaN, which fails any
    // greater-than check.
    return product / std::sqrt(firstEnergy * secondEnergy);
}

class ClipvoiceTest : public ::testing::Test {
protected:
    // An assert in SetUp ends the test before its body runs.
    void SetUp() override { ASSERT_EQ(_mp3d_Create(), MP3D_OK); }
    void TearDown() override { _mp3d_Close(); }

    TempFolder folder;
    // Relies on folder being declared first, so it is built before this initializer calls it.
    std::string target = folder.File("test1.wav");
};

struct DecodeCase {
    const char* name;
    int sampleRate;
    int channels;
};

// Lets gtest print a failing case by its sound name.
void PrintTo(const DecodeCase& sample, std::ostream* out)
{
    *out << sample.name;
}

class ClipvoiceDecodeTest : public ClipvoiceTest, public ::testing::WithParamInterface<DecodeCase> {};

TEST_P(ClipvoiceDecodeTest, WritesTheClipAsCanonicalWavWithItsLengthRateAndChannels)
{
    const DecodeCase& sample = GetParam();
    const std::string mp3 = TestSound(std::string(sample.name) + ".mp3").string();
    platform::PcmSound original;
    ASSERT_EQ(platform::ReadWaveFile(TestSound(std::string(sample.name) + ".wav").string(), original),
              platform::WaveFileError::None);

    ASSERT_EQ(_mp3d_Decoder(mp3.c_str(), target.c_str()), MP3D_OK);

    const std::string bytes = ReadWholeFile(target);
    ASSERT_GE(bytes.size(), 44u);
    // The header is the 44-byte canonical one; for 3 s of 16 kHz mono the data length is 96000 and
    // the RIFF size 96036, which is data plus 36 header bytes after the first eight.
    const std::uint32_t dataLength = LittleEndianAt(bytes, 40, 4);
    EXPECT_EQ(bytes.substr(0, 4), "RIFF");
    EXPECT_EQ(LittleEndianAt(bytes, 4, 4), dataLength + 36);
    EXPECT_EQ(bytes.substr(8, 8), "WAVEfmt ");
    EXPECT_EQ(LittleEndianAt(bytes, 16, 4), 16u);
    EXPECT_EQ(LittleEndianAt(bytes, 20, 2), 1);
    EXPECT_EQ(LittleEndianAt(bytes, 22, 2), sample.channels);
    EXPECT_EQ(LittleEndianAt(bytes, 24, 4), static_cast<std::uint32_t>(sample.sampleRate));
    // Byte rate is rate × channels × 2, for example 44100 × 2 × 2 = 176400 for the stereo chord.
    EXPECT_EQ(LittleEndianAt(bytes, 28, 4), static_cast<std::uint32_t>(sample.sampleRate * sample.channels * 2));
    EXPECT_EQ(LittleEndianAt(bytes, 32, 2), sample.channels * 2);
    EXPECT_EQ(LittleEndianAt(bytes, 34, 2), 16);
    EXPECT_EQ(bytes.substr(36, 4), "data");
    // No chunk may follow the data.
    EXPECT_EQ(bytes.size(), 44u + dataLength);

    platform::PcmSound decoded;
    ASSERT_EQ(platform::ReadWaveFile(target, decoded), platform::WaveFileError::None);
    // The encoder's delay and padding are trimmed: the clip is as long as
    // what was encoded, to the sample, and it is the same waveform.
    EXPECT_EQ(decoded.FrameCount(), original.FrameCount());
    EXPECT_EQ(decoded.LengthMs(), original.LengthMs());
    EXPECT_GT(Correlation(decoded, original), 0.9);
}

INSTANTIATE_TEST_SUITE_P(Sounds, ClipvoiceDecodeTest,
                         ::testing::Values(DecodeCase{"tone_3s_16k", 16000, 1},
                                           DecodeCase{"chord_1s_44k_stereo", 44100, 2},
                                           DecodeCase{"good_morning_22k", 22050, 1}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ClipvoiceTest, RefusesDamagedOrMissingMp3AndLeavesNoEarlierClipBehind)
{
    const std::string goodMp3 = ReadWholeFile(TestSound("tone_3s_16k.mp3"));
    // A fixed seed makes the noise the same on every run.
    std::mt19937 random(7);
    std::string noise(4000, '\0');
    for (char& byte : noise) {
        byte = static_cast<char>(random());
    }
    std::string brokenMiddle = goodMp3;
    // Overwrites 2000 bytes a third of the way in, leaving the file's length unchanged.
    brokenMiddle.replace(brokenMiddle.size() / 3, noise.size() / 2, noise.substr(0, noise.size() / 2));

    struct Case {
        const char* name;
        std::string content;
        bool exists;
        int expected;
    };
    const Case cases[] = {
        {"noise", noise, true, MP3D_BAD_SOURCE},
        {"text", "This is not a sound.\n", true, MP3D_BAD_SOURCE},
        {"empty", "", true, MP3D_BAD_SOURCE},
        {"garbage in the middle", brokenMiddle, true, MP3D_BAD_SOURCE},
        {"missing", "", false, MP3D_NO_SOURCE},
    };
    for (const Case& item : cases) {
        SCOPED_TRACE(item.name);
        const std::string mp3 = folder.File("clip.mp3");
        // Removes the file from the previous case so that the missing case really has no file.
        std::filesystem::remove(mp3);
        if (item.exists) {
            WriteWholeFile(mp3, item.content);
        }
        // The clip of the sentence before.
        ASSERT_EQ(_mp3d_Decoder(TestSound("tone_3s_16k.mp3").c_str(), target.c_str()), MP3D_OK);

        EXPECT_EQ(_mp3d_Decoder(mp3.c_str(), target.c_str()), item.expected);
        // A failed decode removes the clip from before and leaves no partial file either.
        EXPECT_FALSE(std::filesystem::exists(target));
        EXPECT_FALSE(std::filesystem::exists(target + ".partial"));
    }
}

TEST_F(ClipvoiceTest, AnswersBadArgumentsAndAnUnwritableTargetWithTheirCodes)
{
    const std::string mp3 = TestSound("tone_3s_16k.mp3").string();
    EXPECT_EQ(_mp3d_Decoder(nullptr, target.c_str()), MP3D_BAD_ARGUMENT);
    EXPECT_EQ(_mp3d_Decoder(mp3.c_str(), nullptr), MP3D_BAD_ARGUMENT);
    EXPECT_EQ(_mp3d_Decoder("", target.c_str()), MP3D_BAD_ARGUMENT);
    // The decoder must not create the missing folder.
    EXPECT_EQ(_mp3d_Decoder(mp3.c_str(), folder.File("no-such-folder/test1.wav").c_str()), MP3D_NO_TARGET);
    EXPECT_FALSE(std::filesystem::exists(folder.File("no-such-folder")));
}

TEST_F(ClipvoiceTest, DecodesOnlyBetweenCreateAndClose)
{
    const std::string mp3 = TestSound("tone_3s_16k.mp3").string();
    EXPECT_EQ(_mp3d_Create(), MP3D_OK); // a second create keeps the decoder
    EXPECT_EQ(_mp3d_Decoder(mp3.c_str(), target.c_str()), MP3D_OK);
    EXPECT_EQ(_mp3d_Close(), MP3D_OK);
    EXPECT_EQ(_mp3d_Decoder(mp3.c_str(), target.c_str()), MP3D_NOT_CREATED);
    // A refused decode also removes the clip written by the decode before Close.
    EXPECT_FALSE(std::filesystem::exists(target));
    // Closing twice succeeds, which also lets TearDown close again.
    EXPECT_EQ(_mp3d_Close(), MP3D_OK);
}

} // namespace
