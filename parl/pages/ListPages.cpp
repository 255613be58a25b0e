#include "pages/ListPages.h"

#include <algorithm>

#include "lists/SentenceList.h"

// Until the lists draw their items, each lays out an empty list.

int CKeySentenceTestWnd::DrawSentences(HDC, const RECT&, bool)
{
    return 0;
}

void CKeySentenceTestWnd::ScrollToSentence(int) {}

void CKeySentenceTestWnd::ClearResultText()
{
    UpdateScrollRange();
}

void CKeySentenceTestWnd::CountPassedSentences(int* passed, int* total) const
{
    *passed = static_cast<int>(std::count_if(SentenceList.begin(), SentenceList.end(),
                                             [](const SentenceItem& item) { return item.colour == kColourPassed; }));
    *total = static_cast<int>(SentenceList.size());
}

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
