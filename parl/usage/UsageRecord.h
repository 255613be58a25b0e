#pragma once

// What the program tells the usage record of this installation. GUI thread.

// Adds the whole seconds from `lessonStart` (seconds since 1970) to now to the
// study time of `lesson`, when a lesson was being timed (lessonStart not 0).
void AddStudySecondsSince(int lesson, long long lessonStart);

// 1: a microphone was found at the introduction; 2: none was.
void RecordMicrophoneState(int state);

// The learner chose `lesson` in the course list.
void RecordLessonSelected(int lesson);
