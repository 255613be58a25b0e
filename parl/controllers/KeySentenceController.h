#pragma once

#include <cstdint>

#include "controllers/SentenceController.h"
#include "recognition/RecognitionRequests.h"

class LessonData;

// A copy of the progress value KeySentenceShowChinese that the practice
// window reads to decide whether the Chinese lines are drawn.
extern bool ShowKeySentenceChinese;

// Mode 3, key-sentence practice: plays the current sentence while its text
// is revealed, plays the ding when both have ended, listens, and judges the
// attempt against the sentence's recognition text.
class KeySentenceController : public SentenceController {
public:
    // Steps of the practice; kStateGoal is or-ed onto the others.
    enum State : std::int32_t {
        kStateNothing = 0,
        kStateModel = 1,
        kStateListening = 2,
        kStateGoal = 4,
        kStateResult = 8,
        kStateOwnRecording = 16,
        kStateDing = 32,
    };

    void OnPlayUserRecord(const PlayUserRecordEvent& event) override;
    void OnAsrEnd(const AsrEndEvent& event) override;
    void OnBeginOfSpeech(const BeginOfSpeechEvent& event) override;
    void OnAnimateSentenceEnd(const AnimateSentenceEndEvent& event) override;
    void OnPlaySoundEnd(const PlaySoundEndEvent& event) override;
    void OnDisplayGoalEnd(const DisplayGoalEndEvent& event) override;
    void OnDisplayGoal(const DisplayGoalEvent& event) override;
    void OnSetHint(const SetHintEvent& event) override;
    void OnSelectSentence(const SelectSentenceEvent& event) override;
    void OnPauseOrResume(const PauseOrResumeEvent& event) override;
    void OnStart(const StartEvent& event) override;
    void Resume() override;
    void Leave() override;
    int GetModeId() const override;

    bool revealEnded = false;

private:
    void BuildSentenceList();
    void PlaySentence();
    void PlayDingIfReady();
    void PlayDing();
    void StartListening();
    void PlayUserRecord();
    void StartMicAnimation();
    void StopAll();
    void PauseAll();
    void RefreshToolbar();
    void UpdateRecordIcon();
    void SetRecordIconOn();
    void DisableKeySentenceModeButtons();
};

// "../data/sounds/zel_<lesson>/<sound>.mp3" for item i, in a buffer that the
// next call overwrites.
const char16_t* BuildModelSoundPath(int i, IEventHandler* handler);
// True when some candidate equals, byte for byte, the 8-bit form of the
// recognition text of SentenceList item `current` of the open lesson.
bool MatchSentenceCandidates(const LessonData* lesson, int current, const AsrCandidate* candidates, int count);
bool UserRecordExists(int lesson, int recordIndex);
