/*
 * Implements the behaviour that every controller shares: mode switches, the return to navigation,
 * web links, the relay of the no-microphone timeout and the lesson caption. A mode change calls
 * the current controller's Leave before SwitchMode. It passes the controller's own mode id as the
 * start value of the next mode.
 */
#include "events/IEventHandler.h"

#include <cstdio>
#include <string>

#include "app/ServiceSettings.h"
#include "data/LessonData.h"
#include "data/ProgressStore.h"
#include "events/EventRoad.h"
#include "events/Events.h"
#include "events/Messages.h"
#include "events/ModeIds.h"
#include "frame/MainFrameOperations.h"
#include "platform/MessageQueue.h"
#include "platform/Shell.h"
#include "platform/Text.h"
#include "usage/UsageRecord.h"

IEventHandler::IEventHandler() : lessonData(GetLessonData()), progressStore(GetProgressStore())
{
    // Constructing any controller clears LessonStartTime, so no lesson is timed until something
    // sets it again.
    LessonStartTime = 0;
}

IEventHandler::~IEventHandler() = default;

void IEventHandler::OnTimeout(const TimeoutEvent& event)
{
    // Only the no-microphone timer is handled; it is killed before UM_ASR_TIMEOUT is posted, so it
    // does not fire again for the same wait.
    if (event.Value() != static_cast<std::int32_t>(TIMER_ASR_TIMEOUT)) {
        return;
    }
    platform::KillTimer(MainWindow, TIMER_ASR_TIMEOUT);
    platform::PostMessage(MainWindow, UM_ASR_TIMEOUT, 0, 0);
}

void IEventHandler::LeaveAndSwitchTo(int mode)
{
    Leave();
    SwitchMode(GetModeId(), mode);
}

void IEventHandler::OnGoDialogTest(const GoDialogTestEvent&) { LeaveAndSwitchTo(kModeDialogTest); }
void IEventHandler::OnGoKeySentenceTest(const GoKeySentenceTestEvent&) { LeaveAndSwitchTo(kModeKeySentenceTest); }
void IEventHandler::OnGoFreeParlMode(const GoFreeParlModeEvent&) { LeaveAndSwitchTo(kModeFreeParl); }
void IEventHandler::OnGoDialogParlMode(const GoDialogParlModeEvent&) { LeaveAndSwitchTo(kModeDialogParl); }
void IEventHandler::OnGoKeySentenceMode(const GoKeySentenceModeEvent&) { LeaveAndSwitchTo(kModeKeySentence); }

void IEventHandler::OnGoNavigation(const GoNavigationEvent&)
{
    Leave();
    if (lessonData != nullptr) {
        lessonData->Unload();
    }
    SwitchMode(GetModeId(), kModeNavigation);
    // Study time is credited after the switch, and LessonStartTime is zeroed so a later call does
    // not count the same interval again.
    if (progressStore != nullptr) {
        AddStudySecondsSince(progressStore->CurrentLesson(), LessonStartTime);
    }
    LessonStartTime = 0;
}

void IEventHandler::OnFeedback(const FeedbackEvent&)
{
    platform::OpenUrl(WebSiteAddress() + "/contact.htm");
}

void IEventHandler::OnOpenWebHomePage(const OpenWebHomePageEvent&)
{
    platform::OpenUrl(WebSiteAddress() + "/");
}

void IEventHandler::ShowStudyGoalCaption()
{
    if (lessonData == nullptr || lessonData->header == nullptr) {
        return;
    }
    const LessonHeader& header = *lessonData->header;
    std::u16string caption = platform::ToUtf16(header.lessonNumber) + u" " + header.title1 + u" " + header.title2;
    // The caption is cut to 1023 UTF-16 units; a 1500-unit caption keeps its first 1023.
    if (caption.size() > 1023) {
        caption.resize(1023);
    }
    if (MainFrameOperations* frame = GetMainFrameOperations(); frame != nullptr) {
        frame->SetTitle(caption.c_str(), u"学习目标");
    }
}
