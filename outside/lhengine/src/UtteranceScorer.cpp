/*
 * Turns a sentence path and a free phone loop over the same frames into an acceptance score.
 * SegmentDeficits spreads each loop segment's score evenly over its frames and sums it under each
 * path segment. ScoreDeficits then takes the narrowest of the word and filler margins and maps it
 * linearly onto 0 to 10000 around kAcceptScore.
 */
#include "UtteranceScorer.h"

#include <algorithm>
#include <cmath>

namespace lhengine {

namespace {

// The loop's acoustic score spread evenly over the frames of each of its
// segments.
std::vector<double> LoopScorePerFrame(const std::vector<LoopSegment>& loop, int frameCount)
{
    // Frames that no loop segment covers keep 0. A loop segment over frames 0 to 9 scoring -500
    // adds -50 to each of them.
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
    // frameCount is one past the last frame named by path or loop, so the per-frame table covers
    // every frame either one uses.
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
            // A segment whose last frame comes before its first gets deficit 0, keeping deficits
            // aligned with path indices.
            deficits.push_back(0.0);
            continue;
        }
        double loopScore = 0.0;
        for (int frame = std::max(segment.firstFrame, 0); frame <= segment.lastFrame && frame < frameCount; ++frame) {
            loopScore += loopPerFrame[static_cast<std::size_t>(frame)];
        }
        // Dividing by at least kShortSegmentFrames damps short segments. A word over frames 10 to
        // 19 scoring -900 against a loop sum of -500 gets -40. A 4-frame word 200 behind gets -20,
        // not -50.
        deficits.push_back((segment.acousticScore - loopScore) / std::max(length, kShortSegmentFrames));
    }
    return deficits;
}

int UtteranceScorer::Score(const std::vector<PathSegment>& path, const std::vector<LoopSegment>& loop) const
{
    return ScoreDeficits(path, SegmentDeficits(path, loop));
}

int UtteranceScorer::ScoreDeficits(const std::vector<PathSegment>& path, const std::vector<double>& deficits) const
{
    // Only a content word vouches that this sentence was said at all.
    const bool hasContentWord = std::any_of(path.begin(), path.end(), [](const PathSegment& segment) {
        return !segment.filler && !segment.closedClass;
    });
    // deficits must hold one entry per path segment, in path order, as SegmentDeficits returns
    // them.
    std::vector<double> wordDeficits;
    std::vector<float> wordEnergies;
    double weightedSum = 0.0;
    double wordFrames = 0.0;
    for (std::size_t index = 0; index < path.size(); ++index) {
        if (!path[index].filler) {
            const double frames = path[index].lastFrame - path[index].firstFrame + 1;
            const double ease = path[index].closedClass && hasContentWord ? kClosedClassEase : 0.0;
            wordDeficits.push_back(deficits[index] + ease);
            wordEnergies.push_back(path[index].energy);
            weightedSum += deficits[index] * frames;
            wordFrames += frames;
        }
    }
    if (wordDeficits.empty() || wordFrames <= 0.0) {
        return 0;
    }
    // Sorted ascending, so index 0 is the worst word and index 1 the second worst. The energy
    // median taken next is the upper middle element.
    std::sort(wordDeficits.begin(), wordDeficits.end());
    std::nth_element(wordEnergies.begin(), wordEnergies.begin() + static_cast<long>(wordEnergies.size() / 2),
                     wordEnergies.end());
    const double wordEnergy = wordEnergies[wordEnergies.size() / 2];
    // A one-word sentence counts its missing second word as 0.
    const double secondWorst = wordDeficits.size() > 1 ? wordDeficits[1] : 0.0;

    // Each margin in units of one word's deficit per frame.
    double margin = wordDeficits[0] - kWorstWord;
    margin = std::min(margin, (wordDeficits[0] + secondWorst - kTwoWorstWords) / 2.0);
    margin = std::min(margin, (weightedSum / wordFrames - kWordAverage) * 2.0);
    for (std::size_t index = 0; index < path.size(); ++index) {
        if (path[index].filler) {
            const bool pause = path[index].energy < wordEnergy - kPauseEnergyBelowWords;
            margin = std::min(margin, pause ? deficits[index] - kQuietFiller : (deficits[index] - kLoudFiller) * 2.0);
        }
    }
    // Example: worst -46, second -10 and mean -12 give margins -6, 7 and 16. The narrowest, -6,
    // scores 4000 - 900 = 3100, which is rejected.
    const double score = kAcceptScore + margin * kScorePerDeficitUnit;
    return static_cast<int>(std::lround(std::clamp(score, 0.0, 10000.0)));
}

} // namespace lhengine
