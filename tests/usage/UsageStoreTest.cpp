/*
 * Exercises the usage store that maps a fixed 768-byte statistics file in the Data folder:
 * creating it with a generated user id, keeping a valid file's values, moving a damaged file aside
 * and starting over, and telling the learner through the file notices when the file cannot be read
 * or written. Writers such as RecordLessonSelected and AddStudySecondsSince act only between
 * OpenUsageStatistics (or UsageReport::BeginRun) and CloseUsageStore, and the tests read the file
 * back only after CloseUsageStore. Virtual time makes now a known instant the tests compute with.
 */
#include <climits>
#include <cstddef>
#include <functional>
#include <random>
#include <regex>
#include <vector>

#include "ChildProcess.h"
#include "UsageFixture.h"
#include "data/LearnerFileNotices.h"
#include "platform/Clock.h"
#include "platform/Text.h"
#include "usage/UsageRecord.h"
#include "usage/UsageReport.h"
#include "usage/UserId.h"

using testsupport::ReadWholeFile;
using testsupport::WriteWholeFile;

namespace {

// Matches a GUID in braces with upper-case hex digits, 38 characters in all, as the generated part
// of a user id.
const std::regex kGuid(R"(\{[0-9A-F]{8}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{12}\})");

// True when every byte from kUserIdSize to the end is zero, that is, when a new file holds nothing
// but its user id; find_first_not_of starting at that offset finds no other byte.
bool AllZeroAfterUserId(const std::string& bytes)
{
    return bytes.find_first_not_of('\0', kUserIdSize) == std::string::npos;
}

class UsageStoreTest : public UsageTest {};

} // namespace

TEST_F(UsageStoreTest, AMissingFileIsCreatedZeroedButForANewUserId)
{
    // With the tag demo the id starts with demo padded by @ to eight characters, and the 46
    // characters checked below are those 8 plus the 38-character GUID.
    WriteWholeFile(tree.Release() / "source.ini", "[SOURCE]\r\nsource=demo\r\n");

    UsageRecord* record = OpenUsageStatistics();

    ASSERT_NE(record, nullptr);
    const std::string bytes = ReadWholeFile(UsageFile());
    ASSERT_EQ(bytes.size(), 768u);
    EXPECT_TRUE(AllZeroAfterUserId(bytes));
    const std::string id = record->userId;
    EXPECT_EQ(id.size(), 46u);
    EXPECT_EQ(id.substr(0, 8), "demo@@@@");
    EXPECT_TRUE(std::regex_match(id.substr(8), kGuid)) << id;
    // bytes.c_str() stops at the first NUL, so this is the id stored at offset 0 of the file.
    EXPECT_EQ(std::string(bytes.c_str()), id) << "the id is in the file";
}

