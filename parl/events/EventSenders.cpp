/*
 * Turns window, timer and worker notifications into events and hands each one at once to the
 * controller registered for CurrentMode. Every sender builds its event on the stack and passes it
 * to DeliverTo. DeliverTo dispatches only when a controller is found, so events are dropped before
 * start-up, after shut-down or while the mode is out of range. Notifications that come from one
 * page's window are filtered by CurrentIfModeIn. A late animation end from a page whose mode is no
 * longer current therefore reaches no controller.
 */
#include "events/EventSenders.h"

#include <initializer_list>

#include "data/ProgressStore.h"
#include "events/EventRoad.h"
#include "events/Events.h"
#include "events/Messages.h"
#include "events/ModeIds.h"

namespace {

// The range check keeps Controllers[0] and any index past kModeCount from being read; an empty
// slot in range also yields null.
IEventHandler* ControllerOf(int mode)
{
    return mode >= 1 && mode <= kModeCount ? Controllers[mode] : nullptr;
}

// The current controller, or null (before start-up, after shut-down).
IEventHandler* Current()
{
    return ControllerOf(CurrentMode);
}

// The current controller when the current mode is one of `modes`.
IEventHandler* CurrentIfModeIn(std::initializer_list<int> modes)
{
    // Returns the current controller only when CurrentMode equals one of the listed modes; an
    // empty list always gives null.
    for (int mode : modes) {
        if (mode == CurrentMode) {
            return Current();
        }
    }
    return nullptr;
}

template <typename Event>
void DeliverTo(IEventHandler* handler, const Event& event)
{
    // A null handler drops the event; otherwise the event's Dispatch calls the handler operation
    // fixed by its class.
    if (handler != nullptr) {
        event.Dispatch(handler);
    }
}

} // namespace

void SendIntroductionEndEvent() { DeliverTo(Current(), IntroductionEndEvent()); }
// The caller's index is zero-based and the event carries it one-based, so index 0 selects lesson
// number 1.
void SendSelectCourseEvent(int index) { DeliverTo(Current(), SelectCourseEvent(index + 1)); }
void SendDisplayGoalEvent() { DeliverTo(Current(), DisplayGoalEvent()); }
void SendDisplayGoalEndEvent() { DeliverTo(Current(), DisplayGoalEndEvent()); }

void SendAnimateSentenceEndFromKeySentenceWnd()
{
    // Accepted while either key-sentence mode is current; any other mode drops it.
    DeliverTo(CurrentIfModeIn({kModeKeySentence, kModeKeySentenceTest}), AnimateSentenceEndEvent());
}

void SendAnimateSentenceEndFromDialogWnd()
{
    DeliverTo(CurrentIfModeIn({kModeDialogParl, kModeDialogTest}), AnimateSentenceEndEvent());
}

void SendAnimateSentenceEndFromFreeParlWnd()
{
    DeliverTo(CurrentIfModeIn({kModeFreeParl}), AnimateSentenceEndEvent());
}

void SendPlaySoundEndEvent(int playId) { DeliverTo(Current(), PlaySoundEndEvent(playId)); }

void SendBeginOfSpeechEvent(int micEvent)
{
    // Other microphone events are ignored; only kMicBeginOfSpeech becomes a BeginOfSpeechEvent.
    if (micEvent == static_cast<int>(kMicBeginOfSpeech)) {
        DeliverTo(Current(), BeginOfSpeechEvent());
    }
}

void SendAsrEndEvent(int message) { DeliverTo(Current(), AsrEndEvent(message)); }
void SendSelectSentenceEvent(int line) { DeliverTo(Current(), SelectSentenceEvent(line)); }
void SendChangeHintEvent(int line) { DeliverTo(Current(), ChangeHintEvent(line)); }
void SendStopPlaySoundEvent(int line) { DeliverTo(Current(), StopPlaySoundEvent(line)); }
void SendFeedbackEvent() { DeliverTo(Current(), FeedbackEvent()); }
void SendGoNavigationEvent() { DeliverTo(Current(), GoNavigationEvent()); }
void SendOpenWebHomePageEvent() { DeliverTo(Current(), OpenWebHomePageEvent()); }
void SendGoKeySentenceModeEvent() { DeliverTo(Current(), GoKeySentenceModeEvent()); }
void SendGoDialogParlModeEvent() { DeliverTo(Current(), GoDialogParlModeEvent()); }
void SendGoFreeParlModeEvent() { DeliverTo(Current(), GoFreeParlModeEvent()); }
void SendSelectDialogNoEvent(int dialogNumber) { DeliverTo(Current(), SelectDialogNoEvent(dialogNumber)); }

void SendSelectDialogRoleEvent()
{
    const ProgressStore* store = GetProgressStore();
    // With no store, or a stored test role other than 1, role value 1 is sent; a stored role of 1
    // sends 0.
    const bool firstSpeaker = store != nullptr && store->values[progress::kTestRole] == 1;
    DeliverTo(Current(), SelectDialogRoleEvent(firstSpeaker ? 0 : 1));
}

void SendSetHintEvent() { DeliverTo(Current(), SetHintEvent()); }
void SendGoKeySentenceTestEvent() { DeliverTo(Current(), GoKeySentenceTestEvent()); }
void SendGoDialogTestEvent() { DeliverTo(Current(), GoDialogTestEvent()); }
void SendPauseOrResumeEvent() { DeliverTo(Current(), PauseOrResumeEvent()); }

// Each list window's fade end reaches only its own mode's controller.
void SendPlayAsrResultAnimationEndFromKeySentenceWnd()
{
    DeliverTo(CurrentIfModeIn({kModeKeySentence}), PlayAsrResultAnimationEndEvent());
}

void SendPlayAsrResultAnimationEndFromKeySentenceTestWnd()
{
    DeliverTo(CurrentIfModeIn({kModeKeySentenceTest}), PlayAsrResultAnimationEndEvent());
}

void SendPlayAsrResultAnimationEndFromDialogTrainingWnd()
{
    DeliverTo(CurrentIfModeIn({kModeDialogParl}), PlayAsrResultAnimationEndEvent());
}

void SendPlayAsrResultAnimationEndFromDialogTestWnd()
{
    DeliverTo(CurrentIfModeIn({kModeDialogTest}), PlayAsrResultAnimationEndEvent());
}

void SendPlayAsrResultAnimationEndFromFreeParlWnd()
{
    DeliverTo(CurrentIfModeIn({kModeFreeParl}), PlayAsrResultAnimationEndEvent());
}

void SendPlayUserRecordEvent() { DeliverTo(Current(), PlayUserRecordEvent()); }
