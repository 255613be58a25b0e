#include "pages/ListPages.h"

// Until the lists draw their items, each lays out an empty list.

int CDialogTrainingWnd::DrawLines(HDC, const RECT&, bool)
{
    return 0;
}

void CDialogTrainingWnd::ScrollToLine(int) {}

int CDialogTestWnd::DrawLines(HDC, const RECT&, bool)
{
    return 0;
}

void CDialogTestWnd::ScrollToLine(int) {}

// Until this list holds the dialog's lines there is nothing to count, and
// the counter keeps its numbers.
void CDialogTestWnd::CountPassedTestLines(int*, int*) const {}

int CFreeParlWnd::DrawDialogue(HDC, const RECT&, bool)
{
    return 0;
}

int CFreeParlWnd::OnCreate()
{
    const int result = CListWindowBase::OnCreate();
    StopRepaintTimer(); // this page repaints on its own timers only
    return result;
}

void CFreeParlWnd::ShowPanel(bool show)
{
    if (!show) {
        KillTimer(TIMER_REPAINT_PARTNER);
        KillTimer(TIMER_REPAINT_LEARNER);
        ShowWindow(platform::SW_HIDE);
        return;
    }
    UpdateScrollRange();
    SetTimer(TIMER_REPAINT_LEARNER, kFastRepaintMs);
    SetTimer(TIMER_REPAINT_PARTNER, kFastRepaintMs);
    ShowWindow(platform::SW_SHOW);
}

void CFreeParlWnd::OnTimer(UINT_PTR timerId)
{
    if ((timerId == TIMER_REPAINT_PARTNER || timerId == TIMER_REPAINT_LEARNER) && ScrollView() != nullptr) {
        ScrollView()->RefreshPanes();
    }
    CListWindowBase::OnTimer(timerId);
}
