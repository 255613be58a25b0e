#pragma once

#include <cstdint>

#include "controllers/DialogControllerBase.h"

// Mode 7, the dialog test: the learner speaks one role of a dialog, the
// program the other. The partner's lines are played with their text
// revealed; the learner's lines are hidden behind "..." with the translation
// as a hint, judged when spoken, and given three attempts each. The test
// walks through the dialog line by line and stops after its last line.
class DialogTestController : public DialogControllerBase {
public:
    // Steps of the test; kStateGoal is or-ed onto the others.
    enum State : std::int32_t {
        kStateIdle = 0,
        kStatePartnerModel = 4,
        kStateLearnerModel = 8,
        kStateListening = 16,
        kStateDing = 32,
        kStateGoal = 64,
        kStateResult = 128,
    };
    static constexpr int kAttemptsPerLine = 3;

    DialogTestController();

    void OnChangeHint(const ChangeHintEvent& event) override;
    void OnPlayAsrResultAnimationEnd(const PlayAsrResultAnimationEndEvent& event) override;
    void OnAsrEnd(const AsrEndEvent& event) override;
    void OnBeginOfSpeech(const BeginOfSpeechEvent& event) override;
    void OnAnimateSentenceEnd(const AnimateSentenceEndEvent& event) override;
    void OnPlaySoundEnd(const PlaySoundEndEvent& event) override;
    void OnDisplayGoalEnd(const DisplayGoalEndEvent& event) override;
    void OnDisplayGoal(const DisplayGoalEvent& event) override;
    void OnSelectDialogRole(const SelectDialogRoleEvent& event) override;
    void OnSelectDialogNo(const SelectDialogNoEvent& event) override;
    void OnStopPlaySound(const StopPlaySoundEvent& event) override;
    void OnSelectSentence(const SelectSentenceEvent& event) override;
    void OnPauseOrResume(const PauseOrResumeEvent& event) override;
    void OnStart(const StartEvent& event) override;
    void Resume() override;
    void Leave() override;
    int GetModeId() const override;

    // Failed attempts at the current line towards the three-attempt rule.
    std::int32_t failures = 0;

    // The learner speaks A (the even lines) when TestRole is 1, else B.
    bool IsLearnerLine(int line) const;

protected:
    std::int32_t& DialogNumber() override;
    DialogPage& Page() override;

private:
    void BuildTestLines(int dialog);
    void StartDialogTest();
    void PlayLine();
    void PlayDing();
    void StartListening();
    void FinishPartnerLine();
    void AdvanceLine();
    void PlayOrListen(int line);
    void ChangeToLine(int line);
    void ShowFailure();
    void RefreshToolbar();
    void RefreshRoleButton();
    void SetLineIcons(int line);
    void DimLineIcon(int line);
    void RestoreLineColours();
    void MarkLinePassed(int line);
    void MarkLineFailed(int line);
    void ToggleSecondText(int line);
    bool ShowsTranslation(int line);
    int Role() const;
};
