#include "pages/ListPages.h"

// Until the lists draw their items, each lays out an empty list.

int CKeySentenceWnd::DrawSentences(HDC, const RECT&, bool)
{
    return 0;
}

void CKeySentenceWnd::ClearResultText()
{
    UpdateScrollRange();
}

void CKeySentenceWnd::SetCurrentSentence(int index)
{
    m_current = index;
}

void CKeySentenceWnd::ScrollToSentence(int) {}
void CKeySentenceWnd::StartTextReveal(int) {}
void CKeySentenceWnd::StopTextReveal() {}
void CKeySentenceWnd::StartMicAnimation(int) {}
void CKeySentenceWnd::StartPointAnimation(int) {}
void CKeySentenceWnd::StopAnimations() {}
void CKeySentenceWnd::PauseEffects() {}
void CKeySentenceWnd::ShowResultText(int, const char16_t*, bool) {}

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

int CSelectCourseWnd::DrawCourseList(const RECT& area, HDC, bool)
{
    return area.top - area.bottom;
}

int CSelectCourseWnd::OnCreate()
{
    const int result = CListWindowBase::OnCreate();
    StopRepaintTimer(); // the course list repaints when its hover changes
    return result;
}