// Every way the statistics file can be damaged: it is never written over
// but kept aside, a new file begins (with the old user id when that was
// intact), the learner is told where the old one is, and nothing out of
// range is used.
TEST_F(UsageStoreTest, ADamagedFileIsKeptAsideAndANewOneBegins)
{
    // The learner's intact record has a user id, a nonzero count and a pending report, so a case
    // that keeps the id also shows that the counters were not carried over.
    UsageRecord learners{};
    std::strcpy(learners.userId, "demo@@@@{X}");
    learners.timesSelected[0] = 4;
    learners.reportPending = 1;
    const std::string whole(reinterpret_cast<const char*>(&learners), sizeof learners);
    // Returns the intact bytes with one field overwritten at its offset, so each such case puts
    // exactly one value out of its range.
    auto withField = [whole](std::size_t offset, const void* value, std::size_t size) {
        std::string bytes = whole;
        std::memcpy(bytes.data() + offset, value, size);
        return bytes;
    };
    const std::int32_t seven = 7;
    const std::int64_t beforeNineteenSeventy = -5;
    const std::int32_t negative = -675101021;
    struct Case {
        const char* what;
        std::function<void(const std::filesystem::path&)> damage;
        bool keptAside;
        const char* idBegins; // null: no statistics in this run
        std::u16string told;
    };
    auto write = [](std::string bytes) {
        return [bytes](const std::filesystem::path& file) { WriteWholeFile(file, bytes); };
    };
    // idBegins tells whether the user id survived: the empty, zero-filled, random and unterminated
    // cases lose it and get a new id with the default tag morquent, since no source.ini is written
    // here, while cases that cut, lengthen or break one field keep demo@@@@{X}. told is a part the
    // notice must contain.
    const Case cases[] = {
        {"empty", write(""), true, "morquent", u"使用统计文件已损坏，原文件已改名保存为：\n"},
        {"cut in half, its user id whole", write(whole.substr(0, 384)), true, "demo@@@@{X}",
         u"其中完好的部分已保留，其余使用统计已从头开始。"},
        {"a byte too long", write(whole + "Z"), true, "demo@@@@{X}", u"其中完好的部分已保留"},
        {"1 GB sparse of zeros",
         [](const std::filesystem::path& file) {
             WriteWholeFile(file, "");
             // resize_file makes a file of 1 GiB holding only zeros, far past 768 bytes and with
             // no user id.
             std::filesystem::resize_file(file, 1LL << 30);
         },
         true, "morquent", u"使用统计已从头开始"},
        {"random bytes of the right size",
         [](const std::filesystem::path& file) {
             // A fixed seed makes the random bytes the same in each run, so any failure repeats.
             std::mt19937 random(20120516);
             std::string bytes(768, '\0');
             for (char& byte : bytes) {
                 byte = static_cast<char>(random() & 0xFF);
             }
             WriteWholeFile(file, bytes);
         },
         true, "morquent", u"\n使用统计已从头开始。"},
        {"a user id without its end", write(std::string(768, 'Z')), true, "morquent", u"\n使用统计已从头开始。"},
        {"a microphone state of 7", write(withField(offsetof(UsageRecord, micState), &seven, 4)), true, "demo@@@@{X}",
         u"其中完好的部分已保留"},
        {"a time before 1970", write(withField(offsetof(UsageRecord, begin), &beforeNineteenSeventy, 8)), true,
         "demo@@@@{X}", u"其中完好的部分已保留"},
        {"a count of -675101021", write(withField(offsetof(UsageRecord, timesSelected), &negative, 4)), true,
         "demo@@@@{X}", u"其中完好的部分已保留"},
        {"a report flag of 7", write(withField(offsetof(UsageRecord, reportPending), &seven, 4)), true,
         "demo@@@@{X}", u"其中完好的部分已保留"},
        {"a folder",
         [](const std::filesystem::path& file) { std::filesystem::create_directories(file / "inside"); }, false,
         nullptr, u"无法读取使用统计文件（此处是一个文件夹）：\n"},
        {"unreadable (a link to itself)",
         [](const std::filesystem::path& file) { std::filesystem::create_symlink(file.filename(), file); }, false,
         nullptr, u"无法读取使用统计文件（链接无法打开）：\n"},
    };
    for (const Case& item : cases) {
        SCOPED_TRACE(item.what);
        ResetLearnerFileNotices();
        // The Data folder is emptied before each case so the search below finds only the copy this
        // case kept aside.
        std::filesystem::remove_all(UsageFile());
        for (const auto& entry : std::filesystem::directory_iterator(tree.Data())) {
            std::filesystem::remove_all(entry.path());
        }
        item.damage(UsageFile());
        // The type is taken without following links, so the link case can be checked as left
        // unchanged.
        const std::filesystem::file_type before = std::filesystem::symlink_status(UsageFile()).type();

        UsageRecord* record = OpenUsageStatistics();

        std::vector<std::filesystem::path> kept;
        for (const auto& entry : std::filesystem::directory_iterator(tree.Data())) {
            // Kept copies are recognised by the statistic.bin.damaged- prefix; rfind at position 0
            // tests only for a prefix.
            if (entry.path().filename().string().rfind("statistic.bin.damaged-", 0) == 0) {
                kept.push_back(entry.path());
            }
        }
        // TakeLearnerFileNotices returns what was gathered since ResetLearnerFileNotices at the
        // top of the case, that is, during OpenUsageStatistics.
        const std::u16string told = TakeLearnerFileNotices();
        EXPECT_NE(told.find(item.told), std::u16string::npos) << platform::Utf16ToUtf8(told);
        if (item.keptAside) {
            ASSERT_EQ(kept.size(), 1u);
            // The notice must hold the kept file's full path, converted to UTF-16 like the notice
            // itself.
            EXPECT_NE(told.find(platform::Utf8ToUtf16(kept[0].string())), std::u16string::npos)
                << "where the old file is";
        } else {
            EXPECT_TRUE(kept.empty());
            EXPECT_EQ(std::filesystem::symlink_status(UsageFile()).type(), before) << "left as it was";
        }
        // A null record means the run goes without statistics; otherwise every checked field of
        // the new record is zero and the file is back to 768 bytes.
        if (item.idBegins == nullptr) {
            EXPECT_EQ(record, nullptr);
        } else {
            ASSERT_NE(record, nullptr);
            EXPECT_EQ(std::string(record->userId).rfind(item.idBegins, 0), 0u) << record->userId;
            EXPECT_EQ(record->micState, 0);
            EXPECT_EQ(record->begin, 0);
            EXPECT_EQ(record->timesSelected[0], 0);
            EXPECT_EQ(record->reportPending, 0);
            EXPECT_EQ(std::filesystem::file_size(UsageFile()), 768u);
        }
        // Releasing the store each pass makes the next case open from the file again.
        ReleaseUsageStore();
    }
    // Notices left from the last case are cleared so they do not reach later tests.
    ResetLearnerFileNotices();
}

