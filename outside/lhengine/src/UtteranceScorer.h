#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace lhengine {

// A stretch of the best path through the sentence grammar: a word or a
// filler (silence, noise) with its frames and acoustic score.
struct PathSegment {
    std::string word;
    bool filler = false;
    int firstFrame = 0;
    int lastFrame = 0;
    std::int32_t acousticScore = 0;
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
// over the same frames: a word that was said fits about as well as the best
// free phone sequence, a word that was not said fits much worse. The
// utterance is as good as its worst segment, so one wrong word is enough to
// reject it. Fillers are weighted more, since real silence fits the loop
// closely and a filler that fits badly is speech the grammar could not place.
class UtteranceScorer {
public:
    static constexpr int kAcceptScore = 4000;

    int Score(const std::vector<PathSegment>& path, const std::vector<LoopSegment>& loop) const;
    // The per-frame deficit of each segment against the loop (for the log).
    std::vector<double> SegmentDeficits(const std::vector<PathSegment>& path,
                                        const std::vector<LoopSegment>& loop) const;

private:
    static constexpr int kShortSegmentFrames = 10;
    static constexpr double kFillerWeight = 2.0;
    static constexpr double kAcceptDeficit = -40.0;
    static constexpr double kScorePerDeficitUnit = 150.0;
};

} // namespace lhengine
