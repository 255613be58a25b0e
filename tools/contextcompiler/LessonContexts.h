#pragma once

#include <string>
#include <vector>

#include "ContextFile.h"
#include "LessonSource.h"
#include "PronouncingDictionary.h"

// What the recogniser of a lesson or of the course list may hear, compiled
// from the course sources into the engine's context format.
namespace contextcompiler {

// Every key sentence and every dialog line of the lesson, by its recognition
// text, once each, in lesson order, with the pronunciations the lesson gives
// for words the dictionary lacks. The context is named "zel_N".
lhengine::ContextData LessonContext(const course::LessonSource& lesson);

// The course list's titles as the learner might read them aloud: "Lesson 1:
// Greetings and Introductions 问候与介绍" becomes "lesson one greetings and
// introductions" (the words the dictionary knows, numbers spelled out).
// A title without a single known word is left out. Named "public".
lhengine::ContextData CourseListContext(const std::vector<std::string>& titles,
                                        const course::PronouncingDictionary& dictionary);

// "12" -> "twelve"; numbers from 0 to 99.
std::string SpellNumber(int number);

} // namespace contextcompiler
