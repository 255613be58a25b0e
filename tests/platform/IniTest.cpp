#include <gtest/gtest.h>

#include <climits>

#include "TempFolder.h"
#include "platform/Ini.h"

using namespace platform;
using testsupport::ReadWholeFile;
using testsupport::TempFolder;
using testsupport::WriteWholeFile;

namespace {

struct IntCase {
    const char* file;
    const char* section;
    const char* key;
    int defaultValue;
    int expected;
};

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
    if (param.file != nullptr) {
        WriteWholeFile(path, param.file);
    }
    EXPECT_EQ(ReadProfileInt(param.section, param.key, param.defaultValue, path), param.expected);
}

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
    WriteWholeFile(path, "[SOURCE]\nsource = \"web\" \n[Patch1]\nUrl=/Update/2.0.0.1/Release/Parl.exe\n");
    EXPECT_EQ(ReadProfileString("source", "SOURCE", "none", path), "web");
    EXPECT_EQ(ReadProfileString("Patch1", "Url", "", path), "/Update/2.0.0.1/Release/Parl.exe");
    EXPECT_EQ(ReadProfileString("Patch2", "Url", "fallback", path), "fallback");
}

TEST(Ini, WritingAKeyKeepsTheRestOfTheFile)
{
    TempFolder folder;
    const std::string path = folder.File("patch.ini");
    WriteWholeFile(path, "; list\r\n[Parl]\r\nVersion=2.0.0.1\r\nMayIReplace=0\r\n\r\n[Patch]\r\nCount=2\r\n");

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
    EXPECT_EQ(written.substr(0, 2), "\xFF\xFE");
    EXPECT_EQ(ReadProfileInt("Parl", "MayIReplace", 5, path), 0);
}
