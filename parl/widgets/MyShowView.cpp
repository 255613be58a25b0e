/*
 * The list pane: painting goes through a double buffer to the observer, mouse input goes to the
 * observer, and wheel steps go to the container's bar.
 */
#include "widgets/DrawingHelpers.h"
#include "widgets/MyScrollView.h"

CMyShowView::CMyShowView() : m_pCushion(new CDoubleCushion(this)) {}

CMyShowView::~CMyShowView()
{
    DestroyWindow();
    delete m_pCushion;
}

void CMyShowView::Paint(HDC dc, const RECT* area)
{
    if (m_pObserver != nullptr) {
        m_pObserver->Draw(dc, area);
    }
}

void CMyShowView::OnPaint()
{
    PAINTSTRUCT paint;
    HDC dc = BeginPaint(&paint);
    RECT client;
    GetClientRect(&client);
    if (m_pCushion != nullptr) {
        // Only the rectangle waiting for this paint is redrawn and copied; the buffer keeps the
        // rest.
        m_pCushion->PaintPart(&client, paint.rcPaint, dc);
    }
    EndPaint(&paint);
}

void CMyShowView::OnDraw(HDC dc)
{
    RECT client;
    GetClientRect(&client);
    if (m_pCushion != nullptr) {
        m_pCushion->Paint(&client, dc);
    }
}

BOOL CMyShowView::OnEraseBkgnd(HDC dc)
{
    return SuppressEraseBackground(dc);
}

void CMyShowView::OnMouseMove(UINT flags, POINT point)
{
    // Taking the focus on hover makes the wheel messages arrive at this pane.
    SetFocus();
    if (m_pObserver != nullptr) {
        m_pObserver->OnMouseMove(point.x, point.y);
    }
    fw::View::OnMouseMove(flags, point);
}

void CMyShowView::OnLButtonDown(UINT flags, POINT point)
{
    if (m_pObserver != nullptr) {
        m_pObserver->OnLButtonDown(point.x, point.y);
    }
    fw::View::OnLButtonDown(flags, point);
}

void CMyShowView::OnLButtonUp(UINT flags, POINT point)
{
    if (m_pObserver != nullptr) {
        m_pObserver->OnLButtonUp(point.x, point.y);
    }
    fw::View::OnLButtonUp(flags, point);
}

BOOL CMyShowView::OnMouseWheel(UINT, short delta, POINT)
{
    // Without a container or a bar the wheel does nothing.
    if (m_pContainer != nullptr && m_pContainer->GetBar() != nullptr) {
        m_pContainer->GetBar()->Wheel(delta);
    }
    return FALSE;
}

void CMyShowView::OnDestroy()
{
    fw::View::OnDestroy();
    // Nulled so the destructor's delete after OnDestroy is of a null pointer.
    delete m_pCushion;
    m_pCushion = nullptr;
}
