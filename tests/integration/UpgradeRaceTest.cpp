#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>

#include "UpgradeRoundTripFixture.h"

using upgradetest::kHandOverBox;
using upgradetest::kNotInstalledBox;
using upgradetest::UpgradeRoundTrip;
using upgradetest::WaitFor;

namespace {

// Two starts of the main program, the second this long after the first,
// while a downloaded upgrade waits: a double click, or a learner who thinks
// the first did nothing.
class UpgradeRaceTest : public UpgradeRoundTrip, public ::testing::WithParamInterface<int> {};

// Nothing of the sandbox but one main program runs, through a stretch of
// looks (a program between two of the chain shows nothing for a moment).
bool OnlyOneMainProgramRuns()
{
    int looks = 0;
    return WaitFor([&looks] {
        std::vector<platform::ProcessEntry> processes;
        platform::TakeProcessSnapshot(processes);
        const bool one = processes.size() == 1 && processes.front().programFileName == "Parl.exe";
        looks = one ? looks + 1 : 0;
        return looks == 25;
    });
}

} // namespace

// One of them holds the hand-over; the other waits or ends: the upgrade is
// installed once, the learner is told "upgraded" once and never "not
// installed", and one program runs, the new one.
TEST_P(UpgradeRaceTest, OnlyOneStartActsOnTheUpgrade)
{
    DownloadTheUpgrade();

    StartParl();
    std::this_thread::sleep_for(std::chrono::milliseconds(GetParam()));
    StartParl();

    ASSERT_TRUE(WaitFor([this] { return Checks("2.0.0.1") >= 1; })) << sandbox.Output();
    ASSERT_TRUE(OnlyOneMainProgramRuns()) << sandbox.Output();
    EXPECT_EQ(Told(kHandOverBox), 1u) << sandbox.Output();
    EXPECT_EQ(Told(kNotInstalledBox), 0u) << sandbox.Output();
    EXPECT_EQ(RecordedVersion(), "2.0.0.1");
    EXPECT_EQ(Checks("2.0.0.1"), 1);
    EXPECT_EQ(MainProgramDownloads(), 1);
    EndMainPrograms();
}

INSTANTIATE_TEST_SUITE_P(MillisecondsApart, UpgradeRaceTest, ::testing::Values(0, 50, 150, 250, 400, 600, 900));
