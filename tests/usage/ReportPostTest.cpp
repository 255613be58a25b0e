#include <chrono>
#include <functional>
#include <memory>

#include "Netfetch.h"
#include "UsageFixture.h"
#include "WebService.h"
#include "platform/Clock.h"
#include "usage/ReportPost.h"
#include "usage/UsageRecord.h"
#include "usage/UsageReport.h"

using testsupport::FaultKind;
using testsupport::WebService;

namespace {

// The report page of a loopback service, named by the installation's
// service.ini.
class ReportPostTest : public UsageTest {
protected:
    void SetUp() override
    {
        UsageTest::SetUp();
        ASSERT_TRUE(service.Start());
        WriteServiceSettings("ServiceHost=127.0.0.1\r\nServicePort=" + std::to_string(service.Port()) + "\r\n");
    }
    void TearDown() override
    {
        service.Stop();
        UsageTest::TearDown();
    }

    // A port on which nothing listens: the connection is refused.
    void PointAtAClosedPort()
    {
        WebService closed;
        ASSERT_TRUE(closed.Start());
        const auto port = closed.Port();
        closed.Stop();
        WriteServiceSettings("ServiceHost=127.0.0.1\r\nServicePort=" + std::to_string(port) + "\r\n");
    }

    int Posts() const
    {
        int posts = 0;
        for (const auto& request : service.Requests()) {
            posts += request.method == "POST" && request.target == "/TestPost.aspx" ? 1 : 0;
        }
        return posts;
    }

    UsageRecord EarlierRun() const
    {
        UsageRecord record{};
        std::strcpy(record.userId, "demo@@@@{EARLIER}");
        record.micState = 2;
        record.begin = kMorning;
        record.end = kMorning + 600;
        record.timesSelected[1] = 2;
        record.secondsStudied[1] = 500;
        record.reportPending = 1;
        return record;
    }

    WebService service;
};

} // namespace

TEST_F(ReportPostTest, TheReportIsPostedWithTheFieldsThePageHasAlwaysBeenSent)
{
    CNetfetch netfetch;
    EXPECT_EQ(netfetch.PostData("UserId=x\r\n"), CNetfetch::kAccepted);

    const auto requests = service.Requests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].method, "POST");
    EXPECT_EQ(requests[0].target, "/TestPost.aspx");
    EXPECT_EQ(requests[0].body, "UserId=x\r\n");
    const std::string& head = requests[0].head;
    std::size_t previous = 0;
    for (const char* field :
         {"\r\nAccept: text/html,application/xhtml+xml,application/xml;q=0.9,*/*;q=0.8\r\n",
          "\r\nAccept-Language: zh-cn,zh;q=0.5\r\n", "\r\nAccept-Charset: GB2312,utf-8;q=0.7,*;q=0.7\r\n",
          "\r\nConnection: keep-alive\r\n",
          "\r\nUser-Agent: Mozilla/5.0 (Windows NT 5.1; rv:8.0) Gecko/20100101 Firefox/8.0\r\n"}) {
        const std::size_t at = head.find(field);
        ASSERT_NE(at, std::string::npos) << field << head;
        EXPECT_GT(at, previous) << "in this order: " << field;
        previous = at;
    }
    EXPECT_EQ(head.find("Content-Type"), std::string::npos) << head;
}

