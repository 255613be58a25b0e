/*
 * Tests the profile-file functions of platform/Ini.h against real files in a temporary folder.
 * Lookups follow the private-profile rules: sections and keys match without regard to case, text
 * is trimmed, numbers are read from their leading digits, and a missing key gives the default.
 * Writes keep the rest of a file, create what is missing, keep UTF-16 encoding and never write
 * through a symbolic link. Other tests cover damaged files, a cache that rereads a file only when
 * it changes, and a long patch list. Each test writes its file, runs the Read/Write calls with
 * that path, then checks returned values or the bytes on disk.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <climits>
#include <cstdio>
#include <filesystem>

#include "DamagedFiles.h"
#include "TempFolder.h"
#include "platform/Ini.h"

using namespace platform;
using testsupport::ReadWholeFile;
using testsupport::TempFolder;
using testsupport::WriteWholeFile;

namespace {

// One table row: the file text, the section and key looked up, the default passed in and the value
// ReadProfileInt must return; a null file means no file is written.
struct IntCase {
    const char* file;
    const char* section;
    const char* key;
    int defaultValue;
    int expected;
};

// Found by gtest through argument-dependent lookup, so a failing row is printed by its file text
// and expected value instead of raw bytes.
void PrintTo(const IntCase& item, std::ostream* out)
{
    *out << (item.file ? item.file : "(no file)") << " -> " << item.expected;
}

class IniIntTest : public ::testing::TestWithParam<IntCase> {};

} // namespace

TEST_P(IniIntTest, ReadsIntegersAsThePrivateProfileDoes)
{
    TempFolder folder;
    const auto& param = GetParam();
    const std::string path = folder.File("patch.ini");
    // With a null file the path is never created, so the row checks that a missing file gives the
    // default (0 in that row).
    if (param.file != nullptr) {
        WriteWholeFile(path, param.file);
    }
    EXPECT_EQ(ReadProfileInt(param.section, param.key, param.defaultValue, path), param.expected);
}

// Rows: "abc" gives 0 rather than the default, and "12abc" gives 12 from its leading digits. A
// missing key or section gives the default. Spaces, CR LF and case differences in "[ parl ]" still
// match. A commented key is skipped, and a leading byte order mark is ignored. 4294967295 is 2^32
// - 1 and wraps to -1 in 32 bits; -4294967295 is -(2^32 - 1), which is 1 modulo 2^32.
INSTANTIATE_TEST_SUITE_P(
    Cases, IniIntTest,
    ::testing::Values(IntCase{"[Parl]\nMayIReplace=1\n", "Parl", "MayIReplace", 0, 1},
                      IntCase{"[Parl]\nMayIReplace=0\n", "Parl", "MayIReplace", 5, 0},
                      IntCase{"[Parl]\nMayIReplace=abc\n", "Parl", "MayIReplace", 5, 0},
                      IntCase{"[Parl]\nMayIReplace=12abc\n", "Parl", "MayIReplace", 0, 12},
                      IntCase{"[Parl]\nMayIReplace=-4\n", "Parl", "MayIReplace", 0, -4},
                      IntCase{"[Parl]\nOther=1\n", "Parl", "MayIReplace", 7, 7},
                      IntCase{"[Other]\nMayIReplace=1\n", "Parl", "MayIReplace", 7, 7},
                      IntCase{nullptr, "Parl", "MayIReplace", 0, 0},
                      IntCase{"[ parl ]\r\n  mayireplace = 3 \r\n", "Parl", "MayIReplace", 0, 3},
                      IntCase{"[A]\nx=1\n[Parl]\n;MayIReplace=9\nMayIReplace=2\n", "Parl", "MayIReplace", 0, 2},
                      IntCase{"\xEF\xBB\xBF[Parl]\nMayIReplace=8\n", "Parl", "MayIReplace", 0, 8},
                      IntCase{"[Audio]\nInputDelay=-2147483648\n", "Audio", "InputDelay", 0, INT_MIN},
                      IntCase{"[Audio]\nInputDelay=2147483647\n", "Audio", "InputDelay", 0, INT_MAX},
                      IntCase{"[Audio]\nInputDelay=4294967295\n", "Audio", "InputDelay", 0, -1},
                      IntCase{"[Audio]\nInputDelay=-4294967295\n", "Audio", "InputDelay", 0, 1}));

TEST(Ini, ReadsStringsTrimmedAndUnquoted)
{
    TempFolder folder;
    const std::string path = folder.File("a.ini");
    // The quotes and trailing space around "web" are removed. The section and key are passed in a
    // different case from the file's, so this also checks that lookup ignores case.
    WriteWholeFile(path, "[SOURCE]\nsource = \"web\" \n[Patch1]\nUrl=/Update/2.0.0.1/Release/Parl.exe\n");
    EXPECT_EQ(ReadProfileString("source", "SOURCE", "none", path), "web");
    EXPECT_EQ(ReadProfileString("Patch1", "Url", "", path), "/Update/2.0.0.1/Release/Parl.exe");
    EXPECT_EQ(ReadProfileString("Patch2", "Url", "fallback", path), "fallback");
}

TEST(Ini, WritingAKeyKeepsTheRestOfTheFile)
{
    TempFolder folder;
    const std::string path = folder.File("patch.ini");
    // CR LF endings, the comment, the blank line and the later section must all survive a change
    // to one value.
    WriteWholeFile(path, "; list\r\n[Parl]\r\nVersion=2.0.0.1\r\nMayIReplace=0\r\n\r\n[Patch]\r\nCount=2\r\n");

    // Lower-case names must find the existing "[Parl]" and "MayIReplace" entries and change them
    // in place, not add duplicates.
    ASSERT_TRUE(WriteProfileInt("parl", "mayireplace", 1, path));

    EXPECT_EQ(ReadWholeFile(path),
              "; list\r\n[Parl]\r\nVersion=2.0.0.1\r\nMayIReplace=1\r\n\r\n[Patch]\r\nCount=2\r\n");
}

TEST(Ini, WritingCreatesFileSectionAndKeyWhereMissing)
{
    TempFolder folder;
    const std::string path = folder.File("new.ini");
    ASSERT_TRUE(WriteProfileString("Parl", "MayIReplace", "1", path));
    ASSERT_TRUE(WriteProfileString("Parl", "Version", "2.0.0.1", path));
    ASSERT_TRUE(WriteProfileString("Patch", "Count", "0", path));

    // New keys go at the end of their section. A new section is preceded by a blank line, and a
    // created file uses LF endings.
    EXPECT_EQ(ReadWholeFile(path), "[Parl]\nMayIReplace=1\nVersion=2.0.0.1\n\n[Patch]\nCount=0\n");
    EXPECT_EQ(ReadProfileInt("Parl", "MayIReplace", 0, path), 1);
}

TEST(Ini, WritingIntoAFolderThatDoesNotExistFails)
{
    EXPECT_FALSE(WriteProfileString("A", "b", "c", "/nonexistent-folder-for-test/x.ini"));
}

TEST(Ini, WritingNeverGoesThroughALinkAtTheFileOrBesideIt)
{
    TempFolder folder;
    TempFolder elsewhere;
    const std::string outside = elsewhere.File("outside");
    WriteWholeFile(outside, "keep me");
    // Two rounds: first a link sits at the temporary name used while writing, then at the target
    // itself. Each time the write must leave a plain file and the file the link pointed to must
    // stay untouched.
    for (const char* linked : {"patch.ini.writing", "patch.ini"}) {
        std::filesystem::remove(folder.File("patch.ini"));
        std::filesystem::remove(folder.File("patch.ini.writing"));
        std::filesystem::create_symlink(outside, folder.File(linked));

        ASSERT_TRUE(WriteProfileString("Parl", "MayIReplace", "1", folder.File("patch.ini"))) << linked;

        EXPECT_FALSE(std::filesystem::is_symlink(folder.File("patch.ini"))) << linked;
        EXPECT_EQ(ReadProfileInt("Parl", "MayIReplace", 0, folder.File("patch.ini")), 1) << linked;
        EXPECT_EQ(ReadWholeFile(outside), "keep me") << linked;
    }
}

TEST(Ini, ReadsUtf16FilesAndKeepsTheirEncodingOnWrite)
{
    TempFolder folder;
    const std::string path = folder.File("wide.ini");
    const std::u16string text = u"[Parl]\r\nMayIReplace=1\r\n";
    // UTF-16 little-endian: a byte order mark, then each code unit as low byte followed by high
    // byte.
    std::string bytes = "\xFF\xFE";
    for (char16_t unit : text) {
        bytes.push_back(static_cast<char>(unit & 0xFF));
        bytes.push_back(static_cast<char>(unit >> 8));
    }
    WriteWholeFile(path, bytes);
    EXPECT_EQ(ReadProfileInt("Parl", "MayIReplace", 0, path), 1);
    ASSERT_TRUE(WriteProfileInt("Parl", "MayIReplace", 0, path));
    const std::string written = ReadWholeFile(path);
    ASSERT_GE(written.size(), 2u);
    // The rewritten file must start with the same byte order mark, so the encoding is kept rather
    // than converted to 8-bit text.
    EXPECT_EQ(written.substr(0, 2), "\xFF\xFE");
    EXPECT_EQ(ReadProfileInt("Parl", "MayIReplace", 5, path), 0);
}

namespace {

// Shared settings text: the damage tests and the cache tests read Audio and Platform keys from it.
constexpr const char* kSettings = "[Platform]\nBackend=headless\n[Audio]\nInput=file\nInputFile=speech.wav\nInputDelay=250\n";

// Sets the file's times an hour back, as a file the learner left alone has.
void AgeFile(const std::string& path)
{
    // Backdating the time keeps the next write in a different clock tick from the read, so the
    // cache test sees the change through the time alone.
    std::filesystem::last_write_time(path, std::filesystem::file_time_type::clock::now() - std::chrono::hours(1));
}

} // namespace

TEST(Ini, ADamagedFileReadsAsAbsentAndIsNeverReplacedByOneKey)
{
    using testsupport::Damage;
    struct Case {
        Damage damage;
        const char* backend; // [Platform] Backend with the default sdl2
        bool writable;       // a key can be written, keeping what could be read
    };
    // Per damage kind: the Backend value expected (a half file still has its Platform section, so
    // it gives "headless") and whether one key may still be written. Huge, folder and unreadable
    // files refuse writes, so one key can never replace the lost contents.
    const Case cases[] = {
        {Damage::Empty, "sdl2", true},       {Damage::Half, "headless", true},  {Damage::Random, "sdl2", true},
        {Damage::HugeSparse, "sdl2", false}, {Damage::Folder, "sdl2", false}, {Damage::Unreadable, "sdl2", false},
    };
    for (const Case& item : cases) {
        SCOPED_TRACE(testsupport::DamageName(item.damage));
        TempFolder folder;
        const std::string path = folder.File("platform.ini");
        // A damage kind this system cannot produce skips the row.
        if (!testsupport::PutDamagedFileForRow(path, kSettings, item.damage)) {
            continue;
        }
        const std::uint64_t before = testsupport::BytesReadByProcess();
        EXPECT_EQ(ReadProfileInt("Audio", "InputDelay", -1, path), -1);
        EXPECT_EQ(ReadProfileString("Platform", "Backend", "sdl2", path), item.backend);
        // Under 1 MiB may be read in total. A huge sparse file must be judged by its size, not
        // read through.
        EXPECT_LT(testsupport::BytesReadByProcess() - before, 1u << 20) << "nothing near the whole file is read";

        // A folder or missing file counts as size 0, so the check after a refused write still
        // works.
        const auto sizeBefore = std::filesystem::is_regular_file(path) ? std::filesystem::file_size(path) : 0;
        EXPECT_EQ(WriteProfileString("Audio", "Input", "none", path), item.writable);
        if (!item.writable) {
            EXPECT_EQ(std::filesystem::is_regular_file(path) ? std::filesystem::file_size(path) : 0, sizeBefore)
                << "a file that could not be read is left as it is";
        }
    }
}

TEST(Ini, AFileIsReadOncePerChangeNotOncePerKey)
{
    TempFolder folder;
    const std::string path = folder.File("platform.ini");
    std::string settings = kSettings;
    // The 100000-byte comment makes each full read of the file show up in the process byte count.
    settings += "; " + std::string(100000, 'x') + "\n"; // a comment that makes each reading show
    WriteWholeFile(path, settings);
    AgeFile(path);

    const std::uint64_t before = testsupport::BytesReadByProcess();
    for (int round = 0; round < 20; ++round) {
        EXPECT_EQ(ReadProfileInt("Audio", "InputDelay", -1, path), 250);
        EXPECT_EQ(ReadProfileString("Audio", "InputFile", "", path), "speech.wav");
    }
    const std::uint64_t read = testsupport::BytesReadByProcess() - before;
    EXPECT_GE(read, settings.size());
    // Forty lookups (20 rounds of 2 keys) must read the file about once: at least its size, and
    // less than twice it.
    EXPECT_LT(read, 2 * settings.size()) << "forty keys, one reading";

    // Another file of the same size in its place: the values change with it.
    std::string changed = settings;
    // Same length, new value: the cache must see the change although the size did not change.
    changed.replace(changed.find("250"), 3, "500");
    WriteWholeFile(path, changed);
    AgeFile(path);
    EXPECT_EQ(ReadProfileInt("Audio", "InputDelay", -1, path), 500);
}

TEST(Ini, AFileChangedWithinTheClockTickOfItsReadingIsReadAgain)
{
    TempFolder folder;
    const std::string path = folder.File("patch.ini");
    // Each rewrite keeps the size and the inode and happens within the same clock tick as the last
    // read. The value must still change each round, so a cache keyed on time and size alone would
    // fail.
    for (const char* value : {"0", "1", "2", "3"}) {
        WriteWholeFile(path, std::string("[Parl]\nMayIReplace=") + value + "\n"); // same size, same inode
        EXPECT_EQ(ReadProfileString("Parl", "MayIReplace", "", path), value);
    }
}

TEST(Ini, AHugeFileIsSaidOnStandardErrorOnce)
{
    TempFolder folder;
    const std::string path = folder.File("platform.ini");
    std::string why;
    ASSERT_TRUE(testsupport::PutDamagedFile(path, kSettings, testsupport::Damage::HugeSparse, why));
    ::testing::internal::CaptureStderr();
    // Ten lookups of a huge file must give one warning, not one per read.
    for (int round = 0; round < 10; ++round) {
        ReadProfileInt("Audio", "InputDelay", 0, path);
    }
    const std::string said = ::testing::internal::GetCapturedStderr();
    const auto first = said.find("read as absent");
    ASSERT_NE(first, std::string::npos) << said;
    EXPECT_EQ(said.find("read as absent", first + 1), std::string::npos) << said;
    // The warning must name the byte count.
    EXPECT_NE(said.find("1073741824 bytes"), std::string::npos) << said;
}

TEST(Ini, LookUpsFollowThePrivateProfileRulesOnALongPatchList)
{
    TempFolder folder;
    const std::string path = folder.File("patch.ini");
    std::string list = "[Parl]\r\nVersion=2.0.0.1\r\nMayIReplace=0\r\n\r\n";
    for (int entry = 0; entry < 3000; ++entry) {
        list += "[Patch" + std::to_string(entry) + "]\r\nUrl=/Update/2.0.0.1/Data/f" + std::to_string(entry) +
                ".bin\r\nFileName=f" + std::to_string(entry) + ".bin\r\nClientPath=..\\Data\\\r\n\r\n";
    }
    // Duplicate sections follow "[Patch]" and "[Patch7]": "[PATCH]" differs only in case, and the
    // second "[Patch7]" repeats a name. Lookups must take the first section of each name.
    list += "[Patch]\r\nCount=3000\r\n[PATCH]\r\nCount=1\r\n[Patch7]\r\nUrl=second\r\n";
    WriteWholeFile(path, list);
    EXPECT_EQ(ReadProfileInt("patch", "count", 0, path), 3000) << "the first section of a name counts";
    EXPECT_EQ(ReadProfileString("Patch7", "Url", "", path), "/Update/2.0.0.1/Data/f7.bin");
    // Every seventh of the 3000 sections is checked, so lookups late in a long file are covered
    // too.
    for (int entry = 0; entry < 3000; entry += 7) {
        ASSERT_EQ(ReadProfileString("Patch" + std::to_string(entry), "FileName", "", path),
                  "f" + std::to_string(entry) + ".bin");
    }
}
