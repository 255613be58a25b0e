#include "UtteranceScorer.h"

#include <algorithm>
#include <cmath>

namespace lhengine {

namespace {

// The loop's acoustic score spread evenly over the frames of each of its
// segments.
std::vector<double> LoopScorePerFrame(const std::vector<LoopSegment>& loop, int frameCount)
{
    std::vector<double> perFrame(static_cast<std::size_t>(std::max(frameCount, 0)), 0.0);
    for (const LoopSegment& segment : loop) {
        const int length = segment.lastFrame - segment.firstFrame + 1;
        if (length <= 0) {
            continue;
        }
        const double share = static_cast<double>(segment.acousticScore) / length;
        for (int frame = std::max(segment.firstFrame, 0); frame <= segment.lastFrame && frame < frameCount; ++frame) {
            perFrame[static_cast<std::size_t>(frame)] += share;
        }
    }
    return perFrame;
}

} // namespace

std::vector<double> UtteranceScorer::SegmentDeficits(const std::vector<PathSegment>& path,
                                                     const std::vector<LoopSegment>& loop) const
{
    int frameCount = 0;
    for (const PathSegment& segment : path) {
        frameCount = std::max(frameCount, segment.lastFrame + 1);
    }
    for (const LoopSegment& segment : loop) {
        frameCount = std::max(frameCount, segment.lastFrame + 1);
    }
    const std::vector<double> loopPerFrame = LoopScorePerFrame(loop, frameCount);

    std::vector<double> deficits;
    for (const PathSegment& segment : path) {
        const int length = segment.lastFrame - segment.firstFrame + 1;
        if (length <= 0) {
            deficits.push_back(0.0);
            continue;
        }
        double loopScore = 0.0;
        for (int frame = std::max(segment.firstFrame, 0); frame <= segment.lastFrame && frame < frameCount; ++frame) {
            loopScore += loopPerFrame[static_cast<std::size_t>(frame)];
        }
        double deficit = (segment.acousticScore - loopScore) / std::max(length, kShortSegmentFrames);
        if (segment.filler) {
            deficit *= kFillerWeight;
        }
        deficits.push_back(deficit);
    }
    return deficits;
}

int UtteranceScorer::Score(const std::vector<PathSegment>& path, const std::vector<LoopSegment>& loop) const
{
    bool anyWord = false;
    for (const PathSegment& segment : path) {
        anyWord = anyWord || !segment.filler;
    }
    if (!anyWord) {
        return 0;
    }
    const std::vector<double> deficits = SegmentDeficits(path, loop);
    const double worst = *std::min_element(deficits.begin(), deficits.end());
    const double score = kAcceptScore + (worst - kAcceptDeficit) * kScorePerDeficitUnit;
    return static_cast<int>(std::lround(std::clamp(score, 0.0, 10000.0)));
}

} // namespace lhengine
