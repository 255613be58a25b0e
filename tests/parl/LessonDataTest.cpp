/*
 * Checks that LessonData loads a lesson file written by BuildLessonImage and reads its header,
 * key-sentence records, dialog-line table and UTF-16 text pool in place. Each test writes
 * zel_<n>.bin into the fixture's installation tree, calls Load(n), then inspects the result code,
 * the pointers into the loaded image and LastError. Damaged images are made by patching byte
 * offsets of a good image. Those offsets assume the layout BuildLessonImage writes: LessonHeader
 * first, then the key records, then the dialog lines, with the pool ending the file.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <fstream>

#include "DamagedFiles.h"
#include "LessonFileWriter.h"
#include "TempFolder.h"
#include "data/LessonData.h"

using lessonfile::DialogLine;
using lessonfile::KeySentence;
using lessonfile::Lesson;
using testsupport::InstallationTree;

namespace {

// Builds a dialog line whose fourth field is "line_" plus the first code unit of english, so "Hi"
// and "Hello" both get "line_H". english must hold at least one code unit, because the helper
// reads its first one.
DialogLine Line(const std::u16string& english)
{
    return DialogLine{english, u"中文", english, u"line_" + std::u16string(english.begin(), english.begin() + 1), 60};
}

// Two key sentences and two dialogs of two and three lines; the counts the first test expects (2
// key sentences, 7 table lines, 2 dialogs) follow from these.
Lesson SampleLesson(int number)
{
    Lesson lesson;
    lesson.lessonNumber = number;
    lesson.title1 = u"Greetings";
    lesson.title2 = u"问候与介绍";
    lesson.keySentences = {
        KeySentence{1, u"Nice to meet you.", u"Nice to ...", u"很高兴认识你。", u"nice to meet you", u"ks_01", 70, 9},
        KeySentence{2, u"How are you?", u"How ...?", u"你好吗？", u"how are you", u"ks_02", 0, 8},
    };
    lesson.dialogs = {{Line(u"Hi"), Line(u"Hello")}, {Line(u"A"), Line(u"B"), Line(u"C")}};
    return lesson;
}

// Writes the image byte for byte as zel_<number>.bin in the tree's data folder, replacing any
// earlier file. The stream closes when it leaves scope, so the file is complete before the test
// calls Load.
void WriteLesson(const InstallationTree& tree, int number, const std::string& image)
{
    std::ofstream file(tree.Data() / ("zel_" + std::to_string(number) + ".bin"), std::ios::binary);
    file.write(image.data(), static_cast<std::streamsize>(image.size()));
}

// tree gives each test its own installation tree to write lesson files into; data is the loader
// under test.
class LessonDataTest : public ::testing::Test {
protected:
    InstallationTree tree;
    LessonData data;
};

} // namespace

TEST_F(LessonDataTest, ReadsRecordsAndTextsInPlace)
{
    WriteLesson(tree, 1, lessonfile::BuildLessonImage(SampleLesson(1)));
    ASSERT_EQ(data.Load(1), LessonLoadResult::Ok);

    // The records hold pool positions, not strings, and Text turns a position into a pointer into
    // the pool.
    EXPECT_EQ(data.header->lessonNumber, 1);
    EXPECT_EQ(std::u16string(data.header->title2), u"问候与介绍");
    ASSERT_EQ(data.KeySentenceCount(), 2);
    EXPECT_EQ(std::u16string(data.Text(data.keyRecords[0].english)), u"Nice to meet you.");
    EXPECT_EQ(std::u16string(data.Text(data.keyRecords[0].chinese)), u"很高兴认识你。");
    EXPECT_EQ(std::u16string(data.Text(data.keyRecords[1].sound)), u"ks_02");
    EXPECT_EQ(data.keyRecords[0].sortKey, 9);
    // FirstLineOfDialog is 1-based and indexes a line table with one entry more per dialog than
    // the dialog has lines. Dialog 1 has 2 lines, so dialog 2 starts at 3, and the table totals
    // (2+1)+(3+1) = 7. A dialog past dialogCount gives -1.
    EXPECT_EQ(data.DialogLineCount(), 7);
    EXPECT_EQ(data.dialogCount, 2);
    EXPECT_EQ(data.FirstLineOfDialog(1), 0);
    EXPECT_EQ(data.FirstLineOfDialog(2), 3);
    EXPECT_EQ(data.FirstLineOfDialog(3), -1);
}

TEST_F(LessonDataTest, TextPositionsCountCodeUnitsNotBytes)
{
    Lesson lesson = SampleLesson(1);
    lesson.title1 = u"x";
    const std::string image = lessonfile::BuildLessonImage(lesson);
    WriteLesson(tree, 1, image);
    ASSERT_EQ(data.Load(1), LessonLoadResult::Ok);
    const auto* poolStart = reinterpret_cast<const char*>(data.pool);
    const auto position = data.keyRecords[1].english;
    // Text(p) must lie exactly p * 2 bytes past pool: positions count char16_t units, so position
    // 40 would be 80 bytes in.
    EXPECT_EQ(reinterpret_cast<const char*>(data.Text(position)) - poolStart, position * 2);
}

TEST_F(LessonDataTest, IndexesAtMostFiveDialogs)
{
    struct Case {
        int dialogs;
        int expectedCount;
    };
    // Each dialog here has two lines and so takes three table entries. Dialog 5 starts after four
    // dialogs, at 4 * 3 = 12. Six or eight dialogs still give a count of 5 and leave dialog 5's
    // start unchanged.
    for (const Case& item : {Case{0, 0}, Case{1, 1}, Case{5, 5}, Case{6, 5}, Case{8, 5}}) {
        Lesson lesson = SampleLesson(2);
        lesson.dialogs.assign(static_cast<std::size_t>(item.dialogs), {Line(u"Hi"), Line(u"Hey")});
        WriteLesson(tree, 2, lessonfile::BuildLessonImage(lesson));
        // Unload first: a Load of the number already open keeps the earlier image, so without this
        // the rewritten file would not be read.
        data.Unload();
        ASSERT_EQ(data.Load(2), LessonLoadResult::Ok) << item.dialogs;
        EXPECT_EQ(data.dialogCount, item.expectedCount) << item.dialogs;
        if (item.dialogs >= 5) {
            EXPECT_EQ(data.FirstLineOfDialog(5), 12);
        }
    }
}

TEST_F(LessonDataTest, EmptyListsAreALesson)
{
    // A lesson with no titles, key sentences or dialogs still loads; empty lists are not damage.
    Lesson lesson;
    lesson.lessonNumber = 3;
    WriteLesson(tree, 3, lessonfile::BuildLessonImage(lesson));
    ASSERT_EQ(data.Load(3), LessonLoadResult::Ok);
    EXPECT_EQ(data.KeySentenceCount(), 0);
    EXPECT_EQ(data.dialogCount, 0);
}

TEST_F(LessonDataTest, LoadingTheOpenLessonKeepsItAndAnotherClosesTheFirst)
{
    WriteLesson(tree, 1, lessonfile::BuildLessonImage(SampleLesson(1)));
    WriteLesson(tree, 2, lessonfile::BuildLessonImage(SampleLesson(2)));
    ASSERT_EQ(data.Load(1), LessonLoadResult::Ok);
    // The header pointer is kept to show that a second Load(1) keeps the open image rather than
    // loading it again.
    const LessonHeader* first = data.header;
    ASSERT_EQ(data.Load(1), LessonLoadResult::Ok);
    EXPECT_EQ(data.header, first);

    ASSERT_EQ(data.Load(2), LessonLoadResult::Ok);
    EXPECT_EQ(data.header->lessonNumber, 2);
    // Lesson 1's file is closed: another exclusive opener gets it.
    LessonData other;
    EXPECT_EQ(other.Load(1), LessonLoadResult::Ok);
    // ...while lesson 2 stays held.
    EXPECT_EQ(other.Load(2), LessonLoadResult::Unreadable);
}

TEST_F(LessonDataTest, MissingLessonIsReportedAndNothingIsOpen)
{
    // With no zel_4.bin, Load reports Missing rather than Unreadable or Damaged, keeps nothing
    // open and still sets a message.
    EXPECT_EQ(data.Load(4), LessonLoadResult::Missing);
    EXPECT_FALSE(data.IsOpen());
    EXPECT_FALSE(data.LastError().empty());
}

namespace {

// One way to corrupt a good image: what labels the failing row, and apply edits the image in
// place.
struct Damage {
    const char* what;
    void (*apply)(std::string& image);
};

// Stores value in host byte order at offset with no bounds check, so offset + 4 must not pass the
// image's size; the rows call it only on an image of full length.
void SetInt(std::string& image, std::size_t offset, std::int32_t value)
{
    std::memcpy(image.data() + offset, &value, sizeof value);
}

// Byte offsets of the first key record and of the first dialog line, given the sample lesson's two
// key records.
constexpr std::size_t kFirstKeyRecord = sizeof(LessonHeader);
constexpr std::size_t kFirstDialogLine = kFirstKeyRecord + 2 * sizeof(KeySentenceRecord);

// As the labels name them, byte 0 is the lesson number, 4100 the key count and 4104 the line
// count. kFirstKeyRecord plus 0, 24 and 32 hit a sentence number, a reveal speed and a sort key.
// The cut to 4000 bytes lands inside the header, and "records past the end" sets a positive count
// of 1000 records the file cannot hold. Numbers count as damage at both extremes: negatives and
// values near 0x7FFFFFFF.
const Damage kDamages[] = {
    {"empty file", [](std::string& image) { image.clear(); }},
    {"cut inside the header", [](std::string& image) { image.resize(4000); }},
    {"negative key count", [](std::string& image) { SetInt(image, 4100, -1); }},
    {"huge line count", [](std::string& image) { SetInt(image, 4104, 0x7FFFFFFF); }},
    {"records past the end", [](std::string& image) { SetInt(image, 4100, 1000); }},
    {"text position past the pool", [](std::string& image) { SetInt(image, kFirstKeyRecord + 4, 1 << 20); }},
    {"negative text position", [](std::string& image) { SetInt(image, kFirstKeyRecord + 12, -5); }},
    {"pool without a final terminator", [](std::string& image) { image.resize(image.size() - 2); image += "zz"; }},
    {"title without terminator",
     [](std::string& image) {
         // Overwrites 1024 code units from byte 4 with 'a', low byte first, so the text stored
         // there has no zero unit to end it.
         for (std::size_t unit = 0; unit < 1024; ++unit) {
             image[4 + unit * 2] = 'a';
             image[5 + unit * 2] = 0;
         }
     }},
    {"negative reveal speed", [](std::string& image) { SetInt(image, kFirstKeyRecord + 24, -20); }},
    {"reveal speed of weeks", [](std::string& image) { SetInt(image, kFirstKeyRecord + 24, 0x7FFFFFFF); }},
    {"negative dialog reveal speed", [](std::string& image) { SetInt(image, kFirstDialogLine + 20, -1); }},
    // The page numbers the sentences from the first one's number on.
    {"first sentence number near the int limit", [](std::string& image) { SetInt(image, kFirstKeyRecord, 0x7FFFFFFE); }},
    {"negative sentence number", [](std::string& image) { SetInt(image, kFirstKeyRecord + 36, -1); }},
    {"sort key beyond the largest", [](std::string& image) { SetInt(image, kFirstKeyRecord + 32, 0x7FFFFFFF); }},
    {"negative sort key", [](std::string& image) { SetInt(image, kFirstKeyRecord + 32, -0x7FFFFFFF); }},
    {"lesson number 0", [](std::string& image) { SetInt(image, 0, 0); }},
    {"lesson number beyond the largest", [](std::string& image) { SetInt(image, 0, 0x7FFFFFFF); }},
};

} // namespace

TEST_F(LessonDataTest, DamagedFilesAreRefusedWithAMessage)
{
    const std::string good = lessonfile::BuildLessonImage(SampleLesson(1));
    for (const Damage& damage : kDamages) {
        // Each row starts from a fresh copy of the same good image, so exactly one damage is
        // present per Load.
        std::string image = good;
        damage.apply(image);
        WriteLesson(tree, 1, image);
        data.Unload();
        EXPECT_EQ(data.Load(1), LessonLoadResult::Damaged) << damage.what;
        EXPECT_FALSE(data.IsOpen()) << damage.what;
        EXPECT_FALSE(data.LastError().empty()) << damage.what;
    }
}

TEST_F(LessonDataTest, SoundNamesThatWouldLeaveTheirFolderAreRefused)
{
    // Each name holds a path separator, "..", or nothing at all. Any one of them in a single
    // dialog line makes the whole lesson Damaged.
    for (const char16_t* sound : {u"../../Release/Parl.exe", u"sub/ks", u"..", u"a\\b", u""}) {
        Lesson lesson = SampleLesson(1);
        lesson.dialogs[1][2].sound = sound;
        WriteLesson(tree, 1, lessonfile::BuildLessonImage(lesson));
        data.Unload();
        EXPECT_EQ(data.Load(1), LessonLoadResult::Damaged);
    }
}

TEST_F(LessonDataTest, EveryDamageOfTheFileIsToldAndAHugeFileIsRefusedUnmapped)
{
    using testsupport::Damage;
    const std::u16string damaged = u"第1课的课程文件已损坏，请重新安装。";
    const std::u16string unopenable = u"无法打开第1课的课程文件。";
    struct Case {
        Damage damage;
        LessonLoadResult expected;
        const std::u16string& told;
    };
    // Empty, Half, Random and HugeSparse files give Damaged with the reinstall text. A folder in
    // the file's place or a file that cannot be read gives Unreadable with the cannot-open text.
    // Both texts name lesson 1.
    const Case cases[] = {
        {Damage::Empty, LessonLoadResult::Damaged, damaged},
        {Damage::Half, LessonLoadResult::Damaged, damaged},
        {Damage::Random, LessonLoadResult::Damaged, damaged},
        {Damage::HugeSparse, LessonLoadResult::Damaged, damaged},
        {Damage::Folder, LessonLoadResult::Unreadable, unopenable},
        {Damage::Unreadable, LessonLoadResult::Unreadable, unopenable},
    };
    const std::string good = lessonfile::BuildLessonImage(SampleLesson(1));
    for (const Case& item : cases) {
        SCOPED_TRACE(testsupport::DamageName(item.damage));
        // Rows the helper reports it could not set up are skipped rather than failed.
        if (!testsupport::PutDamagedFileForRow(tree.Data() / "zel_1.bin", good, item.damage)) {
            continue;
        }
        data.Unload();
        EXPECT_EQ(data.Load(1), item.expected);
        EXPECT_FALSE(data.IsOpen());
        EXPECT_EQ(data.LastError(), item.told);
    }
}