// Counts at their limit stay there: a lesson chosen once more, or studied
// for another minute, must not wrap the stored count to a negative one.
TEST_F(UsageStoreTest, CountsAtTheirLimitStayThere)
{
    // Stored counts sit at or near INT_MAX so that the additions below would overflow a plain int.
    UsageRecord stored{};
    std::strcpy(stored.userId, "demo@@@@{X}");
    stored.timesSelected[0] = INT_MAX;
    stored.secondsStudied[0] = INT_MAX - 10;
    stored.secondsStudied[1] = 5;
    WriteRecord(stored);

    ASSERT_NE(OpenUsageStatistics(), nullptr);
    // Lesson 1 is stored at index 0, whose count is already INT_MAX and must stay there.
    RecordLessonSelected(1);
    const long long now = platform::CurrentTimeSeconds();
    // INT_MAX - 10 plus 60 seconds would pass INT_MAX and is held there; lesson 2 gets 5 plus 2^40
    // seconds, which also clamps to INT_MAX.
    AddStudySecondsSince(1, now - 60);
    AddStudySecondsSince(2, now - (1LL << 40)); // a clock that jumped decades
    // The file is read back only after the store is closed.
    CloseUsageStore();

    const UsageRecord record = ReadRecord();
    EXPECT_EQ(record.timesSelected[0], INT_MAX);
    EXPECT_EQ(record.secondsStudied[0], INT_MAX);
    EXPECT_EQ(record.secondsStudied[1], INT_MAX);
}

