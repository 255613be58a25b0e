/*
 * Checks the WAVE reader against byte images built in memory. The helpers below assemble a RIFF
 * header, a format chunk and data chunks. Each case is written to one temporary file, read back
 * with ReadWaveFile, and its result code and count of kept sample bytes are compared. A second
 * test reads a fixture-written file and checks its format, its whole-millisecond length and one
 * sample.
 */
#include <gtest/gtest.h>

#include "SoundFixtures.h"
#include "TempFolder.h"
#include "platform/WaveFile.h"

using namespace testsupport;
using platform::WaveFileError;

namespace {

// Emits the four bytes of value lowest first; 16 gives 0x10, 0, 0, 0.
std::string Le32(std::uint32_t value)
{
    std::string bytes;
    for (int index = 0; index < 4; ++index) {
        bytes += static_cast<char>(value >> (8 * index));
    }
    return bytes;
}

std::string Le16(std::uint16_t value)
{
    return {static_cast<char>(value), static_cast<char>(value >> 8)};
}

// block is bytes per frame and the byte rate is rate times block, so 1 channel of 16 bits at 16000
// gives block 2 and 32000 bytes per second.
std::string FormatChunk(std::uint16_t encoding, std::uint16_t channels, std::uint32_t rate, std::uint16_t bits)
{
    const std::uint16_t block = static_cast<std::uint16_t>(channels * bits / 8);
    return "fmt " + Le32(16) + Le16(encoding) + Le16(channels) + Le32(rate) + Le32(rate * block) + Le16(block) +
           Le16(bits);
}

std::string Riff(const std::string& chunks)
{
    // The size counts the four bytes of "WAVE" plus the chunks, so an empty chunk list declares 4.
    return "RIFF" + Le32(static_cast<std::uint32_t>(chunks.size() + 4)) + "WAVE" + chunks;
}

TEST(WaveFileTest, ReadsPcmFilesAndRefusesWhatItCannotPlay)
{
    TempFolder folder;
    // Twelve bytes are six 16-bit mono samples.
    const std::string sixSamples = std::string(12, '\x11');
    struct Case {
        const char* name;
        std::string bytes;
        WaveFileError expected;
        std::size_t sampleBytes;
    };
    // The LIST chunk declares 3 bytes plus one pad byte, so 4 are stepped over. Data claiming 1000
    // bytes keeps the 12 present. With 2 channels of 16 bits a block is 4 bytes, so 10 bytes keep
    // 8.
    const Case cases[] = {
        {"canonical", Riff(FormatChunk(1, 1, 16000, 16) + "data" + Le32(12) + sixSamples), WaveFileError::None, 12},
        {"odd chunk before data is skipped with its pad byte",
         Riff(FormatChunk(1, 1, 16000, 16) + "LIST" + Le32(3) + "abc" + std::string(1, '\0') + "data" + Le32(12) +
              sixSamples),
         WaveFileError::None, 12},
        {"data longer than the file is cut", Riff(FormatChunk(1, 1, 16000, 16) + "data" + Le32(1000) + sixSamples),
         WaveFileError::None, 12},
        {"half a block at the end is dropped",
         Riff(FormatChunk(1, 2, 16000, 16) + "data" + Le32(10) + sixSamples.substr(0, 10)), WaveFileError::None, 8},
        {"not RIFF", "RIFX" + Riff("").substr(4), WaveFileError::NotWave, 0},
        {"no data chunk", Riff(FormatChunk(1, 1, 16000, 16)), WaveFileError::NotWave, 0},
        {"no format chunk", Riff("data" + Le32(12) + sixSamples), WaveFileError::NotWave, 0},
        {"too short", "RIFF", WaveFileError::NotWave, 0},
        {"float samples", Riff(FormatChunk(3, 1, 16000, 32) + "data" + Le32(12) + sixSamples),
         WaveFileError::Unsupported, 0},
        {"24-bit", Riff(FormatChunk(1, 1, 16000, 24) + "data" + Le32(12) + sixSamples), WaveFileError::Unsupported, 0},
        {"six channels", Riff(FormatChunk(1, 6, 16000, 16) + "data" + Le32(12) + sixSamples),
         WaveFileError::Unsupported, 0},
    };
    for (const Case& item : cases) {
        SCOPED_TRACE(item.name);
        // Every case overwrites the same file, so no row sees the previous row's bytes.
        WriteWholeFile(folder.File("sound.wav"), item.bytes);
        platform::PcmSound sound;
        ASSERT_EQ(platform::ReadWaveFile(folder.File("sound.wav"), sound), item.expected);
        if (item.expected == WaveFileError::None) {
            EXPECT_EQ(sound.samples.size(), item.sampleBytes);
        }
    }
    platform::PcmSound missing;
    // A name never written gives NotFound, not NotWave.
    EXPECT_EQ(platform::ReadWaveFile(folder.File("missing.wav"), missing), WaveFileError::NotFound);
}

TEST(WaveFileTest, LengthIsWholeMillisecondsOfTheSamples)
{
    TempFolder folder;
    // 16000 * 3 + 15 samples at 16 kHz last 3000.9375 ms, so LengthMs must drop the fraction.
    WritePcmWave(folder.File("clip.wav"), CountingSound(16000, 16000 * 3 + 15));
    platform::PcmSound sound;
    ASSERT_EQ(platform::ReadWaveFile(folder.File("clip.wav"), sound), WaveFileError::None);
    EXPECT_EQ(sound.format, (platform::PcmFormat{1, 16000, 16}));
    EXPECT_EQ(sound.LengthMs(), 3000u);
    // Sample index 16000 holding 16001 shows the counting sound's sample n holds n + 1.
    EXPECT_EQ(SampleAt(sound.samples, 16000), 16001);
}

} // namespace
