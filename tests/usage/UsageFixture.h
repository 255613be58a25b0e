#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>

#include "ScopedTimeZone.h"
#include "TempFolder.h"
#include "platform/VirtualTime.h"
#include "usage/UsageStore.h"

// An installation tree whose usage store is released after each test, in
// virtual time so that "now" is a known instant, and with local time fixed
// to UTC+8 so that report times are known texts.
class UsageTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        platform::UseVirtualTime(true);
    }
    void TearDown() override
    {
        ReleaseUsageStore();
        platform::UseVirtualTime(false);
    }

    std::filesystem::path UsageFile() const { return tree.Data() / "statistic.bin"; }

    UsageRecord ReadRecord() const
    {
        const std::string bytes = testsupport::ReadWholeFile(UsageFile());
        UsageRecord record{};
        EXPECT_EQ(bytes.size(), sizeof record);
        std::memcpy(&record, bytes.data(), std::min(bytes.size(), sizeof record));
        return record;
    }

    void WriteRecord(const UsageRecord& record) const
    {
        testsupport::WriteWholeFile(UsageFile(), std::string(reinterpret_cast<const char*>(&record), sizeof record));
    }

    void WriteServiceSettings(const std::string& lines) const
    {
        testsupport::WriteWholeFile(tree.Release() / "service.ini", "[Service]\r\n" + lines);
    }

    testsupport::InstallationTree tree;

private:
    testsupport::ScopedTimeZone m_timeZone{"CST-8"};
};

// 2012-05-16 08:00:00 in UTC+8.
inline constexpr long long kMorning = 1337126400;
