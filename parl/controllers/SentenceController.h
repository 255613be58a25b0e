#pragma once

#include <cstdint>

#include "events/IEventHandler.h"
#include "recognition/RecognitionRequests.h"

struct SentenceItem;

inline constexpr const char16_t* kDingSound = u"../data/sounds/ding.mp3";

// What key-sentence practice and the key-sentence test share: the current
// sentence of SentenceList, the step, the play id of the last clip the
// controller started, the pause flag, and the few moves both make the same
// way. Each mode keeps its own steps and policy. GUI thread.
class SentenceController : public IEventHandler {
public:
    std::int32_t current = 0;
    std::int32_t state = 0;
    std::int32_t playId = 0;
    bool paused = false;

protected:
    int Lesson() const;
    // The current item, or null when the list has no such position (an
    // empty lesson).
    SentenceItem* CurrentItem() const;
    // Starts a clip under a fresh play id, which becomes playId.
    void PlayClip(const char16_t* path);
    // Starts a recognition against the open lesson's context "zel_<lesson>".
    void ListenToLesson();
    // True for the end of the clip this controller waits for, which also
    // makes it idle; the end of any older clip is stale and changes nothing.
    bool TakeOwnClipEnd(std::int32_t endedPlayId);
    bool CurrentSentenceMatches(const AsrCandidate* candidates, int count) const;
};
