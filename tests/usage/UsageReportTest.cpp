/*
 * Checks the text report built from a usage record: the exact sections and keys with CRLF line
 * ends, and that the copy built from the mapped record matches the one formatted directly. It also
 * covers how run time becomes whole minutes, what times local time cannot show print as, and a
 * user id with no terminating NUL. Times in the expected texts rely on the fixture's UTC+8 zone,
 * which is why kMorning prints as 08:00:00.
 */
#include <limits>

#include "UsageFixture.h"
#include "usage/UsageReport.h"

namespace {

class UsageReportTest : public UsageTest {};

// A record with a NUL-ended user id and a span of 61 seconds from kMorning; the expected text
// shows ParlTime=2 for that span, the same rounding up that RunMinutes gives for 61 seconds below.
UsageRecord SampleRecord()
{
    UsageRecord record{};
    std::strcpy(record.userId, "demo@@@@{0F1E2D3C-4B5A-4978-8695-A4B3C2D1E0F9}");
    record.micState = 1;
    record.begin = kMorning;
    record.end = kMorning + 61;
    record.timesSelected[0] = 3;
    record.secondsStudied[0] = 61;
    return record;
}

} // namespace

TEST_F(UsageReportTest, TheReportTextIsExactlyTheServicesFormat)
{
    const std::string expected =
        "[UserInfo]\r\n"
        "UserId=demo@@@@{0F1E2D3C-4B5A-4978-8695-A4B3C2D1E0F9}\r\n"
        "MacAddr=0\r\n"
        "HarddiskNumber=0\r\n"
        "MemorySize=0\r\n"
        "CpuKernelCnt=0\r\n"
        "CpuWorkFrequency=0.000000\r\n"
        "CurrentVersion=\r\n"
        "DownloadCurriculaCnt=0\r\n"
        "\r\n"
        "[SoftUseCase]\r\n"
        "UserID=demo@@@@{0F1E2D3C-4B5A-4978-8695-A4B3C2D1E0F9}\r\n"
        "EngineType=EmbeddedAsr\r\n"
        "ProcessesNum=1\r\n"
        "ParlTime=2\r\n"
        "ListenTime=0\r\n"
        "BeginTime=2012-05-16 08:00:00\r\n"
        "EndTime=2012-05-16 08:01:01\r\n"
        "ProcessesNum=2\r\n"
        "UserReadHintCnt=0\r\n"
        "UserSaidQuestionCnt=0\r\n"
        "UserSaidAnswerCnt=0\r\n"
        "UserMaxSpeechCnt=0\r\n"
        "UserNoMatchingCnt=0\r\n"
        "UserNoInputCnt=0\r\n"
        "RecCount=0\r\n"
        "BnfRightCount=0\r\n"
        "SlmCount=0\r\n"
        "WordAverageCntInSentence=0.000000\r\n"
        "SentencesCount=0\r\n"
        "\r\n"
        "[SystemParameter]\r\n"
        "RespondTimeFastest=0.000000\r\n"
        "RespondTimeSlowest=0.000000\r\n"
        "RespondTimeAverage=0.000000\r\n"
        "SentenceConfidenceHighest=0.000000\r\n"
        "SentenceConfidenceLowest=0.000000\r\n"
        "SentenceConfidenceAverage=0.000000\r\n"
        "SentencesCnt0k_1k=0\r\n"
        "SentencesCnt1k_2k=0\r\n"
        "SentencesCnt2k_3k=0\r\n"
        "SentencesCnt3k_4k=0\r\n"
        "SentencesCnt4k_5k=0\r\n"
        "SentencesCnt5k_6k=0\r\n"
        "SentencesCnt6k_7k=0\r\n"
        "SentencesCnt7k_8k=0\r\n"
        "SentencesCnt8k_9k=0\r\n"
        "SentencesCnt9k_10k=0\r\n"
        "Distance=0\r\n"
        "SelectResultCountMax=0\r\n"
        "SelectResultCountMin=0\r\n"
        "SelectResultCountAve=0\r\n";
    // FormatUsageReport takes a record directly, with no store open; the floating-point keys print
    // with six decimal places, as the expected zeros show.
    EXPECT_EQ(FormatUsageReport(SampleRecord()), expected);

    // The main window's copy is the same text, taken from the mapped record.
    WriteRecord(SampleRecord());
    // WriteRecord first puts the same bytes in the statistics file, so the record the store maps
    // is the sample and BuildUsageReport formats it from there.
    ASSERT_NE(OpenUsageStatistics(), nullptr);
    UsageReport report;
    report.BuildUsageReport();
    EXPECT_EQ(std::string(report.Text()), expected);
}

