/*
 * Tests four upgrade helpers: version comparison, creation of backslash-separated folder chains,
 * reading whole numbers from an INI file, and setting the MayIReplace flag in a signed patch list.
 * Each test other than the version test builds an InstallationTree, and its checks show that paths
 * starting with "..\\" land in that tree's root. The last test signs a list with a freshly
 * generated key pair, so whether the rewritten list still verifies depends only on the flag
 * rewrite.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "TempFolder.h"
#include "patchtrust/PatchSigning.h"
#include "upgrade/DirectoryChain.h"
#include "upgrade/PatchListIni.h"
#include "upgrade/VersionCompare.h"

using testsupport::InstallationTree;
using testsupport::ReadWholeFile;
using testsupport::WriteWholeFile;

TEST(CompareVersionsTest, FourFieldsFromTheFirstAndAShortVersionRepeatsItsLastField)
{
    struct Case {
        const char* a;
        const char* b;
        int result;
    };
    for (const Case& item : {Case{"2.0.0.0", "2.0.0.0", 0}, Case{"2.0.0.1", "2.0.0.0", 1},
                             Case{"2.0.0.0", "2.0.1", -1},   // 2.0.1 reads as 2.0.1.1
                             Case{"2.0.1.1", "2.0.1", 0}, Case{"3", "3.3.3.3", 0}, Case{"3", "3.3.3.4", -1},
                             Case{"10.0.0.0", "2.0.0.0", 1},  // numbers, not texts
                             Case{"1.9.9.9", "2.0.0.0", -1}, Case{"2.0.0.0", "0.0.0.0", 1},
                             Case{"", "0.0.0.0", 0}, Case{"2.x.0.0", "2.0.0.0", 0}, Case{"2.10", "2.9.9.9", 1},
                             Case{"99999999999999999999.0.0.0", "2.0.0.0", 1}}) {
        EXPECT_EQ(CompareVersions(item.a, item.b), item.result) << item.a << " vs " << item.b;
        // Swapping the arguments must flip the sign, so each case also proves the comparison is
        // antisymmetric.
        EXPECT_EQ(CompareVersions(item.b, item.a), -item.result) << item.b << " vs " << item.a;
    }
}

TEST(CreateDirectoryChainTest, EveryLevelOfABackslashPathIsCreated)
{
    InstallationTree tree;
    CreateDirectoryChain("..\\Data\\sounds\\zel_1\\");
    EXPECT_TRUE(std::filesystem::is_directory(tree.Data() / "sounds" / "zel_1"));

    // Without a trailing backslash the last level, Folder, is still created.
    CreateDirectoryChain("..\\New\\Deep\\Folder");
    EXPECT_TRUE(std::filesystem::is_directory(tree.Root() / "New" / "Deep" / "Folder"));

    // These degenerate paths carry no expectation; the calls must simply return.
    CreateDirectoryChain("..\\");
    CreateDirectoryChain("");
    CreateDirectoryChain(nullptr);
    WriteWholeFile(tree.Root() / "AFile", "x");
    // AFile is a regular file, so no folder can be made below it; the call must return and leave
    // the file as it was.
    CreateDirectoryChain("..\\AFile\\Below\\"); // a level that cannot be made stops nothing else
    EXPECT_TRUE(std::filesystem::is_regular_file(tree.Root() / "AFile"));
}

// Section and key match without regard to case. Leading digits are read, so "12abc" gives 12, and
// "99999999999" is clamped to 2147483647. Text, empty and missing values give 0.
TEST(ReadIniIntTest, ReadsNumbersAndTakesWhatIsNotOneAsZero)
{
    InstallationTree tree;
    const std::string path = (tree.Upgrade() / "patch.ini").string();
    WriteWholeFile(path, "[Parl]\r\nMayIReplace=1\r\nText=abc\r\nEmpty=\r\nNegative=-3\r\nHuge=99999999999\r\n"
                         "Lead=12abc\r\n[Patch]\r\nCount=6\r\n");
    struct Case {
        const char* section;
        const char* key;
        int value;
    };
    for (const Case& item : {Case{"Parl", "MayIReplace", 1}, Case{"parl", "mayireplace", 1}, Case{"Patch", "Count", 6},
                             Case{"Parl", "Text", 0}, Case{"Parl", "Empty", 0}, Case{"Parl", "Missing", 0},
                             Case{"Parl", "Negative", -3}, Case{"Parl", "Huge", 2147483647},
                             Case{"Parl", "Lead", 12}, Case{"Other", "Count", 0}}) {
        // The 77 sentinel proves that every call overwrites the output, even when it writes 0.
        int value = 77;
        EXPECT_EQ(ReadIniInt(item.section, item.key, path.c_str(), &value), 0) << item.key;
        EXPECT_EQ(value, item.value) << item.section << " " << item.key;
    }
    int value = 77;
    // A missing file is not an error: the call returns 0 and stores 0.
    EXPECT_EQ(ReadIniInt("Parl", "MayIReplace", "..\\UpgradePatch\\missing.ini", &value), 0);
    EXPECT_EQ(value, 0);
    // Only a null key, path or output pointer makes the call return -1.
    EXPECT_EQ(ReadIniInt("Parl", nullptr, path.c_str(), &value), -1);
    EXPECT_EQ(ReadIniInt("Parl", "MayIReplace", nullptr, &value), -1);
    EXPECT_EQ(ReadIniInt("Parl", "MayIReplace", path.c_str(), nullptr), -1);
}

TEST(WriteMayIReplaceTest, SetsTheFlagAndKeepsTheSignedListValid)
{
    InstallationTree tree;
    patchtrust::PublicKey publicKey{};
    patchtrust::SecretKey secretKey{};
    ASSERT_TRUE(patchtrust::GenerateKeyPair(publicKey, secretKey));
    patchtrust::PatchList list;
    list.version = "2.0.0.1";
    patchtrust::PatchEntry entry;
    entry.url = "http://127.0.0.1:80/Update/2.0.0.1/Data/a.bin";
    entry.fileName = "a.bin";
    entry.clientPath = "..\\Data\\";
    entry.length = 3;
    list.entries.push_back(entry);
    // The signed text contains "MayIReplace=0", which the rewrite below replaces.
    const auto text = patchtrust::WriteSignedPatchList(list, secretKey);
    ASSERT_TRUE(text.has_value());
    WriteWholeFile(tree.Upgrade() / "patch.ini", *text);

    ASSERT_EQ(WriteMayIReplace("..\\UpgradePatch\\patch.ini", 1), 0);

    const std::string written = ReadWholeFile(tree.Upgrade() / "patch.ini");
    std::string expected = *text;
    // 13 is the length of "MayIReplace=0", so only the flag's digit changes in the expected text.
    expected.replace(expected.find("MayIReplace=0"), 13, "MayIReplace=1");
    // The profile writer may drop the list's closing empty line, which the
    // layout leaves optional.
    auto withoutClosingLines = [](std::string bytes) {
        while (!bytes.empty() && (bytes.back() == '\n' || bytes.back() == '\r')) {
            bytes.pop_back();
        }
        return bytes;
    };
    EXPECT_EQ(withoutClosingLines(written), withoutClosingLines(expected)) << "only the flag changed";
    patchtrust::PatchList read;
    // The list must still verify after the rewrite, so changing the flag does not break the
    // signature.
    EXPECT_EQ(patchtrust::VerifyPatchList(written, publicKey, read), patchtrust::ListVerdict::Verified);
    EXPECT_EQ(read.mayIReplace, 1);

    EXPECT_EQ(WriteMayIReplace(nullptr, 1), -1);
    // A path into a folder that does not exist fails with -1, like a null path.
    EXPECT_EQ(WriteMayIReplace("..\\NoSuchFolder\\patch.ini", 1), -1);
}
