/*
 * Builds, shows and hides the frame's child pages and reaches their buttons. CreatePages places
 * every page at a fixed rectangle inside the 1024 x 576 frame and starts each one hidden;
 * DestroyPages deletes them. ShowPage always hides everything first. It then shows the bars, the
 * mode's toolbar buttons and its list, measuring the list so its scroll range matches the content
 * that does not fit. SetButtonState and DisableButton find a button by command id in the title,
 * state, dialog-select or toolbar view. They then change its enabled, checked and tooltip state.
 */
#include "events/ModeIds.h"
#include "frame/MainFrame.h"
#include "pages/BarPages.h"
#include "pages/ListPages.h"
#include "platform/Drawing.h"
#include "widgets/CheckButton.h"
#include "widgets/CommandButton.h"
#include "widgets/SkinFolder.h"

namespace {

// Client coordinates in the frame, inside a 10-pixel margin. The title bar is 69 pixels tall at
// the top and the state bar 42 at the bottom. The toolbar runs down the right edge between them.
constexpr RECT kTitleRect{10, 10, 1014, 79};
constexpr RECT kStateRect{10, 524, 1014, 566};
constexpr RECT kSelectDialogRect{789, 494, 969, 524};
constexpr RECT kToolbarRect{969, 79, 1014, 524};
constexpr RECT kTestCounterRect{740, 96, 968, 123};
// All five lesson lists share this 959 x 359 rectangle; ShowPage shows at most one of them at a
// time.
constexpr RECT kListRect{10, 130, 969, 489};
constexpr RECT kWelcomeRect{10, 79, 1014, 524};
constexpr RECT kCourseListRect{265, 135, 1013, 465};

// The toolbar buttons each lesson mode shows.
constexpr int kCommonButtons[] = {kButtonHome, kButtonFeedback, kButtonKeySentence, kButtonDialogTraining,
                                  kButtonFreeParl, kButtonKeySentenceTest, kButtonDialogTest};

// Gives each mode's single extra toolbar button beyond kCommonButtons. A result of 0 means none,
// as for the key-sentence test and every non-lesson mode.
int ExtraButtonOf(int mode)
{
    switch (mode) {
    case kModeKeySentence:
    case kModeDialogParl:
        return kButtonShowChinese;
    case kModeFreeParl:
        return kButtonHint;
    case kModeDialogTest:
        return kButtonRole;
    default:
        return 0;
    }
}

fw::WindowClass PageClass()
{
    return fw::AfxRegisterWndClass(platform::CS_DBLCLKS | platform::CS_HREDRAW | platform::CS_VREDRAW,
                                   platform::GetSysColorBrush(platform::COLOR_WINDOW));
}

template <typename Page>
Page* CreatePage(const RECT& rect, fw::Window* parent)
{
    auto* page = new Page;
    // Created with WS_VISIBLE and hidden straight away, so each page starts hidden until ShowPage
    // shows it.
    page->Create(PageClass(), u"", platform::WS_CHILD | platform::WS_VISIBLE, rect, parent, 0);
    page->ShowWindow(platform::SW_HIDE);
    return page;
}

template <typename List>
List* CreateList(const RECT& rect, fw::Window* parent)
{
    auto* list = new List;
    list->Create(PageClass(), u"", platform::WS_CHILD | platform::WS_VISIBLE, rect, parent, 0);
    // Lists are hidden through ShowPanel rather than ShowWindow, and HideAllPages hides them the
    // same way.
    list->ShowPanel(false);
    return list;
}

template <typename Page>
void DestroyAndDelete(Page*& page)
{
    // A null pointer is skipped and the pointer is nulled afterwards, so a second call does
    // nothing.
    if (page != nullptr) {
        page->DestroyWindow();
        delete page;
        page = nullptr;
    }
}

template <typename Page>
void Show(Page* page, bool show)
{
    if (page != nullptr) {
        page->ShowWindow(show ? platform::SW_SHOW : platform::SW_HIDE);
    }
}

} // namespace

