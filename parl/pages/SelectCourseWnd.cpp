/*
 * Lays out the titles of the shared CourseList, writing each entry's rectangle into that list, and
 * paints them over a fixed background. Hover is found by a fresh layout at the scroll position
 * (EntryAt), set on mouse move and polled every 100 ms by TIMER_HOVER until the pointer leaves
 * every title. The base repaint timer is stopped after creation, so the pane is refreshed
 * explicitly whenever the hover changes. A click on an enabled title sends the course selection
 * event.
 */
#include "pages/SelectCourseWnd.h"

#include <algorithm>

#include "events/EventSenders.h"
#include "lists/CourseList.h"
#include "platform/Drawing.h"
#include "platform/Input.h"
#include "platform/Text.h"
#include "platform/TextDrawing.h"
#include "widgets/DrawingHelpers.h"
#include "widgets/SkinFolder.h"

CSelectCourseWnd::CSelectCourseWnd() = default;

CSelectCourseWnd::~CSelectCourseWnd()
{
    DestroyWindow();
    DeleteResources();
}

int CSelectCourseWnd::OnCreate()
{
    m_hBackground = LoadSkinPicture(u"SelectCourseBackground");
    m_hIcon = LoadSkinPicture(u"SelectCourseIcon");
    m_hFont = CreateUiFont(20, u"宋体", 600);
    // The pictures and the font exist before the base creates the scroll view.
    const int result = CListWindowBase::OnCreate();
    StopRepaintTimer(); // the list repaints when its hover changes
    m_hoverIndex = -1;
    if (CMyScroll* bar = ScrollBar(); bar != nullptr) {
        // A fresh list starts unscrolled, with no range.
        bar->SetRange(0);
        bar->SetPosition(0);
    }
    return result;
}

void CSelectCourseWnd::OnDestroy()
{
    CListWindowBase::OnDestroy();
    DeleteResources();
}

void CSelectCourseWnd::DeleteResources()
{
    DeletePicture(m_hIcon);
    DeletePicture(m_hBackground);
    if (m_hFont != nullptr) {
        platform::DeleteObject(m_hFont);
        m_hFont = nullptr;
    }
}

RECT CSelectCourseWnd::ScrolledContent(const RECT& area) const
{
    RECT content = area;
    content.top -= ScrollPosition();
    content.bottom -= ScrollPosition();
    return content;
}

void CSelectCourseWnd::Draw(HDC dc, const RECT* area)
{
    // The background is drawn at the area's origin, unscrolled, so only the titles move with the
    // bar.
    DrawBitmap(m_hBackground, dc, area->left, area->top);
    DrawCourseList(ScrolledContent(*area), dc, true);
}

int CSelectCourseWnd::DrawCourseList(const RECT& area, HDC dc, bool draw)
{
    // The previous font is put back before returning.
    HGDIOBJ previousFont = platform::SelectObject(dc, m_hFont);
    platform::SetBkMode(dc, platform::TRANSPARENT);
    int y = area.top;
    for (std::size_t index = 0; index < CourseList.size(); ++index) {
        CourseEntry& entry = CourseList[index];
        const bool hovered = static_cast<int>(index) == m_hoverIndex;
        char16_t title[kTitleCapacity];
        // A null title is drawn as an empty one.
        platform::CopyUtf16(title, kTitleCapacity, entry.title != nullptr ? entry.title : u"");
        // A zero-width box at the row's left edge, which DT_CALCRECT grows to the title's size.
        entry.rect = RECT{area.left + kTitleLeft, y, area.left + kTitleLeft, y};
        platform::DrawText(dc, title, -1, &entry.rect, platform::DT_CALCRECT | platform::DT_SINGLELINE);
        // A title measured out to 700 is cut to 586 from the area's left, and the ellipsis drawing
        // fits it in that width.
        entry.rect.right = std::min(entry.rect.right, area.left + kTitleRight);
        if (draw) {
            COLORREF colour = RGB(0, 0, 0);
            if (entry.enabled == 0) {
                colour = kDisabledColour;
            } else if (hovered) {
                colour = kHoverColour;
                // The icon sits at the area's left edge, 32 pixels before the title, at the
                // title's top.
                DrawTransparentBitmap(m_hIcon, dc, area.left, entry.rect.top);
            }
            platform::SetTextColor(dc, colour);
            // A copy, so the drawing call cannot alter the stored hit rectangle.
            RECT box = entry.rect;
            platform::DrawText(dc, title, -1, &box, platform::DT_SINGLELINE | platform::DT_END_ELLIPSIS);
        }
        // Rows are stacked by height plus 10: a 24-high title at 0 puts the next one at 34.
        y += entry.rect.Height() + kTitleGap;
    }
    platform::SelectObject(dc, previousFont);
    // With the area from 0 to 500 and three 24-high titles, y ends at 102, and the result is -398.
    return y - area.bottom;
}

int CSelectCourseWnd::EntryAt(POINT point)
{
    // The titles' rectangles are those of the last layout, which a measure
    // without the scroll position may have made: lay out as the pane shows.
    HDC dc = GetDC();
    DrawCourseList(ScrolledContent(PaneClientRect()), dc, false);
    ReleaseDC(dc);
    for (std::size_t index = 0; index < CourseList.size(); ++index) {
        // The first entry whose rectangle holds the point wins.
        if (RectContainsPoint(CourseList[index].rect, point)) {
            return static_cast<int>(index);
        }
    }
    return -1;
}

void CSelectCourseWnd::RepaintPanes()
{
    if (ScrollView() != nullptr) {
        ScrollView()->RefreshPanes();
    }
}

void CSelectCourseWnd::OnMouseMove(int x, int y)
{
    const int entry = EntryAt(POINT{x, y});
    // A move outside every title leaves the hover as it is; the poll clears it.
    if (entry < 0) {
        return;
    }
    m_hoverIndex = entry;
    RepaintPanes();
    // Each move on a title restarts the 100 ms poll.
    SetTimer(TIMER_HOVER, kHoverPollMs);
}

void CSelectCourseWnd::OnTimer(UINT_PTR timerId)
{
    if (timerId == TIMER_HOVER) {
        KillTimer(TIMER_HOVER);
        POINT cursor{};
        platform::GetCursorPos(&cursor);
        ScreenToClient(&cursor);
        if (EntryAt(cursor) >= 0) {
            SetTimer(TIMER_HOVER, kHoverPollMs);
            RestTimer(TIMER_HOVER); // the pointer can leave only with input
        } else {
            m_hoverIndex = -1;
            RepaintPanes();
        }
    }
    // The hover timer shares its number with the lists' repaint timer; the
    // base must not take it for one.
    fw::Window::OnTimer(timerId);
}

void CSelectCourseWnd::OnLButtonDown(int x, int y)
{
    const int entry = EntryAt(POINT{x, y});
    if (entry < 0) {
        return;
    }
    // A disabled title sends nothing, but the hover is still cleared.
    if (CourseList[static_cast<std::size_t>(entry)].enabled != 0) {
        SendSelectCourseEvent(entry);
    }
    m_hoverIndex = -1;
}
