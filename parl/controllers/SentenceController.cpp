/*
 * Implements the moves both sentence modes share: clips tagged with play ids, recognition in the
 * open lesson's context, and matching candidates against the current sentence.
 */
#include "controllers/SentenceController.h"

#include <string>

#include "controllers/KeySentenceController.h"
#include "data/ProgressStore.h"
#include "events/EventRoad.h"
#include "lists/SentenceList.h"
#include "sound/SoundPlayer.h"

int SentenceController::Lesson() const
{
    return progressStore->CurrentLesson();
}

SentenceItem* SentenceController::CurrentItem() const
{
    return SentenceAt(current);
}

void SentenceController::PlayClip(const char16_t* path)
{
    // The counter is incremented before use, so each new clip gets a fresh id and the end of any
    // earlier clip fails TakeOwnClipEnd.
    playId = ++PlayCounter;
    PlaySoundFile(path, this, playId);
}

void SentenceController::ListenToLesson()
{
    // Lesson 7 gives the context "zel_7".
    const std::string context = "zel_" + std::to_string(Lesson());
    StartRecognition(context.c_str());
}

bool SentenceController::TakeOwnClipEnd(std::int32_t endedPlayId)
{
    if (endedPlayId != playId) {
        return false;
    }
    soundIdle = true;
    return true;
}

bool SentenceController::CurrentSentenceMatches(const AsrCandidate* candidates, int count) const
{
    return MatchSentenceCandidates(lessonData, current, candidates, count);
}
