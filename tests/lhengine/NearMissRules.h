#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "PronouncingWords.h"

// Near misses made from the demo sentences by rule: one word changed the way
// a learner gets it wrong. The kinds are reported separately, because the
// judge finds small words and endings much harder than content words.
enum class NearMissKind { HandPicked, ContentWord, Pronoun, Article, Auxiliary, QuestionWord, TenseEnding, Plural };

const char* NearMissKindName(NearMissKind kind);
const std::vector<NearMissKind>& AllNearMissKinds();

struct WordSwap {
    NearMissKind kind;
    const char* said;    // the word of the sentence, lower case
    const char* instead; // what the learner says
};

const std::vector<WordSwap>& WordSwaps();

struct GeneratedNearMiss {
    NearMissKind kind;
    std::string spoken;  // the sentence with one word changed, as text to speak
    std::string instead; // the changed word
};

// Every kind that applies to the sentence gives at most one near miss (the
// word chosen by the sentence, so that it stays the same from run to run);
// none sounds like the original, none is another sentence of the lesson
// (`lessonRecognitions`), and the changed word is in `dictionary`.
std::vector<GeneratedNearMiss> NearMissesOf(const std::string& english, const std::vector<std::string>& lessonRecognitions,
                                            const PronouncingWords& dictionary);

// The words of a text as the recogniser sees them: lower case, without
// punctuation, hyphens as spaces.
std::string RecognitionWords(const std::string& text);
// A hash of a text that is the same on every machine and every build.
std::uint32_t StableHash(const std::string& text);
