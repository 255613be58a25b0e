#pragma once

#include "pages/ListWindowBase.h"

// The course list: the lesson titles of CourseList in a scroll view, each
// on one line of its column, the title under the pointer highlighted with an
// icon at its left. A click on an enabled title chooses that lesson. It
// repaints when the hovered title changes, not on a timer. GUI thread.
class CSelectCourseWnd : public CListWindowBase {
public:
    static constexpr UINT_PTR TIMER_HOVER = 4097;
    static constexpr UINT kHoverPollMs = 100;
    static constexpr int kTitleLeft = 32;
    // The titles' column ends here; the background's speech bubbles stand
    // right of it. A longer title ends with "..." inside the column.
    static constexpr int kTitleRight = 586;
    static constexpr int kTitleGap = 10;
    static constexpr std::size_t kTitleCapacity = 260; // with the terminator
    static constexpr COLORREF kDisabledColour = 0xBFBFBF;
    static constexpr COLORREF kHoverColour = 0x901E77;

    CSelectCourseWnd();
    ~CSelectCourseWnd() override;

    // The layout answers how far the content reaches beyond the bottom of
    // the rectangle (negative when it fits), not its height.
    int LayOut(HDC dc, const RECT& rect, bool paint) override { return DrawCourseList(rect, dc, paint); }
    // Lays out (and with `draw` paints) every title from the top of `area`,
    // storing each entry's rectangle.
    int DrawCourseList(const RECT& area, HDC dc, bool draw);

    int HoverIndex() const { return m_hoverIndex; }

    void Draw(HDC dc, const RECT* area) override;
    void OnMouseMove(int x, int y) override;
    void OnLButtonDown(int x, int y) override;

protected:
    int OnCreate() override;
    void OnDestroy() override;
    void OnTimer(UINT_PTR timerId) override;

private:
    // The entry drawn under the point at the current scroll position, or -1.
    int EntryAt(POINT point);
    // `area` moved up by the scroll position: where the titles are laid out.
    RECT ScrolledContent(const RECT& area) const;
    void RepaintPanes();
    void DeleteResources();

    HBITMAP m_hIcon = nullptr;
    HBITMAP m_hBackground = nullptr;
    HFONT m_hFont = nullptr;
    int m_hoverIndex = -1;
};
