#include <regex>

#include "UsageFixture.h"
#include "platform/Clock.h"
#include "usage/UsageRecord.h"
#include "usage/UsageReport.h"
#include "usage/UserId.h"

using testsupport::ReadWholeFile;
using testsupport::WriteWholeFile;

namespace {

const std::regex kGuid(R"(\{[0-9A-F]{8}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{12}\})");

bool AllZeroAfterUserId(const std::string& bytes)
{
    return bytes.find_first_not_of('\0', kUserIdSize) == std::string::npos;
}

class UsageStoreTest : public UsageTest {};

} // namespace

TEST_F(UsageStoreTest, AMissingFileIsCreatedZeroedButForANewUserId)
{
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
    EXPECT_EQ(std::string(bytes.c_str()), id) << "the id is in the file";
}

TEST_F(UsageStoreTest, AFileOfAnotherSizeIsMadeAnewWithANewUserId)
{
    for (std::size_t size : {std::size_t{0}, std::size_t{767}, std::size_t{769}, std::size_t{1536}}) {
        WriteWholeFile(UsageFile(), std::string(size, '\x5A'));

        UsageRecord* record = OpenUsageStatistics();

        ASSERT_NE(record, nullptr) << size;
        const std::string bytes = ReadWholeFile(UsageFile());
        EXPECT_EQ(bytes.size(), 768u) << size;
        EXPECT_TRUE(AllZeroAfterUserId(bytes)) << size;
        EXPECT_EQ(std::string(record->userId).substr(0, 8), "morquent") << size;
        ReleaseUsageStore();
    }
}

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
    for (const Case& item : {Case{"no file", nullptr, "morquent"},
                             Case{"empty value", "[SOURCE]\r\nsource=\r\n", "morquent"},
                             Case{"no key", "[SOURCE]\r\nother=x\r\n", "morquent"},
                             Case{"three letters", "[SOURCE]\r\nsource=abc\r\n", "abc@@@@@"},
                             Case{"two letters", "[SOURCE]\r\nsource=ab\r\n", "ab@@@@@@"},
                             Case{"eight letters", "[SOURCE]\r\nsource=shop2012\r\n", "shop2012"},
                             Case{"longer", "[SOURCE]\r\nsource=bookshop-east\r\n", "bookshop-east"}}) {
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
    const std::string guid = "{01234567-89AB-CDEF-0123-456789ABCDEF}";
    const std::string id = MakeUserId(std::string(300, 't'), guid);
    EXPECT_EQ(id.size(), 255u);
    EXPECT_EQ(id.substr(id.size() - guid.size()), guid);

    // A cut never splits a character of a UTF-8 tag.
    std::string wide;
    for (int i = 0; i < 100; ++i) {
        wide += "书";
    }
    const std::string cut = MakeUserId(wide, guid);
    EXPECT_LE(cut.size(), 255u);
    EXPECT_EQ((cut.size() - guid.size()) % 3, 0u);
    EXPECT_EQ(cut.substr(cut.size() - guid.size()), guid);

    EXPECT_EQ(MakeUserId("ab", ""), "ab@@@@@@(null)") << "no GUID";
}

TEST_F(UsageStoreTest, WritersWriteOnlyWhileTheRecordIsMapped)
{
    // Before the run start: nothing is mapped, nothing is written, nothing breaks.
    RecordLessonSelected(1);
    RecordMicrophoneState(1);
    AddStudySecondsSince(1, 1);
    RecordRunEnd();
    EXPECT_FALSE(std::filesystem::exists(UsageFile()));

    ASSERT_NE(OpenUsageStatistics(), nullptr);
    RecordLessonSelected(3);
    RecordLessonSelected(3);
    RecordLessonSelected(0);  // no such lesson
    RecordLessonSelected(61); // no such lesson
    RecordMicrophoneState(2);
    CloseUsageStore();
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

    EXPECT_EQ(OpenUsageStatistics(), nullptr);
    RecordLessonSelected(1);
    RecordRunEnd();
    UsageReport report;
    report.BeginRun();
    report.EndRun();
    EXPECT_STREQ(report.Text(), "") << "no record, no report";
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

    UsageReport report;
    report.BeginRun();
    CloseUsageStore();

    const UsageRecord record = ReadRecord();
    EXPECT_EQ(record.begin, platform::CurrentTimeSeconds());
    EXPECT_EQ(record.end, record.begin - 1) << "before the begin until the quit stamps it";
    EXPECT_EQ(record.timesSelected[0], 0);
    EXPECT_EQ(record.secondsStudied[0], 0);
    EXPECT_STREQ(record.userId, "demo@@@@{X}");
}

// The file is made whole, with its user id, before it takes its name: a run
// ended at any moment leaves no file, or one with its id. A half-made copy
// an ended run left beside it is of no account.
TEST_F(UsageStoreTest, TheFileAppearsOnlyWholeWithItsUserId)
{
    WriteWholeFile(tree.Data() / "statistic.bin.new", "half");

    ASSERT_TRUE(CreateUsageFile(GetUsageStore()));

    const std::string bytes = ReadWholeFile(UsageFile());
    ASSERT_EQ(bytes.size(), 768u);
    EXPECT_EQ(std::string(bytes.c_str()).substr(0, 8), "morquent") << "the id is there before the file is mapped";
    EXPECT_TRUE(std::regex_match(std::string(bytes.c_str()).substr(8), kGuid));
    EXPECT_TRUE(AllZeroAfterUserId(bytes));
    EXPECT_FALSE(std::filesystem::exists(tree.Data() / "statistic.bin.new"));
}

// A file that an earlier version left without a user id gets one, instead of
// sending reports with an empty id for good; the counters stay.
TEST_F(UsageStoreTest, AFileWithoutAUserIdGetsOne)
{
    UsageRecord stored{};
    stored.timesSelected[2] = 7;
    stored.reportPending = 1;
    WriteRecord(stored);

    UsageRecord* record = OpenUsageStatistics();

    ASSERT_NE(record, nullptr);
    EXPECT_TRUE(std::regex_match(std::string(record->userId).substr(8), kGuid)) << record->userId;
    EXPECT_EQ(record->timesSelected[2], 7);
    EXPECT_EQ(record->reportPending, 1);
}
