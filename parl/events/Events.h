#pragma once

#include <cstdint>

#include "events/IEventHandler.h"

// An event: built by a sender, handed synchronously to the current
// controller, gone when the call returns. One 32-bit value whose meaning
// depends on the class.
class IEvent {
public:
    explicit IEvent(std::int32_t value = 0) : m_value(value) {}
    virtual ~IEvent() = default;

    // Calls the handler's operation for this event.
    virtual void Dispatch(IEventHandler* handler) const = 0;
    virtual const char* GetName() const = 0;

    std::int32_t Value() const { return m_value; }

private:
    std::int32_t m_value;
};

// The common part of every event class: dispatch to one operation.
template <typename Derived, void (IEventHandler::*Operation)(const Derived&)>
class EventOf : public IEvent {
public:
    using IEvent::IEvent;
    void Dispatch(IEventHandler* handler) const override { (handler->*Operation)(static_cast<const Derived&>(*this)); }
};

#define QUORVELLAN_EVENT_CLASS(Name, Operation)                                                                        \
    class Name final : public EventOf<Name, &IEventHandler::Operation> {                                               \
    public:                                                                                                            \
        using EventOf::EventOf;                                                                                        \
        const char* GetName() const override { return #Name; }                                                         \
    }

QUORVELLAN_EVENT_CLASS(PlayUserRecordEvent, OnPlayUserRecord);
QUORVELLAN_EVENT_CLASS(ChangeHintEvent, OnChangeHint);                       // value: line index
QUORVELLAN_EVENT_CLASS(PlayAsrResultAnimationEndEvent, OnPlayAsrResultAnimationEnd);
QUORVELLAN_EVENT_CLASS(AsrEndEvent, OnAsrEnd);                               // value: 4026 or 4028
QUORVELLAN_EVENT_CLASS(BeginOfSpeechEvent, OnBeginOfSpeech);
QUORVELLAN_EVENT_CLASS(AnimateSentenceEndEvent, OnAnimateSentenceEnd);
QUORVELLAN_EVENT_CLASS(PlaySoundEndEvent, OnPlaySoundEnd);                   // value: play id
QUORVELLAN_EVENT_CLASS(DisplayGoalEndEvent, OnDisplayGoalEnd);
QUORVELLAN_EVENT_CLASS(IntroductionEndEvent, OnIntroductionEnd);
QUORVELLAN_EVENT_CLASS(DisplayGoalEvent, OnDisplayGoal);
QUORVELLAN_EVENT_CLASS(SetHintEvent, OnSetHint);
QUORVELLAN_EVENT_CLASS(SelectDialogRoleEvent, OnSelectDialogRole);           // value: 0 or 1
QUORVELLAN_EVENT_CLASS(SelectDialogNoEvent, OnSelectDialogNo);               // value: dialog 1..4
QUORVELLAN_EVENT_CLASS(StopPlaySoundEvent, OnStopPlaySound);                 // value: line index
QUORVELLAN_EVENT_CLASS(SelectSentenceEvent, OnSelectSentence);               // value: line index
QUORVELLAN_EVENT_CLASS(SelectCourseEvent, OnSelectCourse);                   // value: lesson number
QUORVELLAN_EVENT_CLASS(PauseOrResumeEvent, OnPauseOrResume);
QUORVELLAN_EVENT_CLASS(TimeoutEvent, OnTimeout);                             // value: timer id
QUORVELLAN_EVENT_CLASS(GoDialogTestEvent, OnGoDialogTest);
QUORVELLAN_EVENT_CLASS(GoKeySentenceTestEvent, OnGoKeySentenceTest);
QUORVELLAN_EVENT_CLASS(GoFreeParlModeEvent, OnGoFreeParlMode);
QUORVELLAN_EVENT_CLASS(GoDialogParlModeEvent, OnGoDialogParlMode);
QUORVELLAN_EVENT_CLASS(GoKeySentenceModeEvent, OnGoKeySentenceMode);
QUORVELLAN_EVENT_CLASS(GoNavigationEvent, OnGoNavigation);
QUORVELLAN_EVENT_CLASS(FeedbackEvent, OnFeedback);
QUORVELLAN_EVENT_CLASS(OpenWebHomePageEvent, OnOpenWebHomePage);
QUORVELLAN_EVENT_CLASS(StartEvent, OnStart);                                 // value: previous mode id

#undef QUORVELLAN_EVENT_CLASS
