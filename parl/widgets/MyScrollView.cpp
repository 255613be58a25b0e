/*
 * Builds and lays out the scroll view: a container window with the bar on its right kBarWidth
 * columns and the pane filling the rest, all three of one window class. The container owns both
 * parts, forwards wheel input to the bar and repaints the parts on request.
 */
#include "widgets/MyScrollView.h"

#include "platform/Drawing.h"
#include "widgets/DrawingHelpers.h"

namespace {

fw::WindowClass ScrollViewClass()
{
    // Redraw on resize in either direction, double clicks, and the system window colour as the
    // class background.
    return fw::AfxRegisterWndClass(platform::CS_VREDRAW | platform::CS_HREDRAW | platform::CS_DBLCLKS,
                                   platform::GetSysColorBrush(platform::COLOR_WINDOW));
}

} // namespace

CMyScrollView::CMyScrollView() = default;

CMyScrollView::~CMyScrollView()
{
    DestroyWindow();
    DeleteParts();
}

int CMyScrollView::CreateWithScrollBar(const RECT* area, MScrollViewObserver* observer, fw::Window* parent)
{
    const fw::WindowClass windowClass = ScrollViewClass();
    const BOOL created = Create(windowClass, u"", platform::WS_CHILD | platform::WS_VISIBLE, *area, parent, 0);
    if (!created) {
        return 0;
    }
    // Bar and pane are made only after the container exists, as its children.
    m_pBar = new CMyScroll;
    m_pBar->SetContainer(this);
    m_pBar->Create(windowClass, u"", platform::WS_CHILD | platform::WS_VISIBLE,
                   RECT{area->right - kBarWidth, area->top, area->right, area->bottom}, this, 0);
    m_pPane = new CMyShowView;
    m_pPane->SetContainer(this);
    m_pPane->SetObserver(observer);
    m_pPane->Create(windowClass, u"", platform::WS_CHILD | platform::WS_VISIBLE | platform::WS_CLIPCHILDREN,
                    RECT{area->left, area->top, area->right - kBarWidth, area->bottom}, this, 0);
    return created;
}

void CMyScrollView::RefreshParts(bool bar, bool pane)
{
    CMyScroll* barPart = bar ? m_pBar : nullptr;
    CMyShowView* panePart = pane ? m_pPane : nullptr;
    // All asked-for parts are invalidated before either is updated, so the bar and the pane paint
    // back to back showing the same position.
    if (barPart != nullptr) {
        barPart->Invalidate(TRUE);
    }
    if (panePart != nullptr) {
        panePart->Invalidate(TRUE);
    }
    if (barPart != nullptr) {
        barPart->UpdateWindow();
    }
    if (panePart != nullptr) {
        panePart->UpdateWindow();
    }
}

void CMyScrollView::OnSize(UINT type, int width, int height)
{
    fw::View::OnSize(type, width, height);
    if (m_pBar != nullptr) {
        // Example: a width of 300 puts the bar at x 296..300 and the pane at 0..296.
        m_pBar->MoveWindow(width - kBarWidth, 0, kBarWidth, height, TRUE);
    }
    if (m_pPane != nullptr) {
        m_pPane->MoveWindow(0, 0, width - kBarWidth, height, TRUE);
    }
}

BOOL CMyScrollView::OnMouseWheel(UINT, short delta, POINT)
{
    if (m_pBar != nullptr) {
        m_pBar->Wheel(delta);
    }
    return FALSE;
}

BOOL CMyScrollView::OnEraseBkgnd(HDC dc)
{
    return SuppressEraseBackground(dc);
}

void CMyScrollView::DeleteParts()
{
    // Pointers are nulled so the destructor's call after OnDestroy deletes nothing twice.
    delete m_pBar;
    m_pBar = nullptr;
    delete m_pPane;
    m_pPane = nullptr;
}

void CMyScrollView::OnDestroy()
{
    fw::View::OnDestroy();
    DeleteParts();
}
