#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>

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
        const char* zone = std::getenv("TZ");
        m_hadZone = zone != nullptr;
        m_zone = zone != nullptr ? zone : "";
        ::setenv("TZ", "CST-8", 1);
        ::tzset();
        platform::UseVirtualTime(true);
    }
    void TearDown() override
    {
        ReleaseUsageStore();
        platform::UseVirtualTime(false);
        if (m_hadZone) {
            ::setenv("TZ", m_zone.c_str(), 1);
        } else {
            ::unsetenv("TZ");
        }
        ::tzset();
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
    bool m_hadZone = false;
    std::string m_zone;
};

// 2012-05-16 08:00:00 in UTC+8.
inline constexpr long long kMorning = 1337126400;
