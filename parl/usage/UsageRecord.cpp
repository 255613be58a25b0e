#include "usage/UsageRecord.h"

#include "platform/Clock.h"

// The usage record keeps these figures for the usage report; until the record
// is kept, they are computed and dropped.
void AddStudySecondsSince(int lesson, long long lessonStart)
{
    if (lessonStart == 0 || lesson < 1) {
        return;
    }
    [[maybe_unused]] const auto seconds = static_cast<int>(platform::CurrentTimeSeconds() - lessonStart);
}

void RecordMicrophoneState(int) {}

void RecordLessonSelected(int) {}

void BeginUsageRun() {}

void RecordRunEnd() {}

void EndUsageRun() {}

void CloseUsageStore() {}
