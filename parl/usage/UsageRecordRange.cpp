/*
 * Checks a usage record read from disk field by field before any of it is used, and recovers the
 * user id alone from the first bytes of a file that fails those checks. IntactUserId reuses the
 * same id check on raw bytes.
 */
#include "usage/UsageRecordRange.h"

#include <cstring>

namespace {

// 9999-12-31 23:59:59 UTC.
constexpr std::int64_t kLatestTime = 253402300799;

bool IsTimeInRange(std::int64_t seconds)
{
    return seconds >= 0 && seconds <= kLatestTime;
}

bool AreCountsInRange(const std::int32_t (&counts)[kUsageLessonCount])
{
    for (std::int32_t count : counts) {
        if (count < 0) {
            return false;
        }
    }
    return true;
}

} // namespace

bool IsUserIdFieldInRange(const char (&field)[kUserIdSize])
{
    for (char character : field) {
        const auto byte = static_cast<unsigned char>(character);
        if (byte == 0) {
            return true;
        }
        // Bytes from 0x80 up pass, so a UTF-8 tag is accepted; a field of 256 bytes with no NUL
        // fails.
        if (byte < 0x20 || byte == 0x7F) {
            return false;
        }
    }
    return false; // not ended within its field
}

bool IsUsageRecordInRange(const UsageRecord& record)
{
    return IsUserIdFieldInRange(record.userId) && record.micState >= 0 && record.micState <= 2 &&
           IsTimeInRange(record.begin) && IsTimeInRange(record.end) && AreCountsInRange(record.timesSelected) &&
           AreCountsInRange(record.secondsStudied) && (record.reportPending == 0 || record.reportPending == 1);
}

std::string IntactUserId(const std::string& bytes)
{
    UsageRecord record{};
    if (bytes.size() < sizeof record.userId) {
        return {};
    }
    std::memcpy(record.userId, bytes.data(), sizeof record.userId);
    // The check has proved a NUL inside the field, so the string ends there.
    return IsUserIdFieldInRange(record.userId) ? std::string(record.userId) : std::string();
}
