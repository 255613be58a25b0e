#pragma once

#include <cstdint>

#include "controllers/AttemptOutcome.h"
#include "events/IEventHandler.h"
#include "recognition/RecognitionRequests.h"

// Mode 5, free dialog: a conversation over all dialog lines of the open
// lesson. The program says a line as the partner (its sound, its words
// revealed one by one), plays a ding and listens; the learner may answer
// with any line of the lesson, which is looked for from the expected line
// onwards, and the partner goes on with the line after the one that was
// said. Three failures at one line and the program says it itself. The
// controller writes FreeParlDisplay and drives the page through
// FreeParlWindow(). GUI thread.
class FreeParlController : public IEventHandler {
public:
    // Steps of the conversation; kStateGoal is or-ed onto the others.
    enum State : std::int32_t {
        kStateNothing = 0,
        kStatePartner = 4,
        kStateListening = 16,
        kStateDing = 32,
        kStateGoal = 64,
        kStateResult = 128,
    };

    // Candidates below this score never match a line.
    static constexpr std::int32_t kMinimumMatchScore = 4000;
    static constexpr int kRetriesBeforeTheProgramSaysIt = 3;

    void OnPlayAsrResultAnimationEnd(const PlayAsrResultAnimationEndEvent& event) override;
    void OnAsrEnd(const AsrEndEvent& event) override;
    void OnBeginOfSpeech(const BeginOfSpeechEvent& event) override;
    void OnAnimateSentenceEnd(const AnimateSentenceEndEvent& event) override;
    void OnPlaySoundEnd(const PlaySoundEndEvent& event) override;
    void OnDisplayGoalEnd(const DisplayGoalEndEvent& event) override;
    void OnDisplayGoal(const DisplayGoalEvent& event) override;
    void OnSetHint(const SetHintEvent& event) override;
    void OnStopPlaySound(const StopPlaySoundEvent& event) override;
    void OnSelectSentence(const SelectSentenceEvent& event) override;
    void OnPauseOrResume(const PauseOrResumeEvent& event) override;
    void OnStart(const StartEvent& event) override;
    void Resume() override;
    void Leave() override;
    int GetModeId() const override;

    // Index of the current line among the lesson's line records.
    std::int32_t current = 0;
    std::int32_t state = kStateNothing;
    bool revealEnded = true;
    // Failed attempts at the expected line.
    std::int32_t retries = 0;
    std::int32_t playId = 0;
    bool paused = false;

    // The line before `current` in the conversation (-1: the lesson has none).
    int PreviousLine() const;
    // Looks for the line the learner said, best candidate first, each tried
    // from `current` to the last line, then from the first; on a match
    // `current` becomes that line.
    bool MatchLines(const AsrCandidate* candidates, int count);

private:
    void PlayLine();
    void ShowLineTexts();
    void AdvanceAndPlay();
    void StartListening();
    void AdvanceAndListen();
    void SetListeningTexts();
    void PlayDingIfReady();
    void PlayDing();
    void ReplayPartnerLine();
    void ShowFailureOrSayTheLine();
    void RefreshToolbar();
    void StopAll();
    void PauseAll();
    void StartHint(const char16_t* text);
    bool HintWanted() const;
    int Lesson() const;

    // The outcome of the last attempt, kept until its fade has ended.
    AttemptOutcome m_lastOutcome = AttemptOutcome::kNoResult;
    // The ding that plays follows the partner's line `current`; otherwise
    // `current` is the learner's line, expected or just said.
    bool m_dingFollowsPartnerLine = true;
};

// Disables the mode buttons, the goal, hint and play buttons while the
// study-goal dialog is up.
void DisableFreeParlModeButtons();
