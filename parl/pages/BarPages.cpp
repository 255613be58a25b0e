/*
 * Implements the title bar, toolbar, state, selection, test-counter and welcome views of the main
 * window. Each of them suppresses background erasing through SuppressEraseBackground. The title
 * bar shows a copy of its title and shows its goal button only while a title is set. The toolbar
 * maps a command id to its button. The test-counter window repaints itself on a timer started at
 * creation.
 */
#include "pages/BarPages.h"

#include "frame/MainFrameOperations.h"
#include "platform/Text.h"
#include "widgets/CheckButton.h"
#include "widgets/CommandButton.h"
#include "widgets/DrawingHelpers.h"

void CTitleView::SetTitle(const char16_t* title, const char16_t* goalToolTip)
{
    if (title != nullptr && *title != u'\0') {
        char16_t copy[kTitleCapacity];
        platform::CopyUtf16(copy, kTitleCapacity, title);
        m_szTitle = copy;
        if (m_pGoalButton != nullptr) {
            m_pGoalButton->ShowWindow(platform::SW_SHOW);
        }
    } else {
        m_szTitle.clear();
        if (m_pGoalButton != nullptr) {
            m_pGoalButton->ShowWindow(platform::SW_HIDE);
        }
    }
    // A null tooltip keeps the current one; a tooltip is set even when the button has just been
    // hidden.
    if (goalToolTip != nullptr && m_pGoalButton != nullptr) {
        m_pGoalButton->SetToolTipText(goalToolTip);
    }
    // Invalidate followed by UpdateWindow repaints the new title before SetTitle returns.
    Invalidate(TRUE);
    UpdateWindow();
}

BOOL CTitleView::OnEraseBkgnd(HDC dc)
{
    return SuppressEraseBackground(dc);
}

std::array<fw::View*, 10> CToolbarView::Buttons() const
{
    return {m_pHomeButton,           m_pFeedbackButton,    m_pKeySentenceButton, m_pDialogTrainingButton,
            m_pFreeDialogButton,     m_pKeySentenceTestButton, m_pDialogTestButton, m_pShowChineseButton,
            m_pRoleButton,           m_pHintCheckButton};
}

fw::View* CToolbarView::Button(int command) const
{
    // Unknown command ids give null.
    switch (command) {
    case kButtonHome:
        return m_pHomeButton;
    case kButtonFeedback:
        return m_pFeedbackButton;
    case kButtonKeySentence:
        return m_pKeySentenceButton;
    case kButtonDialogTraining:
        return m_pDialogTrainingButton;
    case kButtonFreeParl:
        return m_pFreeDialogButton;
    case kButtonKeySentenceTest:
        return m_pKeySentenceTestButton;
    case kButtonDialogTest:
        return m_pDialogTestButton;
    case kButtonShowChinese:
        return m_pShowChineseButton;
    case kButtonRole:
        return m_pRoleButton;
    case kButtonHint:
        return m_pHintCheckButton;
    default:
        return nullptr;
    }
}

BOOL CToolbarView::OnEraseBkgnd(HDC dc)
{
    return SuppressEraseBackground(dc);
}

BOOL CStateView::OnEraseBkgnd(HDC dc)
{
    return SuppressEraseBackground(dc);
}

BOOL SelectDialogView::OnEraseBkgnd(HDC dc)
{
    return SuppressEraseBackground(dc);
}

int CTestButtonWnd::OnCreate()
{
    // A failed base create returns -1 before the timer starts.
    if (fw::Window::OnCreate() == -1) {
        return -1;
    }
    SetTimer(TIMER_TEST_COUNTER, kCountMs);
    return 0;
}

void CTestButtonWnd::OnTimer(UINT_PTR timerId)
{
    // Each tick repaints without erasing, and the base handler still sees every timer.
    Invalidate(FALSE);
    UpdateWindow();
    fw::Window::OnTimer(timerId);
}

BOOL CTestButtonWnd::OnEraseBkgnd(HDC dc)
{
    return SuppressEraseBackground(dc);
}

BOOL CWelcomeWnd::OnEraseBkgnd(HDC dc)
{
    return SuppressEraseBackground(dc);
}
