/*
 * Tests the hand-over record kept in an upgrade folder. RecordHandedOver, RecordFailure,
 * RecordInstalled and MarkTold write it, and ReadHandOverRecord reads it back. IsHeldBack and
 * BackOffSeconds decide whether a failed version may be tried again. Every time is a seconds count
 * passed in by the caller, so the tests set the clock by hand.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "TempFolder.h"
#include "handover/HandOverRecord.h"

using handover::FailureReason;
using handover::HandOverRecord;
using handover::HandOverState;
using testsupport::TempFolder;

namespace {

constexpr std::int64_t kDay = 24 * 60 * 60;
// A fixed time in seconds; only differences from it matter.
constexpr std::int64_t kStart = 1700000000;

HandOverRecord Read(const TempFolder& folder)
{
    return handover::ReadHandOverRecord(folder.Path().string());
}

} // namespace

TEST(HandOverRecordTest, AFailedVersionWaitsADayThenTwiceAsLongEachTimeUpToAWeek)
{
    // Waits double from one day, giving 1, 2 and 4 days, then stop at 7: a fourth failure would
    // make 8 but gets 7, and so does any higher count.
    const struct {
        int failures;
        std::int64_t days;
    } cases[] = {{1, 1}, {2, 2}, {3, 4}, {4, 7}, {5, 7}, {40, 7}};
    for (const auto& item : cases) {
        EXPECT_EQ(handover::BackOffSeconds(item.failures), item.days * kDay) << item.failures;
    }
}

TEST(HandOverRecordTest, AFailureIsRecordedForTheVersionHandedOverAndHoldsOnlyItBackUntilItsWaitHasPassed)
{
    TempFolder folder;
    const std::string upgrade = folder.Path().string();
    ASSERT_EQ(handover::RecordHandedOver(upgrade, "2.0.0.1", kStart), 0);
    // The empty version takes the one recorded by RecordHandedOver, as the version check below
    // shows.
    ASSERT_EQ(handover::RecordFailure(upgrade, "", FailureReason::DiskFull, "/home/learner/Brimvale/Data", kStart),
              0);

    const HandOverRecord record = Read(folder);
    EXPECT_EQ(record.state, HandOverState::Failed);
    EXPECT_EQ(record.version, "2.0.0.1");
    EXPECT_EQ(record.reason, FailureReason::DiskFull);
    EXPECT_EQ(record.detail, "/home/learner/Brimvale/Data");
    EXPECT_FALSE(record.told);
    EXPECT_EQ(record.failures, 1);

    // Held back only for the same version while now lies in [kStart, kStart + kDay). Exactly a day
    // later it is free, a newer version is never held, and a time before the failure frees it too.
    const struct {
        const char* what;
        const char* version;
        std::int64_t now;
        bool heldBack;
    } cases[] = {
        {"at once", "2.0.0.1", kStart, true},
        {"a second before the day is out", "2.0.0.1", kStart + kDay - 1, true},
        {"a day later", "2.0.0.1", kStart + kDay, false},
        {"a newer version", "2.0.0.2", kStart + 1, false},
        {"the clock set back", "2.0.0.1", kStart - 60, false},
    };
    for (const auto& item : cases) {
        EXPECT_EQ(handover::IsHeldBack(record, item.version, item.now), item.heldBack) << item.what;
    }
}

TEST(HandOverRecordTest, FailuresOfOneVersionInARowCountAndAnotherVersionOrAnInstallStartsAfresh)
{
    TempFolder folder;
    const std::string upgrade = folder.Path().string();
    // The same version fails three times, each attempt 10 days after the last and so after its
    // wait has passed, which keeps the count rising.
    for (int attempt = 0; attempt < 3; ++attempt) {
        const std::int64_t now = kStart + attempt * 10 * kDay;
        handover::RecordHandedOver(upgrade, "2.0.0.1", now);
        handover::RecordFailure(upgrade, "", FailureReason::Interrupted, {}, now);
    }
    EXPECT_EQ(Read(folder).failures, 3);
    // The third failure at kStart + 20 days waits BackOffSeconds(3), 4 days, so retryAfter is 24
    // days after kStart.
    EXPECT_EQ(Read(folder).retryAfter, kStart + 20 * kDay + 4 * kDay);

    // A different version starts the count again at 1, and RecordInstalled then sets it to 0 with
    // the Installed state.
    handover::RecordHandedOver(upgrade, "2.0.0.2", kStart + 30 * kDay);
    handover::RecordFailure(upgrade, "", FailureReason::Interrupted, {}, kStart + 30 * kDay);
    EXPECT_EQ(Read(folder).failures, 1);
    EXPECT_EQ(Read(folder).version, "2.0.0.2");

    handover::RecordInstalled(upgrade, "2.0.0.2", kStart + 40 * kDay);
    const HandOverRecord installed = Read(folder);
    EXPECT_EQ(installed.state, HandOverState::Installed);
    EXPECT_EQ(installed.failures, 0);
    EXPECT_FALSE(handover::IsHeldBack(installed, "2.0.0.2", kStart + 40 * kDay));
}

TEST(HandOverRecordTest, WhatWasToldStaysTold)
{
    TempFolder folder;
    const std::string upgrade = folder.Path().string();
    // A folder with no record reads back as state None.
    EXPECT_EQ(Read(folder).state, HandOverState::None);
    handover::RecordFailure(upgrade, "2.0.0.1", FailureReason::TargetIsFolder, "/a\nState=Installed", kStart);
    // MarkTold sets told while the state, the detail and the hold-back of the failed version stay
    // as they were.
    ASSERT_EQ(handover::MarkTold(upgrade), 0);

    const HandOverRecord record = Read(folder);
    EXPECT_TRUE(record.told);
    EXPECT_EQ(record.state, HandOverState::Failed); // a line end in a path adds no key
    EXPECT_EQ(record.detail, "/a State=Installed");
    EXPECT_TRUE(handover::IsHeldBack(record, "2.0.0.1", kStart + 1));
}
