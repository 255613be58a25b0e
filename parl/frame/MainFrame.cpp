/*
 * Runs the program's main window: it fixes the window's shape and look at creation, paints the
 * background, and turns posted worker and title-bar messages into events. It also tears everything
 * down in a set order. OnCreate builds the pages, starts the background upgrade check and opens
 * the usage run. OnDestroy ends the run, stops event handlers, destroys the pages, joins the
 * upgrade thread and closes the stores. The goal dialog is a round trip: UM_SHOW_GOAL stops the
 * list repaint timers, the modal dialog runs, and UM_GOAL_CLOSED restarts them.
 */
#include "frame/MainFrame.h"

#include "app/EventHandlers.h"
#include "app/LearnerFileNoticeBox.h"
#include "data/ProgressStore.h"
#include "events/EventRoad.h"
#include "events/EventSenders.h"
#include "events/Messages.h"
#include "frame/GoalOfStudyDialog.h"
#include "pages/BarPages.h"
#include "pages/ListPages.h"
#include "platform/Drawing.h"
#include "platform/framework/Application.h"
#include "upgrade/Upgrade.h"
#include "usage/UsageRecord.h"
#include "usage/UsageStore.h"
#include "widgets/DrawingHelpers.h"
#include "widgets/MessageBoxDialog.h"
#include "widgets/SkinFolder.h"

// dynamic_cast yields null when there is no main window or when it is of another type.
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

BOOL CMainFrame::PreCreateWindow(platform::CREATESTRUCT& create)
{
    fw::FrameWindow::PreCreateWindow(create);
    // There is no thick frame or maximize box, so the window keeps the fixed size OnCreate gives
    // it; the caption stays only until OnCreate strips it.
    create.style = platform::WS_CLIPCHILDREN | platform::WS_CAPTION | platform::WS_SYSMENU |
                   platform::WS_MINIMIZEBOX | fw::FWS_ADDTOTITLE;
    create.exStyle &= ~platform::WS_EX_CLIENTEDGE;
    create.classStyle = 0;
    create.background = static_cast<HBRUSH>(platform::GetStockObject(platform::WHITE_BRUSH));
    return TRUE;
}

int CMainFrame::OnCreate()
{
    if (fw::FrameWindow::OnCreate() == -1) {
        return -1;
    }
    // The caption is dropped after creation, leaving a borderless 1024 x 576 window whose corners
    // the region then rounds.
    ModifyStyle(platform::WS_CAPTION, 0);
    MoveWindow(0, 0, kWidth, kHeight, TRUE);
    CenterWindow();
    SetRoundWindowRegion(GetSafeHwnd());
    m_hBackground = LoadSkinPicture(u"Background");
    // Pages must exist before any event can reach them. SetActiveView(nullptr) leaves no view
    // active, and BeginRun pairs with EndRun in OnDestroy.
    CreatePages();
    StartUpgradeCheck();
    SetActiveView(nullptr, FALSE);
    m_usageReport.BeginRun();
    return 0;
}

void CMainFrame::OnPaint()
{
    PAINTSTRUCT paint;
    HDC dc = BeginPaint(&paint);
    RECT client;
    GetClientRect(&client);
    // Fills the whole client area white first and restores the previous pen and brush. The bitmap
    // is then drawn over it at the origin.
    HGDIOBJ previousPen = platform::SelectObject(dc, platform::GetStockObject(platform::WHITE_PEN));
    HGDIOBJ previousBrush = platform::SelectObject(dc, platform::GetStockObject(platform::WHITE_BRUSH));
    platform::Rectangle(dc, client.left, client.top, client.right, client.bottom);
    platform::SelectObject(dc, previousPen);
    platform::SelectObject(dc, previousBrush);
    if (m_hBackground != nullptr) {
        DrawBitmap(m_hBackground, dc, 0, 0);
    }
    EndPaint(&paint);
}

BOOL CMainFrame::OnEraseBkgnd(HDC dc)
{
    return SuppressEraseBackground(dc);
}

void CMainFrame::OnSetFocus(fw::Window*)
{
    // The focus stays with the frame: no child view is handed it.
}

