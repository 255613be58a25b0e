#pragma once

#include "events/EventDeclarations.h"

class LessonData;
class ProgressStore;

// The base of the seven mode controllers: one operation per event, in slot
// order. Events 1..17 are ignored unless a controller overrides them; 18..26
// behave the same in every mode; OnStart, Leave and GetModeId are each
// controller's own. GUI thread only.
class IEventHandler {
public:
    IEventHandler();
    virtual ~IEventHandler();
    IEventHandler(const IEventHandler&) = delete;
    IEventHandler& operator=(const IEventHandler&) = delete;

    virtual void OnPlayUserRecord(const PlayUserRecordEvent&) {}
    virtual void OnChangeHint(const ChangeHintEvent&) {}
    virtual void OnPlayAsrResultAnimationEnd(const PlayAsrResultAnimationEndEvent&) {}
    virtual void OnAsrEnd(const AsrEndEvent&) {}
    virtual void OnBeginOfSpeech(const BeginOfSpeechEvent&) {}
    virtual void OnAnimateSentenceEnd(const AnimateSentenceEndEvent&) {}
    virtual void OnPlaySoundEnd(const PlaySoundEndEvent&) {}
    virtual void OnDisplayGoalEnd(const DisplayGoalEndEvent&) {}
    virtual void OnIntroductionEnd(const IntroductionEndEvent&) {}
    virtual void OnDisplayGoal(const DisplayGoalEvent&) {}
    virtual void OnSetHint(const SetHintEvent&) {}
    virtual void OnSelectDialogRole(const SelectDialogRoleEvent&) {}
    virtual void OnSelectDialogNo(const SelectDialogNoEvent&) {}
    virtual void OnStopPlaySound(const StopPlaySoundEvent&) {}
    virtual void OnSelectSentence(const SelectSentenceEvent&) {}
    virtual void OnSelectCourse(const SelectCourseEvent&) {}
    virtual void OnPauseOrResume(const PauseOrResumeEvent&) {}

    virtual void OnTimeout(const TimeoutEvent& event);
    virtual void OnGoDialogTest(const GoDialogTestEvent& event);
    virtual void OnGoKeySentenceTest(const GoKeySentenceTestEvent& event);
    virtual void OnGoFreeParlMode(const GoFreeParlModeEvent& event);
    virtual void OnGoDialogParlMode(const GoDialogParlModeEvent& event);
    virtual void OnGoKeySentenceMode(const GoKeySentenceModeEvent& event);
    virtual void OnGoNavigation(const GoNavigationEvent& event);
    virtual void OnFeedback(const FeedbackEvent& event);
    virtual void OnOpenWebHomePage(const OpenWebHomePageEvent& event);

    virtual void OnStart(const StartEvent& event) = 0;
    // Redoes the step that a pause interrupted.
    virtual void Resume() {}
    // Stops what the mode runs before another mode starts.
    virtual void Leave() = 0;
    virtual int GetModeId() const = 0;

    // Puts the open lesson's caption into the title bar.
    void ShowStudyGoalCaption();

    LessonData* lessonData = nullptr;
    ProgressStore* progressStore = nullptr;
    // True while no clip that this controller started is playing.
    bool soundIdle = true;

private:
    void LeaveAndSwitchTo(int mode);
};
