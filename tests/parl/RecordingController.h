/*
 * Records every event handler operation it receives so tests can compare the whole sequence of
 * events. Most overrides append "Name(value)", built from the event's GetName and Value, to
 * `calls`. OnTimeout also hands the event on to the base IEventHandler after recording it. OnStart
 * runs an optional hook that a test sets. Leave records the bare word "Leave". GetModeId reports
 * the mode id given at construction, which tests match when they register the controller under
 * Controllers[id].
 */
#pragma once

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "events/Events.h"

// A controller that records every operation it receives, by name and value.
class RecordingController : public IEventHandler {
public:
    explicit RecordingController(int modeId) : m_modeId(modeId) {}

    std::vector<std::string> calls;

    void OnPlayUserRecord(const PlayUserRecordEvent& event) override { Record(event); }
    void OnChangeHint(const ChangeHintEvent& event) override { Record(event); }
    void OnPlayAsrResultAnimationEnd(const PlayAsrResultAnimationEndEvent& event) override { Record(event); }
    void OnAsrEnd(const AsrEndEvent& event) override { Record(event); }
    void OnBeginOfSpeech(const BeginOfSpeechEvent& event) override { Record(event); }
    void OnAnimateSentenceEnd(const AnimateSentenceEndEvent& event) override { Record(event); }
    void OnPlaySoundEnd(const PlaySoundEndEvent& event) override { Record(event); }
    void OnDisplayGoalEnd(const DisplayGoalEndEvent& event) override { Record(event); }
    void OnIntroductionEnd(const IntroductionEndEvent& event) override { Record(event); }
    void OnDisplayGoal(const DisplayGoalEvent& event) override { Record(event); }
    void OnSetHint(const SetHintEvent& event) override { Record(event); }
    void OnSelectDialogRole(const SelectDialogRoleEvent& event) override { Record(event); }
    void OnSelectDialogNo(const SelectDialogNoEvent& event) override { Record(event); }
    void OnStopPlaySound(const StopPlaySoundEvent& event) override { Record(event); }
    void OnSelectSentence(const SelectSentenceEvent& event) override { Record(event); }
    void OnSelectCourse(const SelectCourseEvent& event) override { Record(event); }
    void OnPauseOrResume(const PauseOrResumeEvent& event) override { Record(event); }
    // The entry is made first, then the base class's own timeout handling still runs.
    void OnTimeout(const TimeoutEvent& event) override
    {
        Record(event);
        IEventHandler::OnTimeout(event);
    }
    void OnStart(const StartEvent& event) override
    {
        Record(event);
        // The hook is empty unless a test sets it. Calling an empty std::function would throw
        // bad_function_call, so it is checked first.
        if (onStart) {
            onStart();
        }
    }
    std::function<void()> onStart;
    // True if the exact string appears anywhere in `calls`, regardless of position or how often.
    bool Called(const std::string& call) const
    {
        return std::find(calls.begin(), calls.end(), call) != calls.end();
    }
    void Leave() override { calls.push_back("Leave"); }
    int GetModeId() const override { return m_modeId; }

private:
    void Record(const IEvent& event)
    {
        // For example, "TimeoutEvent(6024)", as the recognition tests expect.
        calls.push_back(std::string(event.GetName()) + "(" + std::to_string(event.Value()) + ")");
    }

    int m_modeId;
};
