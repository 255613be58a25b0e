// The accuracy corpus itself: a near miss that sounds like the original, or
// that is another sentence of the lesson, or noise at the wrong level would
// make the accuracy table lie.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <set>
#include <sstream>

#include "AccuracyCorpus.h"
#include "SpeechConditions.h"

namespace {

// Checks the accuracy corpus before it is measured: the near misses built from the pronouncing
// dictionary, the split of voices and sentences into a tuning part and a held-out part, and the
// helpers that add pink noise and pauses to speech. The near-miss tests share one dictionary,
// loaded once per suite. Sentences are compared word by word after RecognitionWords has normalized
// them and the result has been split on whitespace. Each near miss must change exactly one word
// into a dictionary word that sounds different and must not rebuild another sentence of its
// lesson. The noise tests make their own tone and check it sample by sample.
std::vector<std::string> WordsOf(const std::string& text)
{
    std::vector<std::string> words;
    std::istringstream stream(RecognitionWords(text));
    std::string word;
    while (stream >> word) {
        words.push_back(word);
    }
    return words;
}

class NearMissRulesTest : public ::testing::Test {
protected:
    // Runs once before the suite's first test; every test then reads the same dictionary through
    // Dictionary().
    static void SetUpTestSuite() { ASSERT_TRUE(Dictionary().Load(QUORVELLAN_ENGINE_DICTIONARY)); }
    static PronouncingWords& Dictionary()
    {
        // A function-local static, built on the first call and kept to the end of the program, so
        // the load in SetUpTestSuite is seen by every test.
        static PronouncingWords dictionary;
        return dictionary;
    }
};

TEST_F(NearMissRulesTest, EveryNearMissOfTheCourseChangesOneWordIntoAnotherOfTheDictionary)
{
    int nearMisses = 0;
    for (int lesson = 1; lesson <= kAccuracyLessons; ++lesson) {
        std::string error;
        const std::vector<LessonSentence> sentences = SentencesOf(QUORVELLAN_COURSE_SOURCES, lesson, error);
        ASSERT_TRUE(error.empty()) << error;
        // All the lesson's recognition forms are gathered first because each sentence's near
        // misses are checked against every sentence of the lesson, including those that come
        // later.
        std::vector<std::string> recognitions;
        for (const LessonSentence& sentence : sentences) {
            recognitions.push_back(sentence.recognition);
        }
        for (const LessonSentence& sentence : sentences) {
            std::set<NearMissKind> kinds;
            for (const GeneratedNearMiss& nearMiss : NearMissesOf(sentence.english, recognitions, Dictionary())) {
                ++nearMisses;
                // set::insert reports false for a kind already seen, so a sentence may have at
                // most one near miss of each kind.
                EXPECT_TRUE(kinds.insert(nearMiss.kind).second) << "two of a kind for " << sentence.english;
                const std::vector<std::string> said = WordsOf(sentence.english);
                const std::vector<std::string> heard = WordsOf(nearMiss.spoken);
                // A fatal check, because the word-by-word loop below indexes `heard` with the
                // length of `said` and would read past its end if the counts differ.
                ASSERT_EQ(said.size(), heard.size()) << nearMiss.spoken;
                int changed = 0;
                for (std::size_t index = 0; index < said.size(); ++index) {
                    if (said[index] != heard[index]) {
                        ++changed;
                        EXPECT_EQ(heard[index], nearMiss.instead);
                        // A substitute that sounds like the original, such as "two" for "too",
                        // could not be heard as wrong, so it must not count as a near miss.
                        EXPECT_FALSE(Dictionary().SoundAlike(said[index], heard[index])) << nearMiss.spoken;
                    }
                }
                EXPECT_EQ(changed, 1) << nearMiss.spoken;
                EXPECT_TRUE(Dictionary().Has(nearMiss.instead)) << nearMiss.instead;
                // The comparison uses the recognition form, so a near miss that differs from a
                // lesson sentence only in case or punctuation still counts as that sentence.
                EXPECT_EQ(std::count(recognitions.begin(), recognitions.end(), RecognitionWords(nearMiss.spoken)), 0)
                    << nearMiss.spoken << " is a sentence of the lesson";
            }
        }
    }
    // Guards against a course or dictionary that yields no near misses at all, which would let
    // every check above pass without running.
    EXPECT_GT(nearMisses, 0);
}

// An empty list of lesson sentences is passed, so no substitute is dropped for matching one. Each
// listed kind must appear for its sentence, and its substitute must be one of the allowed words.
// For example, "How much are these shoes?" must give "those" as its Article near miss and "shoe"
// as its Plural near miss.
TEST_F(NearMissRulesTest, SmallWordsAndEndingsAreChangedTheWayLearnersGetThemWrong)
{
    struct Case {
        const char* english;
        NearMissKind kind;
        std::set<std::string> allowed;
    };
    const Case cases[] = {
        {"Can we have the bill, please?", NearMissKind::Auxiliary, {"could", "had"}},
        {"Can we have the bill, please?", NearMissKind::Article, {"a"}},
        {"Where are you from?", NearMissKind::QuestionWord, {"when"}},
        {"Nice to meet you.", NearMissKind::Pronoun, {"him", "them"}},
        {"How much are these shoes?", NearMissKind::Article, {"those"}},
        {"How much are these shoes?", NearMissKind::Plural, {"shoe"}},
        {"Turn left at the traffic lights.", NearMissKind::TenseEnding, {"turned"}},
        {"What do you do?", NearMissKind::Auxiliary, {"did"}},
    };
    for (const Case& test : cases) {
        bool found = false;
        for (const GeneratedNearMiss& nearMiss : NearMissesOf(test.english, {}, Dictionary())) {
            if (nearMiss.kind == test.kind) {
                found = true;
                // count() on a set is 1 only when the substitute is one of the allowed words.
                EXPECT_EQ(test.allowed.count(nearMiss.instead), 1u) << test.english << " -> " << nearMiss.spoken;
            }
        }
        EXPECT_TRUE(found) << test.english << ": no " << NearMissKindName(test.kind);
    }
}

TEST_F(NearMissRulesTest, WordsThatSoundTheSameAreNoNearMiss)
{
    // Pairs that share a pronunciation sound alike; "have" and "had" differ in their last phone,
    // so a learner's slip between them stays a near miss.
    EXPECT_TRUE(Dictionary().SoundAlike("two", "too"));
    EXPECT_TRUE(Dictionary().SoundAlike("where", "wear"));
    EXPECT_FALSE(Dictionary().SoundAlike("the", "a"));
    EXPECT_FALSE(Dictionary().SoundAlike("have", "had"));
}

TEST_F(NearMissRulesTest, AChangeThatMakesAnotherSentenceOfTheLessonIsNoNearMiss)
{
    // "when is it" is given as a sentence of the lesson, so swapping "Where" for "when" would only
    // produce that sentence. No QuestionWord near miss may be offered.
    const std::vector<GeneratedNearMiss> nearMisses = NearMissesOf("Where is it?", {"when is it"}, Dictionary());
    for (const GeneratedNearMiss& nearMiss : nearMisses) {
        EXPECT_NE(nearMiss.kind, NearMissKind::QuestionWord) << nearMiss.spoken;
    }
}

TEST(AccuracyCorpusPlan, HoldsOutVoicesAndSentencesForEveryKind)
{
    std::vector<Learner> learners;
    std::string error;
    // The learners hold the whole plan: for each voice and noise level, the takes it says.
    ASSERT_TRUE(AccuracyLearners(QUORVELLAN_COURSE_SOURCES, QUORVELLAN_ENGINE_DICTIONARY, learners, error)) << error;
    std::set<std::string> tuningSentences;
    std::set<std::string> heldOutSentences;
    // Counts takes by kind and by part, so the loop at the end can ask for every kind in both
    // parts.
    std::map<std::pair<TakeKind, bool>, int> takes;
    for (const Learner& learner : learners) {
        EXPECT_GE(std::count_if(learner.takes.begin(), learner.takes.end(),
                                [](const Take& take) { return take.kind == TakeKind::Repeated; }),
                  1)
            << learner.voice.label << " does not say a sentence again and again";
        for (const Take& take : learner.takes) {
            ++takes[{take.kind, take.heldOut}];
            // A take is held out when its voice is held out, its sentence is held out, or both; a
            // tuning take therefore has neither.
            EXPECT_EQ(take.heldOut, learner.voice.heldOut || SentenceHeldOut(take.expected));
            (take.heldOut ? heldOutSentences : tuningSentences).insert(take.expected);
            if (take.kind == TakeKind::PauseInside || take.kind == TakeKind::PauseAfterSentence) {
                // A pause take is two parts of speech, with the pause between them.
                EXPECT_EQ(take.parts.size(), 2u);
            }
            if (take.kind == TakeKind::PauseAfterSentence) {
                // The first part of a pause-after-sentence take must itself be the shorter
                // sentence, in recognition form, so a recognizer that stops at the pause would
                // accept `shorter`.
                EXPECT_EQ(RecognitionWords(take.parts.front()), take.shorter);
            }
        }
    }
    for (const std::string& sentence : tuningSentences) {
        EXPECT_FALSE(SentenceHeldOut(sentence)) << sentence << " is tuned on";
    }
    for (const TakeKind kind : {TakeKind::OwnSentence, TakeKind::NearMiss, TakeKind::PauseInside,
                                TakeKind::PauseAfterSentence, TakeKind::FirstAttempt, TakeKind::Repeated}) {
        // The extra parentheses keep the comma inside the braces from splitting the macro's
        // arguments.
        EXPECT_GT((takes[{kind, false}]), 0) << "no tuning take of a kind";
        EXPECT_GT((takes[{kind, true}]), 0) << "no held-out take of a kind";
    }
}

// A voice that only repeats sentences must not bring speech of a held-out
// voice into the tuning part, nor the other way round.
TEST(AccuracyCorpusPlan, ARepeatingVoiceIsOnTheSideOfTheCorpusVoicesOfItsVariant)
{
    // Voices are matched on voice.voice.name, not on label, so every corpus voice that speaks with
    // the same voice must fall on the same side as the repeating voice.
    for (const CorpusVoice& repeating : RepeatingVoices()) {
        for (const CorpusVoice& voice : CorpusVoices()) {
            if (voice.voice.name == repeating.voice.name) {
                EXPECT_EQ(voice.heldOut, repeating.heldOut) << repeating.label << " and " << voice.label;
            }
        }
    }
}

platform::PcmSound Tone(int milliseconds)
{
    platform::PcmSound sound;
    sound.format = platform::kMicrophoneFormat;
    // Sixteen frames per millisecond, the rate the tests below also use for their lengths. Each
    // sample is written as two bytes, low byte first; the amplitude 8000 stays well inside the
    // int16 range.
    for (int index = 0; index < milliseconds * 16; ++index) {
        const auto sample = static_cast<std::int16_t>(8000.0 * std::sin(index * 0.2));
        sound.samples.push_back(static_cast<std::byte>(static_cast<std::uint16_t>(sample) & 0xff));
        sound.samples.push_back(static_cast<std::byte>(static_cast<std::uint16_t>(sample) >> 8));
    }
    return sound;
}

double SampleAt(const platform::PcmSound& sound, std::size_t index)
{
    // Rebuilds the little-endian 16-bit sample at frame `index`; going through uint16 and then
    // int16 restores its sign.
    return static_cast<std::int16_t>(static_cast<std::uint16_t>(sound.samples[2 * index]) |
                                     (static_cast<std::uint16_t>(sound.samples[2 * index + 1]) << 8));
}

TEST(SpeechConditions, NoiseIsAddedAtTheAskedLevelBelowTheSpeechAndTheSameEveryTime)
{
    const platform::PcmSound tone = Tone(1000);
    for (const double level : {20.0, 10.0}) {
        // A 400 ms lead-in and a 600 ms tail are added around the tone, which is why the noisy
        // sound is 1000 ms, or 16000 frames, longer.
        const platform::PcmSound noisy = WithPinkNoise(tone, level, 400, 600, 7);
        ASSERT_EQ(noisy.FrameCount(), tone.FrameCount() + 16 * 1000);
        double speech = 0.0;
        double noise = 0.0;
        for (std::size_t index = 0; index < tone.FrameCount(); ++index) {
            const double clean = SampleAt(tone, index);
            // The tone starts after the 400 ms lead-in, so frame `index` of the tone lines up with
            // frame index + 6400 of the noisy sound, and their difference is the noise alone.
            const double added = SampleAt(noisy, index + 400 * 16) - clean;
            speech += clean * clean;
            noise += added * added;
        }
        // Ten times log10 of the power ratio is the signal-to-noise ratio in dB: speech power 100
        // times the noise power gives 20 dB. It must be within 1 dB of the requested level.
        EXPECT_NEAR(10.0 * std::log10(speech / noise), level, 1.0);
        // Frame 100 lies inside the lead-in, where there is no tone, so any nonzero value there is
        // noise.
        EXPECT_NE(SampleAt(noisy, 100), 0.0) << "noise in the lead-in";
        // Seed 7 must give the same samples every time, and seed 8 different ones.
        EXPECT_EQ(noisy.samples, WithPinkNoise(tone, level, 400, 600, 7).samples);
        EXPECT_NE(noisy.samples, WithPinkNoise(tone, level, 400, 600, 8).samples);
    }
}

TEST(SpeechConditions, APauseIsSilenceBetweenTheParts)
{
    const platform::PcmSound joined = JoinedWithPauses({Tone(300), Tone(200)}, 800);
    // 300 ms + 800 ms + 200 ms at 16 frames per millisecond is 20800 frames.
    ASSERT_EQ(joined.FrameCount(), static_cast<std::size_t>((300 + 800 + 200) * 16));
    // Frames 4800 to 17599 are the 800 ms pause between the two tones and must all be zero.
    for (std::size_t index = 300 * 16; index < 1100 * 16; ++index) {
        ASSERT_EQ(SampleAt(joined, index), 0.0) << index;
    }
}

} // namespace