// A Data folder that cannot take the new file (full, for root too): the run
// goes without statistics and the learner hears it once.
TEST_F(UsageStoreTest, AFolderThatCannotBeWrittenIsSaid)
{
    // RunWithFileSizeLimit runs the lambda under a 100-byte file size limit, below the 768 bytes
    // the file needs, and returns its string: a first line saying whether a record was mapped,
    // then the notice text.
    const std::string answer = testsupport::RunWithFileSizeLimit(100, [] {
        ResetLearnerFileNotices();
        const bool counted = OpenUsageStatistics() != nullptr;
        return std::string(counted ? "counted" : "not counted") + "\n" +
               platform::Utf16ToUtf8(TakeLearnerFileNotices());
    });
    EXPECT_EQ(answer.substr(0, answer.find('\n')), "not counted");
    EXPECT_NE(answer.find("无法写入使用统计文件（磁盘空间已满）"), std::string::npos) << answer;
    EXPECT_NE(answer.find("本次的使用统计不会保存，以前保存的内容不受影响。"), std::string::npos) << answer;
    // An empty Data folder shows that the partly written file was removed, not left for the next
    // run.
    EXPECT_TRUE(std::filesystem::is_empty(tree.Data())) << "nothing left behind";
}

// The id need not have the tag@GUID form; any NUL-ended id in a file of the right size is kept,
// with every other value.
TEST_F(UsageStoreTest, AFileOfTheRightSizeKeepsItsValuesAndItsUserId)
{
    UsageRecord stored{};
    std::strcpy(stored.userId, "partner1{ABC}");
    stored.micState = 2;
    stored.timesSelected[4] = 7;
    stored.secondsStudied[59] = 123;
    stored.reportPending = 1;
    WriteRecord(stored);

    UsageRecord* record = OpenUsageStatistics();

    ASSERT_NE(record, nullptr);
    EXPECT_STREQ(record->userId, "partner1{ABC}");
    EXPECT_EQ(record->micState, 2);
    EXPECT_EQ(record->timesSelected[4], 7);
    EXPECT_EQ(record->secondsStudied[59], 123);
    EXPECT_EQ(record->reportPending, 1);
}

TEST_F(UsageStoreTest, TheTagOfTheDistributionBeginsTheUserId)
{
    struct Case {
        const char* what;
        const char* sourceIni; // null: no source.ini
        const char* prefix;
    };
    // Tags shorter than eight characters are padded with @ to eight, tags of eight or more are
    // kept whole, and a missing file, empty value or missing key all give morquent.
    for (const Case& item : {Case{"no file", nullptr, "morquent"},
                             Case{"empty value", "[SOURCE]\r\nsource=\r\n", "morquent"},
                             Case{"no key", "[SOURCE]\r\nother=x\r\n", "morquent"},
                             Case{"three letters", "[SOURCE]\r\nsource=abc\r\n", "abc@@@@@"},
                             Case{"two letters", "[SOURCE]\r\nsource=ab\r\n", "ab@@@@@@"},
                             Case{"eight letters", "[SOURCE]\r\nsource=shop2012\r\n", "shop2012"},
                             Case{"longer", "[SOURCE]\r\nsource=bookshop-east\r\n", "bookshop-east"}}) {
        // source.ini and the statistics file are removed each pass so every case creates a new id
        // from its own tag.
        std::filesystem::remove(tree.Release() / "source.ini");
        if (item.sourceIni != nullptr) {
            WriteWholeFile(tree.Release() / "source.ini", item.sourceIni);
        }
        std::filesystem::remove(UsageFile());

        UsageRecord* record = OpenUsageStatistics();

        ASSERT_NE(record, nullptr) << item.what;
        const std::string id = record->userId;
        const std::string prefix = item.prefix;
        EXPECT_EQ(id.substr(0, prefix.size()), prefix) << item.what;
        EXPECT_TRUE(std::regex_match(id.substr(prefix.size()), kGuid)) << item.what << ": " << id;
        ReleaseUsageStore();
    }
}

