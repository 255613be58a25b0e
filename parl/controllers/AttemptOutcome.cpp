/*
 * Maps the message that ended a recognition attempt, together with the front's result, to an
 * outcome.
 */
#include "controllers/AttemptOutcome.h"

#include "events/Messages.h"

AttemptOutcome JudgeAttempt(int message, const CandidateMatch& matches)
{
    if (message == static_cast<int>(UM_ASR_TIMEOUT)) {
        return AttemptOutcome::kNoResult;
    }
    AsrCandidate candidates[kMaxAsrCandidates];
    int count = 0;
    const int status = GetAsrCandidates(candidates, &count);
    if (status == AsrStatusStopped) {
        return AttemptOutcome::kStopped;
    }
    if (status != AsrStatusDone) {
        return AttemptOutcome::kNoResult;
    }
    // A finished recognition with no candidates counts as wrong, not as no result.
    return count > 0 && matches(candidates, count) ? AttemptOutcome::kPassed : AttemptOutcome::kWrong;
}
