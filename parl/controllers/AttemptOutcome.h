#pragma once

#include <functional>

#include "recognition/RecognitionRequests.h"

// What became of one attempt at a sentence or line, told apart as the
// judging modes need it. GUI thread.
enum class AttemptOutcome {
    kStopped,  // the step was stopped: nothing was said to judge
    kPassed,   // a candidate is what the mode listened for
    kWrong,    // the recogniser heard something else (or nothing it could name)
    kNoResult, // time-out, longest duration, no microphone, or an engine error
};

// True when one of `count` candidates is what the mode listens for.
using CandidateMatch = std::function<bool(const AsrCandidate* candidates, int count)>;

// Judges the attempt that the message `message` ended: UM_ASR_RESULT reads
// the front's last result, the no-microphone substitute's UM_ASR_TIMEOUT is
// a time-out whatever the front still holds. `matches` is asked only about a
// delivered result with candidates. Only a stopped recognition gives no
// verdict; every other ending is an attempt, so no mode is left waiting.
AttemptOutcome JudgeAttempt(int message, const CandidateMatch& matches);
