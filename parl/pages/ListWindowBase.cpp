#include "pages/ListWindowBase.h"

#include "platform/MessageQueue.h"
#include "widgets/DrawingHelpers.h"

CListWindowBase::CListWindowBase() = default;

CListWindowBase::~CListWindowBase()
{
    DestroyWindow();
    delete m_pScrollView;
}

CMyScroll* CListWindowBase::ScrollBar() const
{
    return m_pScrollView == nullptr ? nullptr : m_pScrollView->GetBar();
}

int CListWindowBase::ScrollPosition() const
{
    CMyScroll* bar = ScrollBar();
    return bar == nullptr ? 0 : bar->GetPosition();
}

void CListWindowBase::SetScrollPosition(int position)
{
    if (CMyScroll* bar = ScrollBar(); bar != nullptr) {
        bar->SetPosition(position);
    }
}

RECT CListWindowBase::PaneClientRect() const
{
    RECT rect{};
    if (m_pScrollView != nullptr && m_pScrollView->GetPane() != nullptr) {
        m_pScrollView->GetPane()->GetClientRect(&rect);
    }
    return rect;
}

int CListWindowBase::LayOutAtScrollPosition()
{
    RECT pane = PaneClientRect();
    pane.top -= ScrollPosition();
    pane.bottom -= ScrollPosition();
    HDC dc = GetDC();
    const int height = LayOut(dc, pane, false);
    ReleaseDC(dc);
    return height;
}

void CListWindowBase::UpdateScrollRangeInPlace()
{
    const RECT pane = PaneClientRect();
    const int positionBefore = ScrollPosition();
    const int height = LayOutAtScrollPosition();
    if (CMyScroll* bar = ScrollBar(); bar != nullptr) {
        bar->SetRange(height - (pane.bottom - pane.top));
    }
    if (ScrollPosition() != positionBefore) {
        LayOutAtScrollPosition();
    }
}

void CListWindowBase::StopWithoutEnd(UINT_PTR timer, UINT endMessage)
{
    KillTimer(timer);
    platform::RemoveQueuedMessages(GetSafeHwnd(), endMessage);
}

void CListWindowBase::ShowPanel(bool show)
{
    if (show) {
        StartRepaintTimer();
        UpdateScrollRange();
        ShowWindow(platform::SW_SHOW);
    } else {
        StopRepaintTimer();
        ShowWindow(platform::SW_HIDE);
    }
}

void CListWindowBase::UpdateScrollRange()
{
    const RECT pane = PaneClientRect();
    HDC dc = GetDC();
    const int height = LayOut(dc, pane, false);
    ReleaseDC(dc);
    if (CMyScroll* bar = ScrollBar(); bar != nullptr) {
        bar->SetRange(height - (pane.bottom - pane.top));
    }
}

void CListWindowBase::Draw(HDC dc, const RECT* area)
{
    RECT content = *area;
    content.top -= ScrollPosition();
    content.bottom -= ScrollPosition();
    LayOut(dc, content, true);
}

int CListWindowBase::OnCreate()
{
    if (fw::Window::OnCreate() == -1) {
        return -1;
    }
    RECT client;
    GetClientRect(&client);
    m_pScrollView = new CMyScrollView;
    m_pScrollView->CreateWithScrollBar(&client, this, this);
    StartRepaintTimer();
    return 0;
}

void CListWindowBase::OnDestroy()
{
    fw::Window::OnDestroy();
    delete m_pScrollView;
    m_pScrollView = nullptr;
}

void CListWindowBase::OnTimer(UINT_PTR timerId)
{
    if (timerId == TIMER_REPAINT && m_pScrollView != nullptr) {
        m_pScrollView->RefreshPanes();
    }
    fw::Window::OnTimer(timerId);
}

BOOL CListWindowBase::OnEraseBkgnd(HDC dc)
{
    return SuppressEraseBackground(dc);
}
