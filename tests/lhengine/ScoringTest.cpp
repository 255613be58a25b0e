/*
 * Checks UtteranceScorer's accept/reject decisions and its 0 to 10000 score range on hand-built
 * word and filler paths, then SpeechDetector's call between speech and silence against a learned
 * noise floor. Each path is set against a free-phone loop that scores every frame the same. A
 * segment's per-frame score minus the loop's per-frame score is how far off that segment is.
 * Accepted() sizes that loop to the path's last frame, so no case needs its own frame count.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "SpeechDetector.h"
#include "UtteranceScorer.h"

using namespace lhengine;

namespace {

// A loop that fits every frame with the given score.
std::vector<LoopSegment> EvenLoop(int frames, int scorePerFrame)
{
    // One segment over frames 0..frames-1 whose total is the per-frame score times the count;
    // EvenLoop(80, -20) gives {0, 79, -1600}.
    return {LoopSegment{0, frames - 1, scorePerFrame * frames}};
}

constexpr float kWordEnergy = 60.0f;
constexpr float kPauseEnergy = 10.0f;

PathSegment Word(const char* word, int first, int last, int scorePerFrame)
{
    // The total is the per-frame score times the inclusive frame count: Word("nice", 10, 39, -25)
    // spans 30 frames and scores -750, at speech-level energy.
    return PathSegment{word, false, first, last, scorePerFrame * (last - first + 1), kWordEnergy};
}

PathSegment ClosedClassWord(const char* word, int first, int last, int scorePerFrame)
{
    PathSegment segment = Word(word, first, last, scorePerFrame);
    segment.closedClass = true;
    return segment;
}

// The energy is a parameter because the rule cases use it to tell a real pause (kPauseEnergy) from
// speech under a filler (kWordEnergy), at the same fit.
PathSegment Filler(int first, int last, int scorePerFrame, float energy)
{
    return PathSegment{"<sil>", true, first, last, scorePerFrame * (last - first + 1), energy};
}

bool Accepted(const std::vector<PathSegment>& path, int loopScorePerFrame = -20)
{
    // The loop must span every frame the path covers, which is the largest lastFrame plus one.
    int frames = 0;
    for (const PathSegment& segment : path) {
        frames = std::max(frames, segment.lastFrame + 1);
    }
    return UtteranceScorer().Score(path, EvenLoop(frames, loopScorePerFrame)) >= UtteranceScorer::kAcceptScore;
}

} // namespace

TEST(UtteranceScorerTest, WordsThatFitAsWellAsFreePhonesScoreHigh)
{
    // The words at 25, 22 and 20 a frame against the loop's 20 are at most 5 a frame off, so the
    // score must clear kAcceptScore without passing the top of the range.
    const std::vector<PathSegment> path = {Filler(0, 9, -20, kPauseEnergy), Word("nice", 10, 39, -25),
                                           Word("to", 40, 49, -22), Word("you", 50, 79, -20)};
    const int score = UtteranceScorer().Score(path, EvenLoop(80, -20));
    EXPECT_GE(score, UtteranceScorer::kAcceptScore);
    EXPECT_LE(score, 10000);
}

struct ScoringCase {
    const char* what;
    std::vector<PathSegment> path;
    bool accepted;
};

// gtest prints a parameter through this overload, so failures and test names show the case's
// description instead of the struct's raw bytes.
void PrintTo(const ScoringCase& scoringCase, std::ostream* out)
{
    *out << scoringCase.what;
}

class UtteranceRuleTest : public ::testing::TestWithParam<ScoringCase> {};

TEST_P(UtteranceRuleTest, AcceptsOnlyWhatFitsEverywhere)
{
    // With the loop at -20, "one word far off" at -80 is 60 a frame worse and is rejected, while
    // "one word off but within" at -56 is 36 worse and passes. A closed-class word at -65 (45 off)
    // passes where a content word at -65 fails, but not when every word is closed-class.
    EXPECT_EQ(Accepted(GetParam().path), GetParam().accepted) << GetParam().what;
}

// The loop fits every frame at -20; a word at -60 is 40 a frame worse.
INSTANTIATE_TEST_SUITE_P(
    Rules, UtteranceRuleTest,
    ::testing::Values(
        ScoringCase{"all words fit", {Word("a", 0, 29, -20), Word("b", 30, 59, -25), Word("c", 60, 89, -30)}, true},
        ScoringCase{"one word far off", {Word("a", 0, 29, -20), Word("b", 30, 59, -20), Word("c", 60, 89, -80)}, false},
        ScoringCase{"one word off but within", {Word("a", 0, 29, -10), Word("b", 30, 59, -10), Word("c", 60, 89, -56)},
                    true},
        ScoringCase{"two words off together, the rest fitting well",
                    {Word("a", 0, 89, -10), Word("b", 90, 119, -58), Word("c", 120, 149, -58)}, false},
        ScoringCase{"every word somewhat off", {Word("a", 0, 29, -48), Word("b", 30, 59, -48), Word("c", 60, 89, -48)},
                    false},
        ScoringCase{"every word a little off", {Word("a", 0, 29, -42), Word("b", 30, 59, -42), Word("c", 60, 89, -42)},
                    false},
        ScoringCase{"one long word off, the others fitting",
                    {Word("a", 0, 14, -20), Word("b", 15, 29, -20), Word("c", 30, 89, -56)}, false},
        ScoringCase{"a content word 45 a frame off",
                    {Word("a", 0, 29, -10), Word("cup", 30, 39, -65), Word("c", 40, 69, -10)}, false},
        ScoringCase{"a closed-class word 45 a frame off",
                    {Word("a", 0, 29, -10), ClosedClassWord("the", 30, 39, -65), Word("c", 40, 69, -10)}, true},
        ScoringCase{"a closed-class word 60 a frame off",
                    {Word("a", 0, 29, -10), ClosedClassWord("the", 30, 39, -80), Word("c", 40, 69, -10)}, false},
        ScoringCase{"a closed-class word 45 a frame off among closed-class words only",
                    {ClosedClassWord("what", 0, 29, -10), ClosedClassWord("do", 30, 39, -65),
                     ClosedClassWord("you", 40, 69, -10)},
                    false},
        ScoringCase{"two closed-class words off together",
                    {Word("a", 0, 89, -10), ClosedClassWord("the", 90, 119, -68), ClosedClassWord("is", 120, 149, -68)},
                    false},
        ScoringCase{"a pause that fits roughly",
                    {Word("a", 0, 29, -20), Filler(30, 49, -50, kPauseEnergy), Word("b", 50, 79, -20)}, true},
        ScoringCase{"speech hidden in a filler",
                    {Word("a", 0, 29, -20), Filler(30, 49, -50, kWordEnergy), Word("b", 50, 79, -20)}, false},
        ScoringCase{"a pause that does not fit at all",
                    {Word("a", 0, 29, -20), Filler(30, 49, -70, kPauseEnergy), Word("b", 50, 79, -20)}, false}));

TEST(UtteranceScorerTest, ShortSegmentsCountAsTenFrames)
{
    const UtteranceScorer scorer;
    // 3 frames 150 a frame worse: spread over ten frames it is -45.
    const std::vector<PathSegment> path = {Word("a", 0, 2, -170), Word("cup", 3, 32, -20)};
    // One deficit per path segment, in path order.
    const std::vector<double> deficits = scorer.SegmentDeficits(path, EvenLoop(33, -20));
    ASSERT_EQ(deficits.size(), 2u);
    // The 3 frames at -170 against -20 are 450 worse in all; divided by ten frames rather than
    // three, that is -45, not -150.
    EXPECT_NEAR(deficits[0], -45.0, 1e-9);
    EXPECT_NEAR(deficits[1], 0.0, 1e-9);
}

TEST(UtteranceScorerTest, ScoresStayWithinZeroAndTenThousand)
{
    const UtteranceScorer scorer;
    // 500 a frame, far above the loop, clamps to 10000, and -5000 a frame clamps to 0.
    EXPECT_EQ(scorer.Score({Word("nice", 0, 29, 500)}, EvenLoop(30, -20)), 10000);
    EXPECT_EQ(scorer.Score({Word("nice", 0, 29, -5000)}, EvenLoop(30, -20)), 0);
    // A path of fillers alone has no word to score and gets 0, even though it fits the loop
    // exactly.
    EXPECT_EQ(scorer.Score({Filler(0, 29, -20, kPauseEnergy)}, EvenLoop(30, -20)), 0); // no word at all
}

TEST(SpeechDetectorTest, TellsSpeechFromSilenceAgainstTheNoiseFloor)
{
    SpeechDetector detector;
    // Each call gets 320 samples: zeros, a sine of amplitude 300 and one of 8000, both at 0.3
    // radians per sample.
    std::vector<std::int16_t> quiet(320, 0);
    std::vector<std::int16_t> hum(320);
    std::vector<std::int16_t> loud(320);
    for (std::size_t index = 0; index < 320; ++index) {
        hum[index] = static_cast<std::int16_t>(300 * std::sin(0.3 * static_cast<double>(index)));
        loud[index] = static_cast<std::int16_t>(8000 * std::sin(0.3 * static_cast<double>(index)));
    }
    // A fresh detector has not learned a floor, so zeros are silence and the loud sine is speech.
    EXPECT_FALSE(detector.IsSpeech(quiet.data(), quiet.size()));
    EXPECT_TRUE(detector.IsSpeech(loud.data(), loud.size()));
    // A steady hum heard from the start becomes the floor: only what rises
    // well above it is speech.
    SpeechDetector humming;
    // Every one of 400 hum frames heard from the start stays below the speech threshold while the
    // floor climbs to the hum.
    for (int frame = 0; frame < 400; ++frame) {
        EXPECT_FALSE(humming.IsSpeech(hum.data(), hum.size())) << frame;
    }
    // The floor now sits above 44 dB, yet the loud sine, over 26 times the hum's amplitude, is
    // still speech.
    EXPECT_GT(humming.NoiseFloorDb(), 44.0);
    EXPECT_TRUE(humming.IsSpeech(loud.data(), loud.size()));
}