TEST_F(UsageReportTest, TheRunTimeIsInMinutesRoundedUp)
{
    struct Case {
        long long begin, end;
        int minutes;
    };
    // Each case is seconds divided by 60 and rounded up: 1 s and 60 s give 1, 61 s gives 2, and an
    // end 90 s before the begin gives -1, the ceiling of -1.5. Spans past the int range clamp to
    // INT_MAX or INT_MIN instead of wrapping.
    for (const Case& item : {Case{kMorning, kMorning, 0}, Case{kMorning, kMorning + 1, 1},
                             Case{kMorning, kMorning + 60, 1}, Case{kMorning, kMorning + 61, 2},
                             Case{kMorning, kMorning + 3600, 60}, Case{kMorning + 90, kMorning, -1},
                             Case{0, std::numeric_limits<long long>::max(), std::numeric_limits<int>::max()},
                             Case{std::numeric_limits<long long>::max(), 0, std::numeric_limits<int>::min()}}) {
        EXPECT_EQ(RunMinutes(item.begin, item.end), item.minutes) << item.begin << " " << item.end;
    }
}

TEST_F(UsageReportTest, ATimeThatLocalTimeCannotShowIsShownAsZeros)
{
    UsageRecord record = SampleRecord();
    // Times at the extremes of long long, which local time cannot convert, print as an all-zero
    // date and time instead of failing the report or leaving the key out.
    record.begin = std::numeric_limits<long long>::max();
    record.end = std::numeric_limits<long long>::min();
    const std::string text = FormatUsageReport(record);
    EXPECT_NE(text.find("\r\nBeginTime=0000-00-00 00:00:00\r\n"), std::string::npos) << text;
    EXPECT_NE(text.find("\r\nEndTime=0000-00-00 00:00:00\r\n"), std::string::npos) << text;
}

TEST_F(UsageReportTest, AUserIdThatFillsItsWholeFieldEndsAtTheFieldAndTheReportStillFits)
{
    UsageRecord record = SampleRecord();
    // Filling every byte leaves the id with no NUL, so the report must stop at the field's 256
    // bytes instead of reading into the fields after it.
    std::memset(record.userId, 'u', sizeof record.userId); // no NUL at all
    record.micState = 0x7FFFFFFF;
    // A file that held these would be kept aside as damaged: they are put
    // into the mapped record, as a writer that went wrong would.
    WriteRecord(SampleRecord());
    // Assigning through the returned pointer changes the mapped record that BuildUsageReport
    // reads, with no reopen.
    UsageRecord* mapped = OpenUsageStatistics();
    ASSERT_NE(mapped, nullptr);
    *mapped = record;

    UsageReport report;
    report.BuildUsageReport();

    const std::string text = report.Text();
    const std::string id(256, 'u');
    EXPECT_NE(text.find("\r\nUserId=" + id + "\r\n"), std::string::npos);
    EXPECT_NE(text.find("\r\nUserID=" + id + "\r\n"), std::string::npos);
    // Equality with FormatUsageReport shows the report's fixed buffer cut nothing, and the text
    // still stays strictly below kReportSize.
    EXPECT_EQ(text, FormatUsageReport(record)) << "nothing cut";
    EXPECT_LT(text.size(), UsageReport::kReportSize);
}