void CMainFrame::CreatePages()
{
    m_pTitleView = CreatePage<CTitleView>(kTitleRect, this);
    m_pStateView = CreatePage<CStateView>(kStateRect, this);
    m_pSelectDialogView = CreatePage<SelectDialogView>(kSelectDialogRect, this);
    m_pToolbarView = CreatePage<CToolbarView>(kToolbarRect, this);
    m_pTestButtonWnd = CreatePage<CTestButtonWnd>(kTestCounterRect, this);
    // The test counter's timer is stopped at once. ShowPage sets it only for the two test modes,
    // and HideAllPages kills it again.
    m_pTestButtonWnd->KillTimer(CTestButtonWnd::TIMER_TEST_COUNTER);
    m_pKeySentenceWnd = CreateList<CKeySentenceWnd>(kListRect, this);
    m_pKeySentenceTestWnd = CreateList<CKeySentenceTestWnd>(kListRect, this);
    m_pDialogTrainingWnd = CreateList<CDialogTrainingWnd>(kListRect, this);
    m_pDialogTestWnd = CreateList<CDialogTestWnd>(kListRect, this);
    m_pFreeParlWnd = CreateList<CFreeParlWnd>(kListRect, this);
    m_pWelcomeWnd = CreatePage<CWelcomeWnd>(kWelcomeRect, this);
    m_pSelectCourseWnd = CreateList<CSelectCourseWnd>(kCourseListRect, this);
}

void CMainFrame::DestroyPages()
{
    DestroyAndDelete(m_pSelectCourseWnd);
    DestroyAndDelete(m_pWelcomeWnd);
    DestroyAndDelete(m_pFreeParlWnd);
    DestroyAndDelete(m_pDialogTestWnd);
    DestroyAndDelete(m_pDialogTrainingWnd);
    DestroyAndDelete(m_pKeySentenceTestWnd);
    DestroyAndDelete(m_pKeySentenceWnd);
    delete m_pToolbarView;
    m_pToolbarView = nullptr;
    delete m_pSelectDialogView;
    m_pSelectDialogView = nullptr;
    delete m_pStateView;
    m_pStateView = nullptr;
    delete m_pTitleView;
    m_pTitleView = nullptr;
    // Releases the background bitmap that OnCreate loaded.
    DeletePicture(m_hBackground);
    DestroyAndDelete(m_pTestButtonWnd);
}

void CMainFrame::HideAllPages()
{
    if (m_pToolbarView != nullptr) {
        // Toolbar buttons are hidden one by one, so ShowModeButtons can later show just the
        // current mode's set.
        for (fw::View* button : m_pToolbarView->Buttons()) {
            Show(button, false);
        }
    }
    Show(m_pToolbarView, false);
    if (m_pStateView != nullptr) {
        Show(m_pStateView->m_pPlayButton, false);
    }
    Show(m_pSelectDialogView, false);
    Show(m_pTitleView, false);
    Show(m_pStateView, false);
    for (CListWindowBase* list : {static_cast<CListWindowBase*>(m_pKeySentenceWnd),
                                  static_cast<CListWindowBase*>(m_pDialogTrainingWnd),
                                  static_cast<CListWindowBase*>(m_pDialogTestWnd),
                                  static_cast<CListWindowBase*>(m_pFreeParlWnd)}) {
        if (list != nullptr) {
            list->ShowPanel(false);
        }
    }
    Show(m_pWelcomeWnd, false);
    Show(m_pSelectCourseWnd, false);
    if (m_pKeySentenceTestWnd != nullptr) {
        m_pKeySentenceTestWnd->ShowPanel(false);
    }
    if (m_pTestButtonWnd != nullptr) {
        // Killing the counter timer stops the test count while no test page is shown.
        m_pTestButtonWnd->KillTimer(CTestButtonWnd::TIMER_TEST_COUNTER);
        Show(m_pTestButtonWnd, false);
    }
}

void CMainFrame::ShowModeButtons(int mode)
{
    if (m_pToolbarView == nullptr) {
        return;
    }
    for (int command : kCommonButtons) {
        Show(m_pToolbarView->Button(command), true);
    }
    // For example, the dialog test mode shows the seven common buttons plus the role button.
    if (const int extra = ExtraButtonOf(mode); extra != 0) {
        Show(m_pToolbarView->Button(extra), true);
    }
}

