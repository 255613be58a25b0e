#include "usage/UsageRecord.h"

#include <algorithm>
#include <limits>

#include "platform/Clock.h"
#include "platform/Saturating.h"
#include "usage/UsageStore.h"

namespace {

bool IsCountedLesson(int lesson)
{
    return lesson >= 1 && lesson <= kUsageLessonCount;
}

} // namespace

void AddStudySecondsSince(int lesson, long long lessonStart)
{
    UsageRecord* record = MappedUsageRecord();
    if (record == nullptr || lessonStart == 0 || !IsCountedLesson(lesson)) {
        return;
    }
    // A clock that jumped decades ahead must not make the count wrap.
    const std::int64_t elapsed = platform::CurrentTimeSeconds() - lessonStart;
    if (elapsed > 0) {
        const auto seconds =
            static_cast<std::int32_t>(std::min<std::int64_t>(elapsed, std::numeric_limits<std::int32_t>::max()));
        record->secondsStudied[lesson - 1] = platform::SaturatingAdd(record->secondsStudied[lesson - 1], seconds);
    }
}

void RecordMicrophoneState(int state)
{
    if (UsageRecord* record = MappedUsageRecord(); record != nullptr) {
        record->micState = state;
    }
}

void RecordLessonSelected(int lesson)
{
    if (UsageRecord* record = MappedUsageRecord(); record != nullptr && IsCountedLesson(lesson)) {
        platform::SaturatingIncrement(record->timesSelected[lesson - 1]);
    }
}

void RecordRunEnd()
{
    if (UsageRecord* record = MappedUsageRecord(); record != nullptr) {
        // Never before the begin, even after the clock was set back: an end
        // before the begin means a run that never quit (UsageReport.h).
        record->end = std::max(platform::CurrentTimeSeconds(), record->begin);
    }
}