TEST_F(ReportPostTest, OnlyTheExactReplyOneMeansStored)
{
    struct Case {
        const char* what;
        std::string response;
        int result;
    };
    const std::string head200 = "HTTP/1.1 200 OK\r\nContent-Length: ";
    for (const Case& item : {
             Case{"one", head200 + "1\r\n\r\n1", CNetfetch::kAccepted},
             Case{"one with another status", "HTTP/1.1 500 Error\r\nContent-Length: 1\r\n\r\n1", CNetfetch::kAccepted},
             Case{"zero", head200 + "1\r\n\r\n0", CNetfetch::kFailed},
             Case{"empty", head200 + "0\r\n\r\n", CNetfetch::kFailed},
             Case{"one and a line end", head200 + "3\r\n\r\n1\r\n", CNetfetch::kFailed},
             Case{"eleven", head200 + "2\r\n\r\n11", CNetfetch::kFailed},
             Case{"a page too long for memory", head200 + "3000\r\n\r\n1" + std::string(2999, ' '), CNetfetch::kFailed},
             Case{"no HTTP at all", "garbage\r\n\r\n", CNetfetch::kFailed},
         }) {
        WebService page;
        ASSERT_TRUE(page.Start());
        page.ServeRaw("/TestPost.aspx", item.response);
        WriteServiceSettings("ServiceHost=127.0.0.1\r\nServicePort=" + std::to_string(page.Port()) + "\r\n");
        CNetfetch netfetch;
        EXPECT_EQ(netfetch.PostData("report"), item.result) << item.what;
        EXPECT_FALSE(std::filesystem::exists(tree.Release() / HTTPC_DOWNLOAD_FILE_NAME)) << item.what;
    }
}

TEST_F(ReportPostTest, ARefusedConnectionIsAFailure)
{
    PointAtAClosedPort();
    CNetfetch netfetch;
    EXPECT_EQ(netfetch.PostData("report"), CNetfetch::kFailed);
}

TEST_F(ReportPostTest, AnAcceptedReportIsSentOnceAndClearsThePendingMark)
{
    WriteRecord(EarlierRun());
    ASSERT_NE(OpenUsageStatistics(), nullptr);
    MappedUsageRecord()->reportPending = 0;

    UsageReport report;
    report.EndRun();
    CloseUsageStore();

    EXPECT_EQ(Posts(), 1);
    ASSERT_EQ(service.Reports().size(), 1u);
    EXPECT_EQ(service.Reports()[0], FormatUsageReport(ReadRecord()));
    EXPECT_FALSE(report.Pending());
    EXPECT_EQ(ReadRecord().reportPending, 0);
}

TEST_F(ReportPostTest, FiveFailedTriesLeaveTheReportPending)
{
    struct Case {
        const char* what;
        std::function<void()> breakService;
    };
    for (const Case& item : {Case{"answered 0", [&] { service.SetReportAnswer("0"); }},
                             Case{"no connection", [&] { PointAtAClosedPort(); }}}) {
        WriteRecord(EarlierRun());
        ASSERT_NE(OpenUsageStatistics(), nullptr);
        MappedUsageRecord()->reportPending = 0;
        const int postsBefore = Posts();
        item.breakService();

        UsageReport report;
        report.EndRun();
        CloseUsageStore();

        if (std::string(item.what) == "answered 0") {
            EXPECT_EQ(Posts() - postsBefore, 5) << item.what;
        }
        EXPECT_TRUE(report.Pending()) << item.what;
        EXPECT_EQ(ReadRecord().reportPending, 1) << item.what;
        ReleaseUsageStore();
    }
}

TEST_F(ReportPostTest, APendingReportIsSentAgainAtTheNextStartFromTheRecordAsTheEarlierRunLeftIt)
{
    const UsageRecord earlier = EarlierRun();
    WriteRecord(earlier);

    UsageReport report;
    report.BeginRun();
    CloseUsageStore();

    ASSERT_EQ(service.Reports().size(), 1u);
    EXPECT_EQ(service.Reports()[0], FormatUsageReport(earlier)) << "the earlier run's times";
    EXPECT_NE(service.Reports()[0].find("BeginTime=2012-05-16 08:00:00\r\nEndTime=2012-05-16 08:10:00\r\n"),
              std::string::npos);
    const UsageRecord now = ReadRecord();
    EXPECT_EQ(now.reportPending, 0);
    EXPECT_EQ(now.begin, platform::CurrentTimeSeconds()) << "this run's begin counts after the resend";
    EXPECT_EQ(now.timesSelected[1], 2) << "the counters go on";
    EXPECT_EQ(now.secondsStudied[1], 500);
}