TEST_F(UsageStoreTest, ATagTooLongForTheFieldIsCutSoThatTheGuidStaysWhole)
{
    // The GUID is 38 characters, so a 300-character tag is cut to 217 to make 255, leaving the
    // field's last byte for the NUL.
    const std::string guid = "{01234567-89AB-CDEF-0123-456789ABCDEF}";
    const std::string id = MakeUserId(std::string(300, 't'), guid);
    EXPECT_EQ(id.size(), 255u);
    EXPECT_EQ(id.substr(id.size() - guid.size()), guid);

    // A cut never splits a character of a UTF-8 tag.
    std::string wide;
    // Each 书 is three bytes in UTF-8, so 100 of them make a 300-byte tag; with at most 217 bytes
    // free, a cut on character bounds leaves a multiple of 3, the largest being 216.
    for (int i = 0; i < 100; ++i) {
        wide += "书";
    }
    const std::string cut = MakeUserId(wide, guid);
    EXPECT_LE(cut.size(), 255u);
    EXPECT_EQ((cut.size() - guid.size()) % 3, 0u);
    EXPECT_EQ(cut.substr(cut.size() - guid.size()), guid);

    // With an empty GUID the short tag is still padded to eight characters, and the expected text
    // ends in (null).
    EXPECT_EQ(MakeUserId("ab", ""), "ab@@@@@@(null)") << "no GUID";
}

TEST_F(UsageStoreTest, WritersWriteOnlyWhileTheRecordIsMapped)
{
    // Before the run start: nothing is mapped, nothing is written, nothing breaks.
    RecordLessonSelected(1);
    RecordMicrophoneState(1);
    AddStudySecondsSince(1, 1);
    RecordRunEnd();
    // No file exists because the writers before OpenUsageStatistics had no record to write into.
    EXPECT_FALSE(std::filesystem::exists(UsageFile()));

    ASSERT_NE(OpenUsageStatistics(), nullptr);
    // Lesson 3 is counted twice into timesSelected[2]; valid lessons run 1 to 60 at index lesson -
    // 1, and the loop below checks that every other slot stays zero.
    RecordLessonSelected(3);
    RecordLessonSelected(3);
    RecordLessonSelected(0);  // no such lesson
    RecordLessonSelected(61); // no such lesson
    RecordMicrophoneState(2);
    CloseUsageStore();
    // A snapshot of the closed file, compared below to show that writes after CloseUsageStore
    // change nothing.
    const std::string closed = ReadWholeFile(UsageFile());

    RecordLessonSelected(3);
    RecordMicrophoneState(1);
    RecordRunEnd();

    EXPECT_EQ(ReadWholeFile(UsageFile()), closed) << "nothing after the store was closed";
    const UsageRecord record = ReadRecord();
    EXPECT_EQ(record.timesSelected[2], 2);
    EXPECT_EQ(record.micState, 2);
    for (int lesson = 1; lesson <= 60; ++lesson) {
        if (lesson != 3) {
            EXPECT_EQ(record.timesSelected[lesson - 1], 0) << lesson;
        }
    }
}

TEST_F(UsageStoreTest, StudySecondsAreWholeSecondsSinceTheLessonStartAndNeverNegative)
{
    ASSERT_NE(OpenUsageStatistics(), nullptr);
    const long long now = platform::CurrentTimeSeconds();
    // Seconds from each start to now add up: 75 and then 5 make 80 in secondsStudied[1], the slot
    // of lesson 2.
    AddStudySecondsSince(2, now - 75);
    AddStudySecondsSince(2, now - 5);
    AddStudySecondsSince(4, 0);        // no lesson was being timed
    AddStudySecondsSince(5, now + 30); // a clock that went backwards
    CloseUsageStore();

    const UsageRecord record = ReadRecord();
    EXPECT_EQ(record.secondsStudied[1], 80);
    EXPECT_EQ(record.secondsStudied[3], 0);
    EXPECT_EQ(record.secondsStudied[4], 0);
}

