/*
 * Tests the engine's pronouncing dictionary on small files written into a temporary folder:
 * whether Load accepts a file, how Find and Prefetch read entries on demand and in file order, and
 * how missing, damaged or oversized files are handled. Reading cost is measured with the process's
 * byte counter and bounded at 1 MiB, so a file made huge is shown not to be read through.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "DamagedFiles.h"
#include "PronouncingDictionary.h"
#include "TempFolder.h"

using lhengine::PronouncingDictionary;
using testsupport::TempFolder;

namespace {

// Covers the line forms the loader meets: a second pronunciation marked "(2)", a trailing #
// comment, an empty line, and words that are prefixes of others ("stat" of "station", "station" of
// "stations").
constexpr const char* kDictionary = "a AH\n"
                                    "a(2) EY\n"
                                    "able EY B AH L\n"
                                    "station S T EY SH AH N # a comment\n"
                                    "\n"
                                    "stations S T EY SH AH N Z\n"
                                    "zoo Z UW\n";

// The temporary stream is flushed and closed at the end of the statement, so the file is complete
// before its path is returned.
std::string WriteFile(const TempFolder& folder, const std::string& name, const std::string& text)
{
    const std::string path = folder.File(name);
    std::ofstream(path) << text;
    return path;
}

} // namespace

TEST(PronouncingDictionaryTest, LoadTellsWhetherTheFileHoldsAnyWord)
{
    TempFolder folder;
    struct Case {
        const char* what;
        const char* text; // null: no file
        bool loads;
    };
    const Case cases[] = {
        {"a dictionary", kDictionary, true},
        {"no file", nullptr, false},
        {"an empty file", "", false},
        {"only lines without phones", "word\n\n  \n", false},
    };
    for (const Case& item : cases) {
        // Rows with no text point at a name that is never written, so Load sees a missing file.
        const std::string path = item.text == nullptr ? folder.File("missing.dict")
                                                      : WriteFile(folder, std::string(item.what) + ".dict", item.text);
        PronouncingDictionary dictionary;
        EXPECT_EQ(dictionary.Load(path), item.loads) << item.what;
    }
}

TEST(PronouncingDictionaryTest, WordsReadOnDemandGiveTheirPronunciationsInFileOrder)
{
    TempFolder folder;
    PronouncingDictionary dictionary;
    ASSERT_TRUE(dictionary.Load(WriteFile(folder, "words.dict", kDictionary)));
    EXPECT_EQ(dictionary.Size(), 0u) << "nothing is read before it is asked for";

    const std::vector<std::string>* a = dictionary.Find("a");
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(*a, (std::vector<std::string>{"AH", "EY"}));
    const std::vector<std::string>* station = dictionary.Find("station");
    ASSERT_NE(station, nullptr);
    EXPECT_EQ(*station, std::vector<std::string>{"S T EY SH AH N"}) << "the comment is dropped";
    EXPECT_EQ(dictionary.Find("stat"), nullptr) << "a prefix of a word is not that word";
    EXPECT_EQ(dictionary.Find("unknown"), nullptr);
    // Size counts only the words found so far: "a" and "station" make 2, and the failed lookups
    // add nothing.
    EXPECT_EQ(dictionary.Size(), 2u);

    dictionary.Prefetch({"zoo", "able", "a", "missing"});
    // The prefetch adds "zoo" and "able"; the repeated "a" and the unknown "missing" add nothing,
    // giving 4.
    EXPECT_EQ(dictionary.Size(), 4u) << "only the words asked for are kept";
    // Prefetch must not rebuild an entry already held, because the pointer returned earlier is
    // compared.
    EXPECT_EQ(dictionary.Find("a"), a) << "a pronunciation stays where it was";
    ASSERT_NE(dictionary.Find("zoo"), nullptr);
    EXPECT_EQ(dictionary.Find("zoo")->front(), "Z UW");
    // "stations" was not prefetched, so Find still reads it from the file after the prefetch.
    EXPECT_EQ(dictionary.Find("stations")->front(), "S T EY SH AH N Z");
}

TEST(PronouncingDictionaryTest, ADamagedDictionaryIsRefusedAndAHugeOneIsNotRead)
{
    using testsupport::Damage;
    struct Case {
        Damage damage;
        bool loads;
    };
    // A file cut in half still holds words and loads; an empty file, a folder, an unreadable file
    // and a huge sparse one are refused.
    const Case cases[] = {
        {Damage::Empty, false},      {Damage::Half, true},    {Damage::HugeSparse, false},
        {Damage::Folder, false},     {Damage::Unreadable, false},
    };
    TempFolder folder;
    const std::string path = folder.File("cmudict.dict");
    for (const Case& item : cases) {
        SCOPED_TRACE(testsupport::DamageName(item.damage));
        // Rows whose damage cannot be made on this machine are skipped, not failed.
        if (!testsupport::PutDamagedFileForRow(path, kDictionary, item.damage)) {
            continue;
        }
        const std::uint64_t before = testsupport::BytesReadByProcess();
        PronouncingDictionary dictionary;
        EXPECT_EQ(dictionary.Load(path), item.loads);
        // Whatever Load decides, less than 1 MiB may be read, so the huge sparse file must be
        // refused without being read through.
        EXPECT_LT(testsupport::BytesReadByProcess() - before, 1u << 20);
    }
}

TEST(PronouncingDictionaryTest, AFileThatGrewBeyondADictionaryIsNotReadAgain)
{
    TempFolder folder;
    PronouncingDictionary dictionary;
    const std::string path = WriteFile(folder, "words.dict", kDictionary);
    ASSERT_TRUE(dictionary.Load(path));
    // Find reads the file only when asked, so growing it after Load must make Find refuse it:
    // "zoo" comes back null, and the read bound shows the file was not scanned.
    std::filesystem::resize_file(path, testsupport::kHugeFileBytes);
    const std::uint64_t before = testsupport::BytesReadByProcess();
    EXPECT_EQ(dictionary.Find("zoo"), nullptr);
    EXPECT_LT(testsupport::BytesReadByProcess() - before, 1u << 20);
}
