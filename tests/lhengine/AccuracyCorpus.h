#pragma once

#include <string>
#include <vector>

#include "NearMissVariants.h"
#include "SpeechSynthesis.h"

// What the accuracy table speaks: the demo course's sentences, its near-miss
// variants and the four learners (two voices at two speeds).
struct LessonSentence {
    std::string english;
    std::string recognition;
};

inline constexpr int kAccuracyLessons = 5;

// Every key sentence and dialog line of the lesson, in lesson order; empty
// (with the reason) when the source cannot be read.
std::vector<LessonSentence> SentencesOf(const std::string& courseFolder, int lesson, std::string& error);
std::vector<testsupport::Voice> AccuracyLearners();
// Every text the table speaks, in every learner's voice, made now (in four
// threads) so that the table finds them in the speech cache. False when one
// could not be made.
bool PrepareAccuracySpeech(const std::string& courseFolder, std::string& error);
