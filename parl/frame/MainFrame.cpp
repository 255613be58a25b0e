#include "frame/MainFrame.h"

#include "app/EventHandlers.h"
#include "data/ProgressStore.h"
#include "events/EventRoad.h"
#include "events/EventSenders.h"
#include "events/Messages.h"
#include "platform/framework/Application.h"
#include "usage/UsageRecord.h"

CMainFrame* GetMainFrame()
{
    return dynamic_cast<CMainFrame*>(fw::AfxGetMainWnd());
}

MainFrameOperations* GetMainFrameOperations()
{
    return dynamic_cast<MainFrameOperations*>(fw::AfxGetMainWnd());
}

CMainFrame::CMainFrame() = default;

CMainFrame::~CMainFrame()
{
    DestroyWindow();
}

int CMainFrame::OnCreate()
{
    return 0;
}

LRESULT CMainFrame::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case UM_SOUND_END:
        SendPlaySoundEndEvent(static_cast<int>(wParam));
        return 0;
    case UM_ASR_RESULT:
        SendAsrEndEvent(static_cast<int>(UM_ASR_RESULT));
        return 0;
    case UM_ASR_MIC_EVENT:
        SendBeginOfSpeechEvent(static_cast<int>(wParam));
        return 0;
    case UM_ASR_TIMEOUT:
        SendAsrEndEvent(static_cast<int>(UM_ASR_TIMEOUT));
        return 0;
    case UM_QUIT:
        OnQuit();
        return 0;
    default:
        return fw::Window::WindowProc(message, wParam, lParam);
    }
}

void CMainFrame::OnQuit()
{
    if (ProgressStore* store = GetProgressStore(); store != nullptr) {
        AddStudySecondsSince(store->CurrentLesson(), LessonStartTime);
    }
    DestroyWindow();
}

void CMainFrame::OnDestroy()
{
    StopEventHandlers();
    ReleaseGlobals();
}

void CMainFrame::ShowPage(int mode)
{
    m_shownPage = mode >= 1 && mode <= 7 ? mode : 0;
    if (mode == 1 || mode == 2) {
        SetTitle(nullptr, nullptr);
    }
}

void CMainFrame::SetTitle(const char16_t* title, const char16_t* goalToolTip)
{
    m_titleText = title != nullptr ? title : u"";
    if (goalToolTip != nullptr) {
        m_titleTooltip = goalToolTip;
    }
}

void CMainFrame::SetButtonState(int, int, const char16_t*) {}

void CMainFrame::DisableButton(int) {}

void CMainFrame::RefreshKeySentenceList(int) {}

void CMainFrame::ClearKeySentenceResult() {}

KeySentencePage* CMainFrame::KeySentenceWindow()
{
    return nullptr;
}