TEST_F(ReportPostTest, AResendThatFailsAgainKeepsTheReportAndTheCountersForTheStartAfter)
{
    service.SetReportAnswer("0");
    WriteRecord(EarlierRun());

    UsageReport report;
    report.BeginRun();
    CloseUsageStore();

    EXPECT_EQ(Posts(), 5);
    const UsageRecord now = ReadRecord();
    EXPECT_EQ(now.reportPending, 1);
    EXPECT_EQ(now.begin, platform::CurrentTimeSeconds());
    EXPECT_EQ(now.timesSelected[1], 2);
    EXPECT_EQ(now.secondsStudied[1], 500);
}

// The page answers "1". A reply the size of a download once went to the
// library's download file, and a series ended before the reply was whole
// left ~30 MB of it in Release after every run.
TEST_F(ReportPostTest, AReplyLongerThanAnAnswerIsRefusedAndLeavesNoFile)
{
    const std::string someBody(100000, '1');
    struct Case {
        const char* what;
        std::string response;
    };
    for (const Case& item :
         {Case{"2 GB named, the connection closed early",
               "HTTP/1.1 200 OK\r\nContent-Length: 2000000000\r\n\r\n" + someBody},
          Case{"chunked, the connection closed early",
               "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n186a0\r\n" + someBody + "\r\n"},
          Case{"chunked and whole", "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n186a0\r\n" + someBody +
                                        "\r\n0\r\n\r\n"}}) {
        WebService page;
        ASSERT_TRUE(page.Start());
        page.ServeRaw("/TestPost.aspx", item.response);
        WriteServiceSettings("ServiceHost=127.0.0.1\r\nServicePort=" + std::to_string(page.Port()) + "\r\n");
        WriteRecord(EarlierRun());
        ASSERT_NE(OpenUsageStatistics(), nullptr);

        UsageReport report;
        report.EndRun();
        CloseUsageStore();

        EXPECT_TRUE(report.Pending()) << item.what;
        EXPECT_EQ(ReadRecord().reportPending, 1) << item.what;
        EXPECT_FALSE(std::filesystem::exists(tree.Release() / HTTPC_DOWNLOAD_FILE_NAME)) << item.what;
        ReleaseUsageStore();
    }
}

// A service that takes the report and never answers holds neither the start
// nor the quit for more than a few seconds (not five tries of the transfer's
// minute each); the report waits for the next start.
TEST_F(ReportPostTest, AServiceThatNeverAnswersHoldsTheWindowOnlyAFewSeconds)
{
    ::unsetenv("QUORVELLAN_NETFETCH_TIMEOUT_MS");
    service.SetFault("/TestPost.aspx", testsupport::Fault{FaultKind::Stall});
    struct Case {
        const char* when;
        bool startFirst; // the quit: the start's series has run before
        std::function<void(UsageReport&)> run;
    };
    for (const Case& item : {Case{"start", false, [](UsageReport& report) { report.BeginRun(); }},
                             Case{"quit", true, [](UsageReport& report) { report.EndRun(); }}}) {
        WriteRecord(EarlierRun());
        UsageReport report;
        if (item.startFirst) {
            report.BeginRun();
        }
        const auto started = std::chrono::steady_clock::now();
        item.run(report);
        const auto held = std::chrono::steady_clock::now() - started;
        CloseUsageStore();

        EXPECT_LT(held, UsageReport::kRunWaitLimit + std::chrono::seconds(3)) << item.when;
        EXPECT_TRUE(report.Pending()) << item.when;
        EXPECT_EQ(ReadRecord().reportPending, 1) << item.when;
        ReleaseUsageStore();
    }
}

