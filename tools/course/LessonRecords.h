#pragma once

#include "LessonFileWriter.h"
#include "LessonSource.h"

namespace course {

// The records of the lesson file. Key sentences are numbered from 1 and keep
// their source order in the practice list (the sort keys fall from the first
// to the last).
lessonfile::Lesson ToLessonRecords(const LessonSource& source);

} // namespace course
