/*
 * Tests _CutWavHeader, which writes a source file minus its first 44 bytes, against WAV images
 * built byte by byte in a temporary folder. A canonical header with a 16-byte fmt chunk directly
 * followed by data is cut. A RIFF/WAVE file whose samples start later is refused and no target is
 * written. A file that is not such a WAV is cut at byte 44 whatever it holds.
 */
#include <gtest/gtest.h>

#include "SoundFixtures.h"
#include "Tapedeck.h"
#include "TempFolder.h"

using namespace testsupport;

namespace {

// Least significant byte first: Le32(16000) gives 0x80 0x3E 0x00 0x00.
std::string Le32(std::uint32_t value)
{
    std::string bytes;
    for (int index = 0; index < 4; ++index) {
        bytes += static_cast<char>(value >> (8 * index));
    }
    return bytes;
}

std::string FormatChunk()
{
    // 24 bytes in all: size 16, PCM tag 1, one channel, 16000 Hz, 16000 × 2 = 32000 bytes a
    // second, block align 2, 16 bits. With RIFF, size and WAVE (12 bytes) and the data head (8
    // bytes) this makes the 44-byte header.
    return std::string("fmt ") + Le32(16) + std::string("\x01\x00\x01\x00", 4) + Le32(16000) + Le32(32000) +
           std::string("\x02\x00\x10\x00", 4);
}

class CutWavHeaderTest : public ::testing::Test {
protected:
    // Widens the path one byte per char16_t, which keeps it intact only while it is ASCII.
    std::u16string Name(const std::string& file)
    {
        const std::string path = folder.File(file);
        return std::u16string(path.begin(), path.end());
    }
    int Cut(const std::string& source, const std::string& target)
    {
        return _CutWavHeader(Name(source).c_str(), Name(target).c_str());
    }

    TempFolder folder;
};

TEST_F(CutWavHeaderTest, WritesTheSamplesOfACanonicalWav)
{
    std::string samples;
    // Bytes stepping by 7 would reveal a cut at the wrong offset. The RIFF size of 3036 is 4 + 24
    // + 8 + 3000.
    for (int index = 0; index < 3000; ++index) {
        samples += static_cast<char>(index * 7);
    }
    WriteWholeFile(folder.File("take.wav"), "RIFF" + Le32(3036) + "WAVE" + FormatChunk() + "data" + Le32(3000) +
                                                samples);
    // The target already holds older text, so the check also shows it is replaced and not appended
    // to.
    WriteWholeFile(folder.File("samples.raw"), "an older file");
    ASSERT_EQ(Cut("take.wav", "samples.raw"), TAPEDECK_CUT);
    EXPECT_EQ(ReadWholeFile(folder.File("samples.raw")), samples);
}

TEST_F(CutWavHeaderTest, RefusesAWavWhoseSamplesStartLater)
{
    const std::string samples(2000, '\x55');
    // A 34-byte LIST chunk between fmt and data moves the samples to byte 12 + 24 + 34 + 8 = 78.
    const std::string list = "LIST" + Le32(26) + std::string(26, 'x');
    struct Case {
        const char* name;
        std::string bytes;
    };
    // The second case declares an 18-byte fmt chunk: substr(8) drops FormatChunk's own id and
    // size, and two zero bytes pad it. That puts the samples at byte 46, and the RIFF size is 4 +
    // 26 + 8 + 2000 = 2038.
    const Case cases[] = {
        {"another chunk before data",
         "RIFF" + Le32(static_cast<std::uint32_t>(4 + FormatChunk().size() + list.size() + 8 + samples.size())) +
             "WAVE" + FormatChunk() + list + "data" + Le32(2000) + samples},
        {"a longer format chunk",
         "RIFF" + Le32(2038) + "WAVEfmt " + Le32(18) + FormatChunk().substr(8) + std::string(2, '\0') + "data" +
             Le32(2000) + samples},
    };
    for (const Case& item : cases) {
        SCOPED_TRACE(item.name);
        WriteWholeFile(folder.File("take.wav"), item.bytes);
        EXPECT_EQ(Cut("take.wav", "samples.raw"), TAPEDECK_HEADER_REFUSED);
        // After a refusal no target exists at all.
        EXPECT_FALSE(std::filesystem::exists(folder.File("samples.raw")));
    }
}

TEST_F(CutWavHeaderTest, CutsAnyOtherFileAtByte44)
{
    std::string text;
    for (int index = 0; index < 100; ++index) {
        text += "line " + std::to_string(index) + "\n";
    }
    struct Case {
        const char* name;
        std::string bytes;
        std::string expected;
    };
    // A source of 44 bytes or fewer still succeeds and leaves an empty target; a header whose data
    // length is 0 is cut the same way.
    const Case cases[] = {
        {"not a WAV file", text, text.substr(44)},
        {"shorter than a header", "RIFF", ""},
        {"exactly a header", "RIFF" + Le32(36) + "WAVE" + FormatChunk() + "data" + Le32(0), ""},
        {"a block of 1024 after the header", std::string(44, 'h') + std::string(1024, 'b'), std::string(1024, 'b')},
    };
    for (const Case& item : cases) {
        SCOPED_TRACE(item.name);
        WriteWholeFile(folder.File("source"), item.bytes);
        ASSERT_EQ(Cut("source", "target"), TAPEDECK_CUT);
        EXPECT_EQ(ReadWholeFile(folder.File("target")), item.expected);
    }
}

TEST_F(CutWavHeaderTest, AnswersMissingNamesAndFiles)
{
    WriteWholeFile(folder.File("take.wav"), std::string(100, 'x'));
    // A null source or an empty target name also answers TAPEDECK_CUT without writing anything. A
    // file that cannot be opened for reading or for writing gives TAPEDECK_CANNOT_OPEN instead.
    EXPECT_EQ(_CutWavHeader(nullptr, Name("target").c_str()), TAPEDECK_CUT);
    EXPECT_EQ(_CutWavHeader(Name("take.wav").c_str(), u""), TAPEDECK_CUT);
    EXPECT_FALSE(std::filesystem::exists(folder.File("target")));
    EXPECT_EQ(Cut("missing.wav", "target"), TAPEDECK_CANNOT_OPEN);
    EXPECT_EQ(Cut("take.wav", "no-such-folder/target"), TAPEDECK_CANNOT_OPEN);
    EXPECT_FALSE(std::filesystem::exists(folder.File("target")));
}

} // namespace
