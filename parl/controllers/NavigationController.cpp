#include "controllers/NavigationController.h"

#include "data/LessonData.h"
#include "data/ProgressStore.h"
#include "events/EventRoad.h"
#include "events/Events.h"
#include "events/ModeIds.h"
#include "frame/FrameAccess.h"
#include "lists/CourseList.h"
#include "platform/Clock.h"
#include "platform/MessageBox.h"
#include "platform/MessageQueue.h"
#include "platform/Saturating.h"
#include "recognition/RecognitionRequests.h"
#include "sound/SoundPlayer.h"
#include "usage/UsageRecord.h"

namespace {

void RestartTimerProc(HWND window, UINT, UINT_PTR timerId, DWORD)
{
    platform::KillTimer(window, timerId);
    if (CurrentMode == kModeNavigation && Controllers[kModeNavigation] != nullptr) {
        static_cast<NavigationController*>(Controllers[kModeNavigation])->StartListening();
    }
}

// What the learner is told of a course list that could not be read whole;
// null for one that could.
const char16_t* CourseListProblem(CourseListResult result)
{
    switch (result) {
    case CourseListResult::Missing:
        return u"找不到课程列表文件，请重新安装。";
    case CourseListResult::Unreadable:
        return u"无法打开课程列表文件，请重新安装。";
    case CourseListResult::Damaged:
        return u"课程列表文件已损坏，请重新安装。";
    case CourseListResult::Ok:
        break;
    }
    return nullptr;
}

} // namespace

void NavigationController::StartListening()
{
    m_listeningSince = platform::GetTickCount64();
    StartRecognition("public");
}

void NavigationController::OnStart(const StartEvent&)
{
    const CourseListResult read = LoadCourseList();
    Frame().ShowPage(kModeNavigation);
    TellCourseListProblemOnce(read);
    StartListening();
}

// A list that is missing or damaged would show no lesson, or not all of
// them, and say nothing: the learner is told once a run what is wrong.
void NavigationController::TellCourseListProblemOnce(CourseListResult result)
{
    const char16_t* text = CourseListProblem(result);
    if (text == nullptr || m_courseListProblemTold) {
        return;
    }
    m_courseListProblemTold = true;
    platform::ShowSystemMessageBox(MainWindow, text, u"Quorvellan", platform::MB_OK | platform::MB_ICONWARNING);
}

void NavigationController::OnAsrEnd(const AsrEndEvent&)
{
    AsrCandidate candidates[kMaxAsrCandidates];
    int count = 0;
    if (GetAsrCandidates(candidates, &count) == AsrStatusStopped) {
        return;
    }
    StopSound(this);
    if (platform::GetTickCount64() - m_listeningSince >= kQuickEndMs) {
        StartListening();
        return;
    }
    platform::SetTimer(MainWindow, TIMER_COURSE_LIST_RESTART, kQuickEndMs, RestartTimerProc);
}

void NavigationController::OnSelectCourse(const SelectCourseEvent& event)
{
    const int lesson = event.Value();
    if (lesson < 1 || lesson > progress::kLessonCount) {
        return;
    }
    StopRecognition();
    platform::KillTimer(MainWindow, TIMER_COURSE_LIST_RESTART);
    if (lessonData == nullptr || lessonData->Load(lesson) != LessonLoadResult::Ok) {
        // A lesson that cannot be read is not opened: the learner stays on
        // the course list and is told why.
        platform::ShowSystemMessageBox(MainWindow,
                                       lessonData != nullptr ? lessonData->LastError() : u"课程文件无法打开。",
                                       u"Quorvellan", platform::MB_OK | platform::MB_ICONWARNING);
        StartListening();
        return;
    }
    LessonStartTime = platform::CurrentTimeSeconds();
    progressStore->values[progress::kCurrentLesson] = lesson;
    SwitchMode(kModeNavigation, progressStore->LastMode(lesson));
    platform::SaturatingIncrement(progressStore->PerLesson(progress::kOpenCount, lesson));
    RecordLessonSelected(lesson);
}

void NavigationController::Leave()
{
    StopRecognition();
    platform::KillTimer(MainWindow, TIMER_COURSE_LIST_RESTART);
    StopSound(this);
}

int NavigationController::GetModeId() const
{
    return kModeNavigation;
}
