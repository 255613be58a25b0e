#pragma once

#include <string>
#include <vector>

#include "CorpusVoices.h"
#include "NearMissRules.h"
#include "NearMissVariants.h"
#include "SpeechSynthesis.h"

// What the accuracy table speaks: the demo course's sentences, near misses
// of every kind, sentences with a pause inside and a new learner's first
// sentence, in the corpus voices, clean and in noise. A deterministic part
// of it, by voice and by sentence, is held out: nothing is tuned on it.
struct LessonSentence {
    std::string english;
    std::string recognition;
};

inline constexpr int kAccuracyLessons = 5;
// Noise levels of the corpus, as signal-to-noise ratios; 0 means clean.
inline constexpr int kNoiseLevels[] = {0, 20, 10};
inline constexpr int kPauseInsideMs = 800;

// Every key sentence and dialog line of the lesson, in lesson order; empty
// (with the reason) when the source cannot be read.
std::vector<LessonSentence> SentencesOf(const std::string& courseFolder, int lesson, std::string& error);

// A sentence (by its recognition text) is held out for every voice.
bool SentenceHeldOut(const std::string& recognition);

// A pause after a beginning that is itself a sentence of the lesson is a
// kind of its own: the judge must not take the beginning for the attempt.
// A repeated take is one right sentence said again and again by a new
// learner, with an engine of its own whose speaker profile carries over from
// attempt to attempt.
enum class TakeKind { OwnSentence, NearMiss, PauseInside, PauseAfterSentence, FirstAttempt, Repeated };

inline constexpr int kRepeatedTimes = 5;

struct Take {
    TakeKind kind = TakeKind::OwnSentence;
    NearMissKind nearMiss = NearMissKind::HandPicked;
    int lesson = 1;
    std::vector<std::string> parts; // the texts spoken, with a pause between them
    std::string expected;            // the recognition text of the lesson sentence it is judged against
    std::string shorter;             // a pause after a sentence: the lesson sentence that ends at the pause
    bool mustPass = true;
    bool heldOut = false;
};

// One voice in one noise condition working through the lessons with one
// engine; a first attempt and a repeated take are made with an engine of
// their own.
struct Learner {
    CorpusVoice voice;
    int noiseDb = 0;
    std::vector<Take> takes;
};

// How many attempts the take makes.
int AttemptsOf(const Take& take);

// The whole corpus; false (with the reason) when the course or the
// dictionary cannot be read.
bool AccuracyLearners(const std::string& courseFolder, const std::string& dictionaryPath,
                      std::vector<Learner>& learners, std::string& error);

// Every text the corpus speaks, in every voice, made now (in as many threads
// as the machine has) so that the table finds them in the speech cache.
bool PrepareAccuracySpeech(const std::string& courseFolder, const std::string& dictionaryPath, std::string& error);
