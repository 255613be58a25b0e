#pragma once

#include <cstdint>
#include <string>

#include "controllers/SentenceController.h"

// Mode 6, the key-sentence test: the learner says each key sentence of the
// open lesson from memory. For the current sentence a ding plays, then the
// controller listens; a pass shows the sentence in grey, a failure strengthens
// the hint below it (hint text, then the English sentence), and the third
// failure in a row moves on to the next sentence. When every sentence has
// passed, a sound plays and a question leads on to dialog training or back to
// key-sentence practice. The test's progress lives in SentenceList only.
class KeySentenceTestController : public SentenceController {
public:
    // Steps of the test; kStateGoal is or-ed onto the others.
    enum State : std::int32_t {
        kStateIdle = 0,
        kStateListening = 4,
        kStateGoal = 16,
        kStateResult = 32,
        kStateDing = 64,
    };

    static constexpr int kFailuresBeforeMovingOn = 3;

    void OnPlayAsrResultAnimationEnd(const PlayAsrResultAnimationEndEvent& event) override;
    void OnAsrEnd(const AsrEndEvent& event) override;
    void OnBeginOfSpeech(const BeginOfSpeechEvent& event) override;
    void OnPlaySoundEnd(const PlaySoundEndEvent& event) override;
    void OnDisplayGoalEnd(const DisplayGoalEndEvent& event) override;
    void OnDisplayGoal(const DisplayGoalEvent& event) override;
    void OnStopPlaySound(const StopPlaySoundEvent& event) override;
    void OnSelectSentence(const SelectSentenceEvent& event) override;
    void OnPauseOrResume(const PauseOrResumeEvent& event) override;
    void OnStart(const StartEvent& event) override;
    void Resume() override;
    void Leave() override;
    int GetModeId() const override;

    // Failed attempts at the current sentence since it became current.
    std::int32_t retries = 0;

private:
    // The verdict on the last attempt, kept until its result has faded: the
    // front's record may belong to an older recognition (a no-microphone
    // substitute reads none).
    enum class Verdict { kNone, kPassed, kFailed };

    void BuildSentenceList();
    void PlayDing();
    void StartListening();
    void AdvanceHint(bool keepFirst);
    int FindNextOpenSentence(int start) const;
    void OnTestPassed();
    void AcceptPass();
    void CountFailure();
    void MoveOn();
    void RefreshToolbar();
    void DisableKeySentenceTestModeButtons();
    void StartMicAnimation();
    void StopAll();
    void PauseAll();
    void ShowSpokenSentenceAgain();
    const char16_t* GetEnglishText(int recordIndex) const;

    Verdict m_verdict = Verdict::kNone;
};

// True when the list is empty or every sentence has the passed colour.
bool AllTestSentencesPassed();

// The first line of the question after a passed test: " <praise>，完成100%！"
// with one of the four words of praise, drawn by `draw` (0..3 used).
std::u16string PassedTestText(int draw);