// A run that was killed stamped no end: its report is sent at the next
// start with no time rather than a negative one, and its counters go on
// instead of being cleared unsent.
TEST_F(ReportPostTest, TheReportOfAKilledRunIsSentAtTheNextStartWithItsCounters)
{
    struct Case {
        const char* what;
        int reportPending; // 1: the killed run had itself found a report it could not send
    };
    for (const Case& item : {Case{"nothing pending", 0}, Case{"a report pending", 1}}) {
        UsageRecord killed = EarlierRun();
        killed.begin = kMorning + 3600;
        killed.end = kMorning + 600; // the run before it
        killed.reportPending = item.reportPending;
        WriteRecord(killed);
        const std::size_t before = service.Reports().size();

        UsageReport report;
        report.BeginRun();
        CloseUsageStore();

        ASSERT_EQ(service.Reports().size(), before + 1) << item.what;
        const std::string sent = service.Reports().back();
        EXPECT_NE(sent.find("\r\nParlTime=0\r\n"), std::string::npos) << item.what << sent;
        EXPECT_NE(sent.find("BeginTime=2012-05-16 09:00:00\r\nEndTime=2012-05-16 09:00:00\r\n"), std::string::npos)
            << item.what << sent;
        const UsageRecord now = ReadRecord();
        EXPECT_EQ(now.timesSelected[1], 2) << item.what;
        EXPECT_EQ(now.secondsStudied[1], 500) << item.what;
        EXPECT_EQ(now.reportPending, 0) << item.what;
        ReleaseUsageStore();
    }
}

// The start's and the quit's send series share one wait of a few seconds: a
// learner who quits while the start still waited for a silent service once
// waited that long again at the quit. What the start used up is gone; the
// report waits for the next start.
TEST_F(ReportPostTest, TheStartAndTheQuitOfARunShareOneWait)
{
    ::unsetenv("QUORVELLAN_NETFETCH_TIMEOUT_MS");
    service.SetFault("/TestPost.aspx", testsupport::Fault{FaultKind::Stall});
    WriteRecord(EarlierRun());
    UsageReport report;
    report.BeginRun();
    const int postsAtStart = Posts();
    ASSERT_GE(postsAtStart, 1);

    const auto quit = std::chrono::steady_clock::now();
    report.EndRun();
    const auto held = std::chrono::steady_clock::now() - quit;
    CloseUsageStore();

    EXPECT_EQ(Posts(), postsAtStart) << "no POST once the run's wait is used up";
    EXPECT_LT(held, UsageReport::kRunWaitLimit / 2);
    EXPECT_TRUE(report.Pending());
    EXPECT_EQ(ReadRecord().reportPending, 1);
}

// A run ended before its quit is known at the next start because its end
// stands before its begin. Stamped in whole seconds, a run that began in the
// second of the last quit looked like one that had quit, and its report
// and counters were lost.
TEST_F(ReportPostTest, AKilledRunThatBeganInTheSecondOfTheLastQuitKeepsItsReport)
{
    struct Case {
        const char* what;
        long long lastQuitBeforeNow; // seconds
    };
    for (const Case& item : {Case{"in the same second", 0}, Case{"a minute later", 60}}) {
        UsageRecord lastRun = EarlierRun();
        lastRun.reportPending = 0;
        lastRun.end = platform::CurrentTimeSeconds() - item.lastQuitBeforeNow;
        lastRun.begin = lastRun.end - 600;
        WriteRecord(lastRun);
        const std::size_t reportsBefore = service.Reports().size();
        {
            UsageReport killed;
            killed.BeginRun();
            RecordLessonSelected(3);
            CloseUsageStore(); // ended here: no quit, no report
            ReleaseUsageStore();
        }
        ASSERT_EQ(service.Reports().size(), reportsBefore) << item.what;

        UsageReport next;
        next.BeginRun();
        CloseUsageStore();

        ASSERT_EQ(service.Reports().size(), reportsBefore + 1) << item.what << ": the killed run's report";
        EXPECT_NE(service.Reports().back().find("\r\nParlTime=0\r\n"), std::string::npos) << item.what;
        EXPECT_EQ(ReadRecord().timesSelected[2], 1) << item.what << ": its counters go on";
        ReleaseUsageStore();
    }
}