TEST_F(UsageStoreTest, AStatisticsFileThatCannotBeReplacedLeavesTheRunWithoutStatistics)
{
    // A folder in the file's place has the wrong size and cannot be deleted.
    std::filesystem::create_directories(UsageFile() / "inside");

    // Open fails because the folder cannot be replaced, so the writers and the report below all
    // run with no record.
    EXPECT_EQ(OpenUsageStatistics(), nullptr);
    RecordLessonSelected(1);
    RecordRunEnd();
    UsageReport report;
    // BeginRun and EndRun also find no record, and the report text stays empty.
    report.BeginRun();
    report.EndRun();
    EXPECT_STREQ(report.Text(), "") << "no record, no report";
    // The folder and its content are left in place.
    EXPECT_TRUE(std::filesystem::is_directory(UsageFile() / "inside"));
}

TEST_F(UsageStoreTest, TheRunStartStampsTheBeginAndClearsTheCountersWhenNoReportIsPending)
{
    UsageRecord stored{};
    std::strcpy(stored.userId, "demo@@@@{X}");
    stored.begin = 100;
    stored.end = 200;
    stored.timesSelected[0] = 4;
    stored.secondsStudied[0] = 400;
    WriteRecord(stored);

    // BeginRun opens the store itself, with no earlier OpenUsageStatistics, and because
    // reportPending is 0 it clears the counters for a fresh run.
    UsageReport report;
    report.BeginRun();
    CloseUsageStore();

    const UsageRecord record = ReadRecord();
    // begin equals CurrentTimeSeconds exactly because virtual time holds now still between the
    // calls.
    EXPECT_EQ(record.begin, platform::CurrentTimeSeconds());
    EXPECT_EQ(record.end, record.begin - 1) << "before the begin until the quit stamps it";
    EXPECT_EQ(record.timesSelected[0], 0);
    EXPECT_EQ(record.secondsStudied[0], 0);
    EXPECT_STREQ(record.userId, "demo@@@@{X}");
}

// The file is made whole, with its user id, before it takes its name: a run
// ended at any moment leaves no file, or one with its id. A link at the
// name an older version wrote through is not followed.
TEST_F(UsageStoreTest, TheFileAppearsOnlyWholeWithItsUserId)
{
    // A link named statistic.bin.new points outside the Data folder; the outside file must keep
    // its content after creation.
    const std::filesystem::path outside = tree.Root() / "outside";
    WriteWholeFile(outside, "not ours");
    std::filesystem::create_symlink(outside, tree.Data() / "statistic.bin.new");

    // CreateUsageFile returns 0 when the file was made; the store from GetUsageStore is not mapped
    // here.
    ASSERT_EQ(CreateUsageFile(GetUsageStore()), 0);

    const std::string bytes = ReadWholeFile(UsageFile());
    ASSERT_EQ(bytes.size(), 768u);
    EXPECT_EQ(std::string(bytes.c_str()).substr(0, 8), "morquent") << "the id is there before the file is mapped";
    EXPECT_TRUE(std::regex_match(std::string(bytes.c_str()).substr(8), kGuid));
    EXPECT_TRUE(AllZeroAfterUserId(bytes));
    EXPECT_EQ(ReadWholeFile(outside), "not ours");
    // The final name is a regular file, not the link, so nothing written to it reaches the outside
    // file.
    EXPECT_FALSE(std::filesystem::is_symlink(UsageFile()));
}

// A file that an earlier version left without a user id gets one, instead of
// sending reports with an empty id for good; the counters stay.
TEST_F(UsageStoreTest, AFileWithoutAUserIdGetsOne)
{
    // A record with an empty user id but nonzero counts and a pending report.
    UsageRecord stored{};
    stored.timesSelected[2] = 7;
    stored.reportPending = 1;
    WriteRecord(stored);

    UsageRecord* record = OpenUsageStatistics();

    ASSERT_NE(record, nullptr);
    // The default tag's eight characters come first, then the GUID; the counter and reportPending
    // stay as stored.
    EXPECT_TRUE(std::regex_match(std::string(record->userId).substr(8), kGuid)) << record->userId;
    EXPECT_EQ(record->timesSelected[2], 7);
    EXPECT_EQ(record->reportPending, 1);
}
