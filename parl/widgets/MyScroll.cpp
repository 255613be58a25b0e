/*
 * Draws the skinned scroll bar through a double buffer and turns thumb drags and wheel steps into
 * a new position using the ScrollGeometry functions. After a change it asks its container to
 * repaint bar and pane together. Every setter clamps the position to the current range.
 */
#include "platform/Drawing.h"
#include "platform/Input.h"
#include "widgets/DrawingHelpers.h"
#include "widgets/MyScrollView.h"
#include "widgets/ScrollGeometry.h"
#include "widgets/SkinFolder.h"

CMyScroll::CMyScroll() : m_hBackground(LoadSkinPicture(u"ScrollBackground")), m_pCushion(new CDoubleCushion(this)) {}

CMyScroll::~CMyScroll()
{
    DestroyWindow();
    DeleteResources();
}

void CMyScroll::SetPosition(int position)
{
    m_position = ClampScrollPosition(position, m_range);
}

void CMyScroll::SetRange(int overflow)
{
    m_range = RangeForOverflow(overflow);
    // Clamped again so a shrunk range cannot leave the position past its end: position 30 with a
    // new range of 10 becomes 9.
    m_position = ClampScrollPosition(m_position, m_range);
}

void CMyScroll::Wheel(int delta)
{
    const int before = m_position;
    m_position = PositionAfterWheel(m_position, delta, m_range);
    // A list without a repaint timer (the course list) shows the new
    // position only when told.
    if (m_position != before && m_pContainer != nullptr) {
        m_pContainer->RefreshPanes();
    }
}

void CMyScroll::Paint(HDC dc, const RECT*)
{
    RECT client;
    GetClientRect(&client);
    DrawBitmap(m_hBackground, dc, client.left, client.top);
    const ThumbGeometry thumb = ComputeThumb(client.bottom - client.top, client.bottom, m_position, m_range);
    // The pen and brush are made per paint and deleted only after the previous objects are
    // selected back, since GDI objects still selected into a context must not be deleted.
    HPEN pen = platform::CreatePen(platform::PS_SOLID, 1, kThumbColour);
    HBRUSH brush = platform::CreateSolidBrush(kThumbColour);
    HPEN previousPen = platform::SelectObject(dc, pen);
    HBRUSH previousBrush = platform::SelectObject(dc, brush);
    platform::RoundRect(dc, client.left, thumb.top, client.right, thumb.top + thumb.height, 5, 5);
    platform::SelectObject(dc, previousPen);
    platform::SelectObject(dc, previousBrush);
    platform::DeleteObject(pen);
    platform::DeleteObject(brush);
}

void CMyScroll::OnDraw(HDC dc)
{
    RECT client;
    GetClientRect(&client);
    if (m_pCushion != nullptr) {
        m_pCushion->Paint(&client, dc);
    }
}

BOOL CMyScroll::OnEraseBkgnd(HDC dc)
{
    return SuppressEraseBackground(dc);
}

void CMyScroll::OnLButtonDown(UINT flags, POINT point)
{
    RECT client;
    GetClientRect(&client);
    const ThumbGeometry thumb = ComputeThumb(client.bottom - client.top, client.bottom, m_position, m_range);
    // The thumb's own edges do not count as hits. The offset keeps the pointer's distance from the
    // thumb top so the thumb does not jump under it, and capture keeps moves arriving when the
    // pointer leaves the bar.
    if (thumb.top < point.y && point.y < thumb.top + thumb.height) {
        m_dragOffset = point.y - thumb.top;
        SetCapture();
    } else {
        m_dragOffset = -1; // no paging
    }
    fw::View::OnLButtonDown(flags, point);
}

void CMyScroll::OnMouseMove(UINT flags, POINT point)
{
    if (m_dragOffset != -1) {
        RECT client;
        GetClientRect(&client);
        // The thumb top follows the pointer minus that offset and is turned back into a clamped
        // position; the container repaints on every move while dragging.
        m_position = PositionForThumbOffset(point.y - m_dragOffset, client.bottom - client.top, m_range);
        if (m_pContainer != nullptr) {
            m_pContainer->RefreshPanes();
        }
    }
    fw::View::OnMouseMove(flags, point);
}

void CMyScroll::OnLButtonUp(UINT flags, POINT point)
{
    if (m_dragOffset != -1) {
        // Capture is released only when OnLButtonDown took it.
        platform::ReleaseCapture();
    }
    m_dragOffset = -1;
    fw::View::OnLButtonUp(flags, point);
}

BOOL CMyScroll::OnMouseWheel(UINT, short delta, POINT)
{
    Wheel(delta);
    return FALSE; // the owner's next repaint shows the new position
}

void CMyScroll::DeleteResources()
{
    delete m_pCushion;
    m_pCushion = nullptr;
    DeletePicture(m_hBackground);
}

void CMyScroll::OnDestroy()
{
    fw::View::OnDestroy();
    DeleteResources();
}
