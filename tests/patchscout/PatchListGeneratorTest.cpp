/*
 * Tests the patch-list generator through PatchscoutFixture's m_module. PatchList(version) returns
 * the signed list text for a client version, or nothing; GetPatchIniFile fills a caller's buffer
 * and returns a size, or 0 on refusal. Each list goes through Verify into a PatchList, so entries,
 * version and fromVersion are compared only after the signature is accepted. Settings written with
 * WriteSetting and files written under Root() shape the list. The tests cover which files are
 * listed, version checks, buffer sizing, signing keys, name escaping and concurrent calls.
 */
#include <algorithm>
#include <random>
#include <thread>
#include <vector>

#include "PatchscoutFixture.h"

namespace {

using patchtrust::ListVerdict;
using patchtrust::PatchList;

// Path under the version folder, bare file name, and client folder with backslashes and a trailing
// separator.
struct ExpectedEntry {
    std::string relative;   // below the version folder
    std::string fileName;
    std::string clientPath;
};

using PatchscoutTest = PatchscoutFixture;

std::vector<ExpectedEntry> ChangedSince2000()
{
    return {
        {"Data/big.bin", "big.bin", "..\\Data\\"},
        {"Data/new.fcf", "new.fcf", "..\\Data\\"},
        {"Data/sounds/zel_1/a.mp3", "a.mp3", "..\\Data\\sounds\\zel_1\\"},
        {"Release/Parl.exe", "Parl.exe", "..\\Release\\"},
        {"Release/libnew.so", "libnew.so", "..\\Release\\"},
        {"top.ini", "top.ini", "..\\"},
    };
}

TEST_F(PatchscoutTest, ListsChangedAndAddedFilesWithLengthAndDigestSigned)
{
    const auto text = m_module->PatchList("2.0.0.0");
    ASSERT_TRUE(text.has_value());
    // Only the head is compared byte for byte: CRLF line ends, the newest version, the client's
    // version as FromVersion, MayIReplace=0 and the first entry's URL.
    const std::string start = "[Parl]\r\nVersion=2.0.0.1\r\nFromVersion=2.0.0.0\r\nMayIReplace=0\r\n\r\n[Patch0]\r\n"
                              "Url=http://127.0.0.1:8080/Update/2.0.0.1/Data/big.bin\r\n";
    EXPECT_EQ(text->substr(0, start.size()), start);
    PatchList list;
    ASSERT_EQ(Verify(*text, list), ListVerdict::Verified);
    EXPECT_EQ(list.version, "2.0.0.1");
    EXPECT_EQ(list.fromVersion, "2.0.0.0") << "the list says which version it upgrades";
    const auto expected = ChangedSince2000();
    ASSERT_EQ(list.entries.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        SCOPED_TRACE(expected[i].relative);
        const auto& entry = list.entries[i];
        EXPECT_EQ(entry.url, "http://127.0.0.1:8080/Update/2.0.0.1/" + expected[i].relative);
        EXPECT_EQ(entry.fileName, expected[i].fileName);
        EXPECT_EQ(entry.clientPath, expected[i].clientPath);
        patchtrust::Digest digest{};
        std::int64_t length = 0;
        // Length and SHA-256 are recomputed from the file being served, so they are not written
        // into the test.
        ASSERT_TRUE(patchtrust::DigestOfFile((Root() / "2.0.0.1" / expected[i].relative).string(), digest, length));
        EXPECT_EQ(entry.length, length);
        EXPECT_EQ(entry.sha256, digest);
    }
}

TEST_F(PatchscoutTest, ClientWithTheNewestVersionGetsNoEntries)
{
    const auto text = m_module->PatchList("2.0.0.1");
    ASSERT_TRUE(text.has_value());
    // Even an empty list carries a [Patch] section with Count=0.
    EXPECT_NE(text->find("[Patch]\r\nCount=0\r\n"), std::string::npos);
    PatchList list;
    ASSERT_EQ(Verify(*text, list), ListVerdict::Verified);
    EXPECT_TRUE(list.entries.empty());
}

TEST_F(PatchscoutTest, ClientVersionWithoutAFolderGetsEveryFileThatBelongsInAPatch)
{
    const auto text = m_module->PatchList("1.0.0.0");
    ASSERT_TRUE(text.has_value());
    PatchList list;
    ASSERT_EQ(Verify(*text, list), ListVerdict::Verified);
    std::vector<std::string> urls;
    for (const auto& entry : list.entries) {
        urls.push_back(entry.url.substr(std::string("http://127.0.0.1:8080/Update/2.0.0.1/").size()));
    }
    EXPECT_EQ(urls, (std::vector<std::string>{"Data/a.bin", "Data/big.bin", "Data/new.fcf", "Data/sounds/zel_1/a.mp3",
                                              "Release/Parl.exe", "Release/libNetfetch.so", "Release/libnew.so",
                                              "top.ini"}));
}

// The client's version names its folder here and, signed, the version the
// list upgrades from.
TEST_F(PatchscoutTest, ClientVersionMustBeFourNumbers)
{
    // Refused forms: empty strings, dots, paths and separators, a trailing blank or newline,
    // letters, too few or too many parts, a leading zero, and long runs of digits. Both the buffer
    // call and the size query must give 0.
    const std::vector<std::string> refused = {
        "", "..", ".", "../2.0.0.0", "2.0.0.0/../2.0.0.1", "2.0.0.0/", "2.0.0.a", "2..0", ".2", "2.", "2.0.0.0 ",
        "2.0.0.0\n", "/etc", std::string(33, '1'), std::string(32, '1'), "2.0.0", "2.0.0.0.0", "2.0.0.01",
        "2.0.0.2b",
    };
    char buffer[4096];
    for (const std::string& version : refused) {
        EXPECT_EQ(m_module->GetPatchIniFile(buffer, sizeof buffer, version.c_str()), 0) << version;
        EXPECT_EQ(m_module->GetPatchIniFile(nullptr, 0, version.c_str()), 0) << version;
    }
    EXPECT_EQ(m_module->GetPatchIniFile(buffer, sizeof buffer, nullptr), 0);
    // The accepted extremes: all zeros, and a nine-digit first part.
    for (const char* version : {"0.0.0.0", "999999999.0.0.0"}) {
        EXPECT_GT(m_module->GetPatchIniFile(buffer, sizeof buffer, version), 0) << version;
    }
}

TEST_F(PatchscoutTest, OutputBufferTakesTheTextOnlyWhenItFits)
{
    // With a null buffer the call returns the size needed including the terminating zero, so the
    // text itself is needed - 1 characters.
    const int needed = m_module->GetPatchIniFile(nullptr, 0, "2.0.0.0");
    ASSERT_GT(needed, 1);
    std::vector<char> buffer(static_cast<std::size_t>(needed) + 16, 'z');
    // One byte short: returns 0, zeroes the first needed - 1 bytes and leaves byte needed - 1 as
    // 'z'.
    EXPECT_EQ(m_module->GetPatchIniFile(buffer.data(), needed - 1, "2.0.0.0"), 0);
    EXPECT_TRUE(std::all_of(buffer.begin(), buffer.begin() + needed - 1, [](char c) { return c == '\0'; }))
        << "the buffer is cleared";
    EXPECT_EQ(buffer[static_cast<std::size_t>(needed) - 1], 'z') << "and nothing past it is touched";
    std::fill(buffer.begin(), buffer.end(), 'z');
    // Exactly the needed size: returns needed, writes the text and its zero, and leaves the next
    // byte untouched.
    ASSERT_EQ(m_module->GetPatchIniFile(buffer.data(), needed, "2.0.0.0"), needed);
    EXPECT_EQ(buffer[static_cast<std::size_t>(needed) - 1], '\0');
    EXPECT_EQ(std::string(buffer.data()).size(), static_cast<std::size_t>(needed) - 1);
    EXPECT_EQ(buffer[static_cast<std::size_t>(needed)], 'z');
}

// The newest version is four numbers and names its folder whole: cut to ten
// characters, 2.0.0.10000 named the folder of 2.0.0.1000, whose files a
// list of 2.0.0.10000 would then have carried.
TEST_F(PatchscoutTest, TheNewestVersionIsFourNumbersAndNamesItsFolderWhole)
{
    // Folder 2.0.0.1000 holds another version's file; only late.txt from 2.0.0.10000 may be
    // listed.
    WriteSetting("LastVersionNumber", "2.0.0.10000");
    WriteFile("2.0.0.1000/Data/other.txt", "of another version");
    WriteFile("2.0.0.10000/Data/late.txt", "late");
    const auto text = m_module->PatchList("2.0.0.0");
    ASSERT_TRUE(text.has_value());
    PatchList list;
    ASSERT_EQ(Verify(*text, list), ListVerdict::Verified);
    EXPECT_EQ(list.version, "2.0.0.10000");
    ASSERT_EQ(list.entries.size(), 1u);
    EXPECT_EQ(list.entries[0].url, "http://127.0.0.1:8080/Update/2.0.0.10000/Data/late.txt");

    // A newest version with a suffix, three parts, a leading zero, or empty yields no list.
    for (const char* notAVersion : {"2.0.0.1-beta", "2.0.1", "2.0.0.01", ""}) {
        WriteSetting("LastVersionNumber", notAVersion);
        EXPECT_FALSE(m_module->PatchList("2.0.0.0").has_value()) << notAVersion;
    }
}

TEST_F(PatchscoutTest, SettingsAreReadAnewOnEveryCall)
{
    ASSERT_TRUE(m_module->PatchList("2.0.0.0").has_value());
    WriteSetting("LastVersionNumber", "2.0.0.0");
    WriteSetting("Root", Root().string() + "/");
    const auto text = m_module->PatchList("2.0.0.0");
    ASSERT_TRUE(text.has_value());
    PatchList list;
    ASSERT_EQ(Verify(*text, list), ListVerdict::Verified);
    EXPECT_EQ(list.version, "2.0.0.0");
    EXPECT_TRUE(list.entries.empty());
}

TEST_F(PatchscoutTest, DefaultsGiveAnEmptyListOfVersion0000)
{
    // With no settings file, only the signing key is set again; the defaults give an empty list
    // whose version is 0.0.0.0.
    std::filesystem::remove(SettingsPath());
    WriteSetting("SigningKey", "patch.key");
    const auto text = m_module->PatchList("2.0.0.0");
    ASSERT_TRUE(text.has_value());
    PatchList list;
    ASSERT_EQ(Verify(*text, list), ListVerdict::Verified);
    EXPECT_EQ(list.version, "0.0.0.0");
    EXPECT_TRUE(list.entries.empty());
}

TEST_F(PatchscoutTest, NoListWithoutAUsableSigningKey)
{
    // An empty key name, a missing file and a short file each give no list. The fixture's key
    // given by absolute path works.
    WriteSetting("SigningKey", "");
    EXPECT_FALSE(m_module->PatchList("2.0.0.0").has_value());
    WriteSetting("SigningKey", "missing.key");
    EXPECT_FALSE(m_module->PatchList("2.0.0.0").has_value());
    testsupport::WriteWholeFile(SettingsFolder() / "short.key", "abcd\n");
    WriteSetting("SigningKey", "short.key");
    EXPECT_FALSE(m_module->PatchList("2.0.0.0").has_value());
    WriteSetting("SigningKey", (SettingsFolder() / "patch.key").string());
    EXPECT_TRUE(m_module->PatchList("2.0.0.0").has_value()) << "an absolute path";
}

TEST_F(PatchscoutTest, FileThatTheListCannotNameFailsTheWholeList)
{
    // A name containing double quotes makes the whole call fail, rather than giving a list without
    // that file.
    WriteFile("2.0.0.1/Data/say \"hi\".txt", "quoted");
    EXPECT_FALSE(m_module->PatchList("2.0.0.0").has_value());
}

TEST_F(PatchscoutTest, NameWithABlankIsEscapedInTheAddress)
{
    // A blank is written as %20 in the URL, while fileName keeps the blank.
    WriteFile("2.0.0.1/Data/two words.txt", "blank");
    const auto text = m_module->PatchList("2.0.0.0");
    ASSERT_TRUE(text.has_value());
    PatchList list;
    ASSERT_EQ(Verify(*text, list), ListVerdict::Verified);
    const auto entry = std::find_if(list.entries.begin(), list.entries.end(),
                                    [](const auto& listed) { return listed.fileName == "two words.txt"; });
    ASSERT_NE(entry, list.entries.end());
    EXPECT_EQ(entry->url, "http://127.0.0.1:8080/Update/2.0.0.1/Data/two%20words.txt");
}

// The update page may serve several requests at once.
TEST_F(PatchscoutTest, OverlappingCallsGiveEachCallersList)
{
    // Expected texts are taken single-threaded first, and the first is checked to differ from the
    // other two so that a mix-up would be caught.
    const std::vector<std::string> versions = {"2.0.0.0", "2.0.0.1", "1.0.0.0"};
    std::vector<std::string> expected;
    for (const auto& version : versions) {
        expected.push_back(m_module->PatchList(version).value_or("refused"));
    }
    ASSERT_NE(expected[0], expected[1]);
    ASSERT_NE(expected[0], expected[2]);
    std::vector<std::thread> callers;
    std::vector<int> wrong(8, 0);
    // Eight threads, each with its own seeded generator, make 25 calls each on random versions.
    // Every result that differs from the single-threaded text is counted; a refused call compares
    // as "refused".
    for (int caller = 0; caller < 8; ++caller) {
        callers.emplace_back([&, caller] {
            std::mt19937 random(static_cast<unsigned>(caller));
            for (int call = 0; call < 25; ++call) {
                const std::size_t pick = random() % versions.size();
                if (m_module->PatchList(versions[pick]).value_or("refused") != expected[pick]) {
                    ++wrong[static_cast<std::size_t>(caller)];
                }
            }
        });
    }
    for (auto& thread : callers) {
        thread.join();
    }
    // Each counter is written only by its own thread.
    EXPECT_EQ(wrong, std::vector<int>(8, 0));
}

} // namespace
