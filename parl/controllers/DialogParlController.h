#pragma once

#include <cstdint>
#include <string>

#include "controllers/DialogControllerBase.h"

// Mode 4, dialog training: every line of one dialog of the open lesson; the
// chosen line's model plays while its text is revealed, a ding follows when
// both have ended, then the learner repeats the line, the attempt is judged,
// recorded, and offered for playback. No automatic advance, no retry limit.
class DialogParlController : public DialogControllerBase {
public:
    // Steps of one line; kStateGoal is or-ed onto the others.
    enum State : std::int32_t {
        kStateIdle = 0,
        kStateModel = 2,
        kStateListening = 4,
        kStateGoal = 16,
        kStateVerdict = 32,
        kStateOwnRecording = 64,
        kStateDing = 128,
    };

    DialogParlController();

    void OnPlayUserRecord(const PlayUserRecordEvent& event) override;
    void OnAsrEnd(const AsrEndEvent& event) override;
    void OnBeginOfSpeech(const BeginOfSpeechEvent& event) override;
    void OnAnimateSentenceEnd(const AnimateSentenceEndEvent& event) override;
    void OnPlaySoundEnd(const PlaySoundEndEvent& event) override;
    void OnDisplayGoalEnd(const DisplayGoalEndEvent& event) override;
    void OnDisplayGoal(const DisplayGoalEvent& event) override;
    void OnSetHint(const SetHintEvent& event) override;
    void OnSelectDialogNo(const SelectDialogNoEvent& event) override;
    void OnSelectSentence(const SelectSentenceEvent& event) override;
    void OnPauseOrResume(const PauseOrResumeEvent& event) override;
    void OnStart(const StartEvent& event) override;
    void Resume() override;
    void Leave() override;
    int GetModeId() const override;

protected:
    std::int32_t& DialogNumber() override;
    DialogPage& Page() override;

private:
    void BuildLineList(int dialog);
    void PlayLine();
    void PlayDingIfReady();
    void PlayDing();
    void StartListening();
    void StartMicAnimation();
    void PlayOwnRecording();
    void UpdateRecordIcon();
    void SetRecordIcon(std::int32_t icon);
    void RefreshToolbar();
    void RefreshShowChineseButton();
};

// "../Data/user_records/dialog_training_lesson<L>_no<D>_sentence<line>.wav".
std::string DialogRecordPath(int lesson, int dialog, int line);
bool DialogRecordExists(int lesson, int dialog, int line);