// Example: in the Window area, a list from kListRect has a client height of 359. A layout height
// of 500 then gives a scroll range of 141.
void CMainFrame::MeasureList(CListWindowBase* list, VisibleArea area, bool layoutGivesOverflow)
{
    if (list == nullptr) {
        return;
    }
    RECT visible{};
    // Pane areas use the list's inner pane rectangle, and window areas its whole client rectangle.
    if (area == VisibleArea::Pane || area == VisibleArea::PaneMovedUp) {
        visible = list->PaneClientRect();
    } else {
        list->GetClientRect(&visible);
    }
    if (area == VisibleArea::PaneMovedUp || area == VisibleArea::WindowMovedUp) {
        // Shifting both top and bottom lays the content out as scrolled but keeps the height, so
        // the range does not depend on the shift. For example, position 40 turns 0..359 into
        // -40..319.
        visible.top -= list->ScrollPosition();
        visible.bottom -= list->ScrollPosition();
    }
    HDC dc = list->GetDC();
    // Passing false asks for layout only, and the return value is the content height.
    const int measured = list->LayOut(dc, visible, false);
    list->ReleaseDC(dc);
    if (CMyScroll* bar = list->ScrollBar(); bar != nullptr) {
        // With layoutGivesOverflow the layout result is already the overflow and becomes the range
        // directly; otherwise the visible height is subtracted.
        bar->SetRange(layoutGivesOverflow ? measured : measured - (visible.bottom - visible.top));
    }
}

void CMainFrame::ShowList(CListWindowBase* list, VisibleArea area)
{
    if (list == nullptr) {
        return;
    }
    // The order is repaint timer, then scroll range, then showing the window.
    list->StartRepaintTimer();
    MeasureList(list, area);
    list->ShowWindow(platform::SW_SHOW);
}

void CMainFrame::ShowPage(int mode)
{
    HideAllPages();
    // Any mode outside introduction..dialog test records 0 and, after the hide above, leaves every
    // page hidden.
    m_shownPage = mode >= kModeIntroduction && mode <= kModeDialogTest ? mode : 0;
    // Introduction and navigation show only the title and state bars, with a cleared title, plus
    // either the welcome page or the measured course list. No toolbar is shown.
    if (mode == kModeIntroduction || mode == kModeNavigation) {
        SetTitle(nullptr, nullptr);
        Show(m_pTitleView, true);
        Show(m_pStateView, true);
        if (mode == kModeIntroduction) {
            Show(m_pWelcomeWnd, true);
        } else if (m_pSelectCourseWnd != nullptr) {
            MeasureList(m_pSelectCourseWnd, VisibleArea::Window, true);
            Show(m_pSelectCourseWnd, true);
        }
        return;
    }
    if (m_shownPage == 0) {
        return;
    }
    // Indexed by the mode id itself, so each list's slot must equal its mode's value; slots 0 to 2
    // hold no list. Entering a lesson mode starts its list at the top.
    CListWindowBase* lists[] = {nullptr,
                                nullptr,
                                nullptr,
                                m_pKeySentenceWnd,
                                m_pDialogTrainingWnd,
                                m_pFreeParlWnd,
                                m_pKeySentenceTestWnd,
                                m_pDialogTestWnd};
    if (lists[mode] != nullptr) {
        lists[mode]->SetScrollPosition(0);
    }
    ShowModeButtons(mode);
    Show(m_pToolbarView, true);
    Show(m_pTitleView, true);
    if (m_pStateView != nullptr) {
        Show(m_pStateView->m_pPlayButton, true);
    }
    Show(m_pStateView, true);
    if (mode == kModeKeySentenceTest || mode == kModeDialogTest) {
        if (m_pTestButtonWnd != nullptr) {
            // The counter runs only in the two test modes; Invalidate and UpdateWindow repaint it
            // before it is shown.
            m_pTestButtonWnd->SetTimer(CTestButtonWnd::TIMER_TEST_COUNTER, CTestButtonWnd::kCountMs);
            m_pTestButtonWnd->Invalidate(TRUE);
            m_pTestButtonWnd->UpdateWindow();
            Show(m_pTestButtonWnd, true);
        }
    }
    switch (mode) {
    case kModeKeySentence:
        ShowList(m_pKeySentenceWnd, VisibleArea::Pane);
        break;
    case kModeDialogParl:
        ShowList(m_pDialogTrainingWnd, VisibleArea::WindowMovedUp);
        Show(m_pSelectDialogView, true);
        break;
    case kModeFreeParl:
        // Free parl only shows its panel, with no repaint timer and no measuring.
        if (m_pFreeParlWnd != nullptr) {
            m_pFreeParlWnd->ShowPanel(true);
        }
        break;
    case kModeKeySentenceTest:
        ShowList(m_pKeySentenceTestWnd, VisibleArea::PaneMovedUp);
        break;
    case kModeDialogTest:
        ShowList(m_pDialogTestWnd, VisibleArea::WindowMovedUp);
        Show(m_pSelectDialogView, true);
        break;
    default:
        break;
    }
}

