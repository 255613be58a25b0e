#include "usage/UsageRecord.h"

#include <algorithm>

#include "platform/Clock.h"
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
    const auto seconds = static_cast<std::int32_t>(platform::CurrentTimeSeconds() - lessonStart);
    if (seconds > 0) {
        record->secondsStudied[lesson - 1] += seconds;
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
        record->timesSelected[lesson - 1] += 1;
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
