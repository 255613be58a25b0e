#pragma once

// Adds the whole seconds from `lessonStart` (seconds since 1970) to now to the
// study time of `lesson` in the usage record, when a lesson was being timed
// (lessonStart not 0). GUI thread.
void AddStudySecondsSince(int lesson, long long lessonStart);
