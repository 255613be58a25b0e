#include "usage/StudyTime.h"

#include "platform/Clock.h"

void AddStudySecondsSince(int lesson, long long lessonStart)
{
    if (lessonStart == 0 || lesson < 1) {
        return;
    }
    // The usage record takes this figure; until it is kept, the difference is
    // only computed (a 32-bit difference, as the record stores it).
    [[maybe_unused]] const auto seconds = static_cast<int>(platform::CurrentTimeSeconds() - lessonStart);
}