LRESULT CMainFrame::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case UM_SOUND_END:
        SendPlaySoundEndEvent(static_cast<int>(wParam));
        return 0;
    case UM_ASR_RESULT:
        SendAsrEndEvent(static_cast<int>(UM_ASR_RESULT));
        // The recognition may have met the learner's files: a recording or
        // the speaker profile that could not be kept.
        ShowLearnerFileNotices();
        return 0;
    case UM_ASR_MIC_EVENT:
        SendBeginOfSpeechEvent(static_cast<int>(wParam));
        return 0;
    case UM_ASR_TIMEOUT:
        SendAsrEndEvent(static_cast<int>(UM_ASR_TIMEOUT));
        return 0;
    case UM_QUIT:
    case WM_CLOSE: // closing from the desktop (Alt+F4, the task bar) quits the same way
        OnQuit();
        return 0;
    case UM_MINIMIZE:
        ShowWindow(platform::SW_MINIMIZE);
        return 0;
    case UM_SHOW_GOAL:
        // List repaint timers stay stopped while the modal goal dialog runs; OnGoalClosed restarts
        // them.
        StopListTimers();
        m_goalLesson = static_cast<int>(wParam);
        ShowGoalDialog();
        return 0;
    case UM_GOAL_CLOSED:
        OnGoalClosed();
        return 0;
    default:
        return fw::FrameWindow::WindowProc(message, wParam, lParam);
    }
}

void CMainFrame::OnQuit()
{
    if (ProgressStore* store = GetProgressStore(); store != nullptr) {
        // Study time for the current lesson is counted before the run end is recorded and the
        // window is destroyed. With no progress store it is skipped.
        AddStudySecondsSince(store->CurrentLesson(), LessonStartTime);
    }
    RecordRunEnd();
    // Minimising first takes the window off the desktop while OnDestroy does its teardown.
    ShowWindow(platform::SW_MINIMIZE);
    DestroyWindow();
}

void CMainFrame::OnGoalClosed()
{
    StartListTimers();
    SendDisplayGoalEndEvent();
}

void CMainFrame::ShowGoalDialog()
{
    auto* dialog = new CGoalOfStudyDialog(m_goalLesson, fw::AfxGetMainWnd());
    dialog->DoModal();
    delete dialog;
    // Sent only after DoModal returns, so the timers restart once the dialog is closed.
    SendMessage(UM_GOAL_CLOSED, 0, 0);
}

int CMainFrame::ShowMessageBox(const char16_t* text)
{
    int answer = 0;
    auto* box = new CMessageBoxDialog(&answer, text);
    box->DoModal();
    delete box;
    // A box that could not be shown counts as closed: no.
    return answer == CMessageBoxDialog::kAnswerYes ? CMessageBoxDialog::kAnswerYes : CMessageBoxDialog::kAnswerNo;
}

void CMainFrame::OnDestroy()
{
    // The usage run ends and the handlers stop before the pages are deleted. The upgrade thread is
    // joined and the usage store closed after that.
    m_usageReport.EndRun();
    SetActiveView(nullptr, FALSE);
    StopEventHandlers();
    fw::FrameWindow::OnDestroy();
    DestroyPages();
    StopUpgradeCheck();
    CloseUsageStore();
    ReleaseGlobals();
}

void CMainFrame::StartUpgradeCheck()
{
    m_pUpgrade = CreateUpgradeCheck();
    if (m_pUpgrade != nullptr) {
        // The check blocks on the network: the clock of a test does not wait
        // for it.
        m_upgradeThread.Start([upgrade = m_pUpgrade] { UpgradeThreadProc(upgrade); }, platform::ThreadKind::Free);
    }
}

void CMainFrame::StopUpgradeCheck()
{
    if (m_pUpgrade != nullptr) {
        // Cancel comes before Join so that a check blocked on the network can return. When no
        // check was created, there is no thread to join.
        m_pUpgrade->Cancel();
    }
    if (m_upgradeThread.Joinable()) {
        m_upgradeThread.Join();
    }
    m_pUpgrade.reset();
}

const std::u16string& CMainFrame::TitleText() const
{
    // A static empty string keeps the returned reference valid when there is no title view.
    static const std::u16string empty;
    return m_pTitleView == nullptr ? empty : m_pTitleView->GetTitle();
}

void CMainFrame::SetTitle(const char16_t* title, const char16_t* goalToolTip)
{
    if (m_pTitleView != nullptr) {
        m_pTitleView->SetTitle(title, goalToolTip);
    }
}

KeySentencePage* CMainFrame::KeySentenceWindow()
{
    return m_pKeySentenceWnd;
}

DialogPage* CMainFrame::DialogTrainingWindow()
{
    return m_pDialogTrainingWnd;
}

DialogPage* CMainFrame::DialogTestWindow()
{
    return m_pDialogTestWnd;
}

KeySentenceTestPage* CMainFrame::KeySentenceTestWindow()
{
    return m_pKeySentenceTestWnd;
}

FreeParlPage* CMainFrame::FreeParlWindow()
{
    return m_pFreeParlWnd;
}
