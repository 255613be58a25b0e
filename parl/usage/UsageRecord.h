#pragma once

// What the program tells the usage record of this installation. GUI thread.

// Adds the whole seconds from `lessonStart` (seconds since 1970) to now to the
// study time of `lesson`, when a lesson was being timed (lessonStart not 0).
void AddStudySecondsSince(int lesson, long long lessonStart);

// 1: a microphone was found at the introduction; 2: none was.
void RecordMicrophoneState(int state);

// The learner chose `lesson` in the course list.
void RecordLessonSelected(int lesson);

// The run's usage bracket: the main window opens the usage store (and sends a
// report still pending from an earlier run) while it is created, records the
// end time when the learner quits, sends this run's report when it is
// destroyed, and closes the store last.
void BeginUsageRun();
void RecordRunEnd();
void EndUsageRun();
void CloseUsageStore();
