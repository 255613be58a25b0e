#include <chrono>
#include <cstdlib>

#include "WebService.h"
#include "WholeRunFixture.h"
#include "events/EventSenders.h"
#include "usage/UsageReport.h"

using testsupport::WebService;

namespace {

// The learning program's whole runs against the loopback web service's
// report page; no patch key, so no upgrade is looked for.
class UsageRunTest : public ::testing::Test, public WholeRunTest {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(service.Start());
        WriteServiceSettings("ServiceHost=127.0.0.1\r\nServicePort=" + std::to_string(service.Port()) + "\r\n");
        testsupport::WriteWholeFile(tree.Release() / "source.ini", "[SOURCE]\r\nsource=school\r\n");
    }

    // Chooses lesson `lesson` in the course list and stays in it `seconds`.
    void Study(int lesson, int seconds)
    {
        if (CurrentMode != 2) {
            SendGoNavigationEvent();
        }
        SendSelectCourseEvent(lesson - 1);
        platform::AdvanceVirtualTime(static_cast<std::uint64_t>(seconds) * 1000);
    }

    WebService service;
};

} // namespace

TEST_F(UsageRunTest, ARunCountsItsLessonsAndTimeAndReportsThemWhenTheLearnerQuits)
{
    ASSERT_TRUE(Start(true));
    SendIntroductionEndEvent();
    Study(2, 90);
    Study(1, 30);
    Study(2, 5);
    SendGoNavigationEvent();
    Study(1, 20); // still open at the quit
    Quit();

    const UsageRecord record = Record();
    EXPECT_EQ(std::string(record.userId).substr(0, 8), "school@@");
    EXPECT_EQ(record.micState, 1);
    EXPECT_EQ(record.timesSelected[0], 2);
    EXPECT_EQ(record.timesSelected[1], 2);
    EXPECT_EQ(record.secondsStudied[0], 50);
    EXPECT_EQ(record.secondsStudied[1], 95);
    EXPECT_EQ(record.end - record.begin, 145);
    EXPECT_EQ(record.reportPending, 0);
    ASSERT_EQ(service.Reports().size(), 1u);
    EXPECT_EQ(service.Reports()[0], FormatUsageReport(record));
    EXPECT_NE(service.Reports()[0].find("\r\nProcessesNum=1\r\nParlTime=3\r\n"), std::string::npos);
}

TEST_F(UsageRunTest, AReportTheServiceDidNotStoreIsSentAgainAtTheNextStart)
{
    // First run: no microphone; the page does not store the report.
    service.SetReportAnswer("0");
    ASSERT_TRUE(Start(false));
    SendIntroductionEndEvent();
    Study(1, 60);
    Quit();
    const UsageRecord first = Record();
    EXPECT_EQ(first.micState, 2);
    EXPECT_EQ(first.reportPending, 1);
    ASSERT_EQ(service.Reports().size(), 5u) << "five tries";
    const std::string firstReport = FormatUsageReport(first);
    for (const std::string& report : service.Reports()) {
        EXPECT_EQ(report, firstReport);
    }

    // Second run: the page stores again; the first run's report goes first.
    platform::AdvanceVirtualTime(3600 * 1000);
    service.SetReportAnswer("1");
    ASSERT_TRUE(Start(true));
    ASSERT_EQ(service.Reports().size(), 6u) << "sent while the window was created";
    EXPECT_EQ(service.Reports()[5], firstReport);
    SendIntroductionEndEvent();
    Study(1, 10);
    Quit();
    const UsageRecord second = Record();
    EXPECT_EQ(second.reportPending, 0);
    EXPECT_EQ(second.begin, first.end + 3600);
    EXPECT_EQ(second.timesSelected[0], 2) << "the counters of the run before go on";
    EXPECT_EQ(second.secondsStudied[0], 70);
    ASSERT_EQ(service.Reports().size(), 7u);
    EXPECT_EQ(service.Reports()[6], FormatUsageReport(second));

    // Third run: nothing pending, the counters start again.
    ASSERT_TRUE(Start(true));
    Quit();
    const UsageRecord third = Record();
    EXPECT_EQ(third.timesSelected[0], 0);
    EXPECT_EQ(third.secondsStudied[0], 0);
    EXPECT_STREQ(third.userId, first.userId) << "one user id for the installation";
    EXPECT_EQ(service.Reports().size(), 8u);
}

// A learner who quits while the start still waits for a silent report page
// is not kept waiting a second time at the quit: the start's and the quit's
// POSTs share the run's few seconds, and the report waits for the next start.
TEST_F(UsageRunTest, AQuitAfterAStartThatWaitedOnASilentServiceDoesNotWaitAgain)
{
    ::unsetenv("QUORVELLAN_NETFETCH_TIMEOUT_MS");
    service.SetReportAnswer("0");
    ASSERT_TRUE(Start(true));
    Quit();
    ASSERT_EQ(Record().reportPending, 1);
    service.SetFault("/TestPost.aspx", testsupport::Fault{testsupport::FaultKind::Stall});
    auto posts = [this] {
        int count = 0;
        for (const auto& request : service.Requests()) {
            count += request.method == "POST" ? 1 : 0;
        }
        return count;
    };
    const int postsBefore = posts();

    ASSERT_TRUE(Start(true)); // the pending report waits on the page
    ASSERT_EQ(posts(), postsBefore + 1);
    const auto quit = std::chrono::steady_clock::now();
    Quit();
    const auto held = std::chrono::steady_clock::now() - quit;

    EXPECT_EQ(posts(), postsBefore + 1) << "no POST at the quit";
    EXPECT_LT(held, UsageReport::kRunWaitLimit / 2);
    EXPECT_EQ(Record().reportPending, 1);
}
