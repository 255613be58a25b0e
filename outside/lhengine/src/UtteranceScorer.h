#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace lhengine {

// A stretch of the best path through the sentence grammar: a word or a
// filler (silence, noise) with its frames, its acoustic score and the mean
// log energy of its frames.
struct PathSegment {
    std::string word;
    bool filler = false;
    int firstFrame = 0;
    int lastFrame = 0;
    std::int32_t acousticScore = 0;
    float energy = 0.0f;
    // A word of a closed class ("the", "is", "you", "at").
    bool closedClass = false;
};

// A stretch of the best path through the free phone loop.
struct LoopSegment {
    int firstFrame = 0;
    int lastFrame = 0;
    std::int32_t acousticScore = 0;
};

// Confidence that the utterance is the sentence the path spells, 0 to
// 10000; kAcceptScore and above means accepted.
//
// Every segment of the sentence path is compared with the free phone loop
// over the same frames: its deficit is how much worse, per frame, it fits
// than the best free phone sequence. A word that was said fits about as well
// as the free phones, a word that was not said much worse. The sentence is
// accepted only when its worst word, its two worst words together and its
// words on average are all close enough, and no filler hides speech: a filler
// as loud as the words (speech the grammar could not place) must fit nearly
// as well as the loop, a quiet one (a pause) only roughly. The score is the
// narrowest of these margins.
//
// In a sentence with a content word, a word of a closed class is eased
// against the worst-word limits. It is short and reduced in running speech,
// so its few frames fit the free phones less well than a content word's,
// and the words a learner says in its place (the other members of its
// class) are each held against it after this scoring. A sentence of closed-
// class words alone ("what do you do") is not eased: nothing else in it
// vouches that it was said, and eased, it took the place of other sentences
// of the lesson in low-pitched voices. The mean over the words treats every
// word alike.
class UtteranceScorer {
public:
    static constexpr int kAcceptScore = 4000;

    int Score(const std::vector<PathSegment>& path, const std::vector<LoopSegment>& loop) const;
    // The same from deficits already taken (SegmentDeficits of this path).
    int ScoreDeficits(const std::vector<PathSegment>& path, const std::vector<double>& deficits) const;
    // The per-frame deficit of each segment against the loop.
    std::vector<double> SegmentDeficits(const std::vector<PathSegment>& path,
                                        const std::vector<LoopSegment>& loop) const;

private:
    static constexpr int kShortSegmentFrames = 10;
    // The limits, in deficit per frame, set from the deficits measured on
    // synthetic speech of whole lessons (two voices, two speeds). A word said
    // as written rarely fits more than 40 a frame worse than the free phones,
    // and the frame-weighted mean over a sentence said as written stays above
    // -20 in all but the odd utterance in several hundred. In a sentence with
    // one word changed for another of similar sound, the changed word
    // (typically 25 to 60 a frame worse) and the neighbours whose edges it
    // blurs pull the mean below that: the mean limit catches many changed
    // words that the worst-word limit, bound by the odd badly fitting word of
    // a correct sentence, has to let by.
    static constexpr double kWorstWord = -40.0;
    static constexpr double kTwoWorstWords = -70.0;
    static constexpr double kWordAverage = -20.0;
    // How much a closed-class word's deficit is eased against kWorstWord and
    // kTwoWorstWords. On synthetic speech a closed-class word was the worst
    // word in more than half of the correct sentences rejected. Eased by 10,
    // with the competitors' priors three times likelier, about 2 in 100 more
    // correct attempts passed and a few more near misses were rejected;
    // eased by more, no more passed.
    static constexpr double kClosedClassEase = 10.0;
    static constexpr double kLoudFiller = -20.0;
    static constexpr double kQuietFiller = -40.0;
    // A filler this much quieter than the words' median is a pause.
    static constexpr double kPauseEnergyBelowWords = 25.0;
    static constexpr double kScorePerDeficitUnit = 150.0;
};

} // namespace lhengine
