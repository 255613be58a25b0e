/*
 * Counts the passed and total items of the visible test list on a 5 ms timer and paints them as
 * "passed / total" over a background picture. OnTimer calls Recount and compares the result with
 * the numbers Paint last recorded, repainting only when they differ. OnShowWindow clears that
 * record, so the next tick repaints. Painting goes from OnPaint through m_cushion, which calls
 * back the private Paint override.
 */
#include "pages/TestButtonWnd.h"

#include <string>

#include "frame/MainFrame.h"
#include "lists/SentenceList.h"
#include "pages/ListPages.h"
#include "platform/Drawing.h"
#include "platform/Text.h"
#include "platform/TextDrawing.h"
#include "widgets/DrawingHelpers.h"
#include "widgets/SkinFolder.h"

CTestButtonWnd::CTestButtonWnd() = default;

CTestButtonWnd::~CTestButtonWnd()
{
    DestroyWindow();
    DeleteResources();
}

int CTestButtonWnd::OnCreate()
{
    if (fw::Window::OnCreate() == -1) {
        return -1;
    }
    m_hFont = CreateUiFont(22, u"Arial", 400);
    m_hBackground = LoadSkinPicture(u"test_button_view_background");
    SetTimer(TIMER_TEST_COUNTER, kCountMs);
    return 0;
}

void CTestButtonWnd::DeleteResources()
{
    DeletePicture(m_hBackground);
    // The font handle is reset to null after deletion, so the destructor's call after OnDestroy
    // does not delete the font again.
    if (m_hFont != nullptr) {
        platform::DeleteObject(m_hFont);
        m_hFont = nullptr;
    }
}

void CTestButtonWnd::OnDestroy()
{
    fw::Window::OnDestroy();
    DeleteResources();
}

void CTestButtonWnd::Recount()
{
    CMainFrame* frame = GetMainFrame();
    if (frame == nullptr) {
        return;
    }
    // The key-sentence test list is checked first. When neither list is visible, m_passed and
    // m_total keep their last values.
    if (frame->m_pKeySentenceTestWnd != nullptr && frame->m_pKeySentenceTestWnd->IsWindowVisible()) {
        CountPassedSentences(&m_passed, &m_total);
    } else if (frame->m_pDialogTestWnd != nullptr && frame->m_pDialogTestWnd->IsWindowVisible()) {
        frame->m_pDialogTestWnd->CountPassedTestLines(&m_passed, &m_total);
    }
}

void CTestButtonWnd::OnTimer(UINT_PTR timerId)
{
    if (timerId == TIMER_TEST_COUNTER) {
        Recount();
        if (!m_paintedKnown || m_passed != m_paintedPassed || m_total != m_paintedTotal) {
            // Invalidate and UpdateWindow together paint at once, within this tick.
            Invalidate(TRUE);
            UpdateWindow();
        } else {
            // The numbers move only when a message changes a list.
            RestTimer(TIMER_TEST_COUNTER);
        }
    }
    fw::Window::OnTimer(timerId);
}

void CTestButtonWnd::OnShowWindow(BOOL show, UINT status)
{
    m_paintedKnown = false;
    fw::Window::OnShowWindow(show, status);
}

void CTestButtonWnd::OnPaint()
{
    PAINTSTRUCT paint;
    HDC dc = BeginPaint(&paint);
    RECT client;
    GetClientRect(&client);
    m_cushion.Paint(&client, dc);
    EndPaint(&paint);
}

void CTestButtonWnd::Paint(HDC dc, const RECT*)
{
    // The numbers are recorded before drawing, so the next tick compares against what this paint
    // shows. For example, 3 passed of 10 gives "3 / 10", drawn at x 100, y 0.
    m_paintedPassed = m_passed;
    m_paintedTotal = m_total;
    m_paintedKnown = true;
    const std::u16string text = platform::ToUtf16(m_passed) + u" / " + platform::ToUtf16(m_total);
    DrawBitmap(m_hBackground, dc, 0, 0);
    HGDIOBJ previousFont = platform::SelectObject(dc, m_hFont);
    platform::SetBkMode(dc, platform::TRANSPARENT);
    platform::SetTextColor(dc, kTextColour);
    platform::TextOut(dc, kTextLeft, 0, text.c_str(), static_cast<int>(text.size()));
    platform::SelectObject(dc, previousFont);
}

BOOL CTestButtonWnd::OnEraseBkgnd(HDC dc)
{
    return SuppressEraseBackground(dc);
}
