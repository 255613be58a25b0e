#pragma once

// What the program counts in the usage record of this installation
// (usage/UsageStore.h). Each writer writes only while the record is mapped,
// from the run start until the main window is destroyed; before or after,
// it does nothing. GUI thread.

// Adds the whole seconds from `lessonStart` (seconds since 1970) to now to
// the study time of `lesson` (1..60), when a lesson was being timed
// (lessonStart not 0). A clock that went backwards adds nothing.
void AddStudySecondsSince(int lesson, long long lessonStart);

// 1: a microphone was found at the introduction; 2: none was.
void RecordMicrophoneState(int state);

// The learner chose `lesson` (1..60) in the course list.
void RecordLessonSelected(int lesson);

// The quit command: the end time of this run.
void RecordRunEnd();