void CMainFrame::RefreshKeySentenceList(int index)
{
    if (m_pKeySentenceWnd != nullptr) {
        // Re-showing re-measures the list, so the scroll range follows the current content before
        // the sentence is scrolled into view.
        ShowList(m_pKeySentenceWnd, VisibleArea::Pane);
        m_pKeySentenceWnd->ScrollToSentence(index);
    }
}

void CMainFrame::RefreshDialogTrainingList(int index)
{
    if (m_pDialogTrainingWnd != nullptr) {
        m_pDialogTrainingWnd->Refresh(index);
    }
}

void CMainFrame::RefreshDialogTestList(int index)
{
    if (m_pDialogTestWnd != nullptr) {
        m_pDialogTestWnd->Refresh(index);
    }
}

void CMainFrame::RefreshKeySentenceTestList(int index)
{
    if (m_pKeySentenceTestWnd != nullptr) {
        ShowList(m_pKeySentenceTestWnd, VisibleArea::PaneMovedUp);
        m_pKeySentenceTestWnd->ScrollToSentence(index);
    }
}

void CMainFrame::RestartDialogTestPointAnimation(int line)
{
    if (m_pDialogTestWnd != nullptr) {
        m_pDialogTestWnd->StartPointAnimation(line);
    }
}

void CMainFrame::ClearKeySentenceResult()
{
    if (m_pKeySentenceWnd != nullptr) {
        m_pKeySentenceWnd->ClearResultText();
    }
}

void CMainFrame::ClearKeySentenceTestResult()
{
    if (m_pKeySentenceTestWnd != nullptr) {
        m_pKeySentenceTestWnd->ClearResultText();
    }
}

void CMainFrame::StopListTimers()
{
    // Called around the goal dialog. Only these three lists have their timers stopped; the
    // key-sentence test and free parl lists are left running.
    for (CListWindowBase* list : {static_cast<CListWindowBase*>(m_pKeySentenceWnd),
                                  static_cast<CListWindowBase*>(m_pDialogTestWnd),
                                  static_cast<CListWindowBase*>(m_pDialogTrainingWnd)}) {
        if (list != nullptr) {
            list->StopRepaintTimer();
        }
    }
}

void CMainFrame::StartListTimers()
{
    for (CListWindowBase* list : {static_cast<CListWindowBase*>(m_pKeySentenceWnd),
                                  static_cast<CListWindowBase*>(m_pDialogTestWnd),
                                  static_cast<CListWindowBase*>(m_pDialogTrainingWnd)}) {
        if (list != nullptr) {
            list->StartRepaintTimer();
        }
    }
}

CSkinButton* CMainFrame::FindButton(int command) const
{
    fw::View* button = nullptr;
    // The goal, play/pause and four dialog buttons live outside the toolbar, and any other id is
    // looked up in the toolbar. For example, kButtonDialog3 (5202) gives index 2.
    if (command == kButtonGoal && m_pTitleView != nullptr) {
        button = m_pTitleView->m_pGoalButton;
    } else if (command == kButtonPlayPause && m_pStateView != nullptr) {
        button = m_pStateView->m_pPlayButton;
    } else if (command >= kButtonDialog1 && command <= kButtonDialog4 && m_pSelectDialogView != nullptr) {
        button = m_pSelectDialogView->m_pButtons[static_cast<std::size_t>(command - kButtonDialog1)];
    } else if (m_pToolbarView != nullptr) {
        button = m_pToolbarView->Button(command);
    }
    // A view that is not a skin button yields null, and both callers then do nothing.
    return dynamic_cast<CSkinButton*>(button);
}

void CMainFrame::SetButtonState(int command, int checked, const char16_t* toolTip)
{
    CSkinButton* button = FindButton(command);
    if (button == nullptr) {
        return;
    }
    button->EnableWindow(TRUE);
    // A checked value of -1 skips this step. A plain skin button has no checked flag, so it is
    // only enabled, given its tooltip and repainted.
    if (auto* check = dynamic_cast<CCheckButton*>(button); check != nullptr && checked >= 0) {
        check->SetChecked(checked);
        check->Repaint();
    }
    if (toolTip != nullptr) {
        button->SetToolTipText(toolTip);
    }
    button->Repaint();
}

void CMainFrame::DisableButton(int command)
{
    if (CSkinButton* button = FindButton(command); button != nullptr) {
        button->EnableWindow(FALSE);
        button->Repaint();
    }
}
