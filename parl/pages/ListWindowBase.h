#pragma once

#include "platform/framework/Window.h"
#include "widgets/MyScrollView.h"
#include "widgets/ScrollViewObserver.h"

// What every list page shares: a scroll view over its whole client area
// that calls the page back as observer, the repaint timer that refreshes it,
// and showing and hiding with that timer. Each page lays its content out in
// LayOut, which measures and, when painting, draws. GUI thread.
class CListWindowBase : public fw::Window, public MScrollViewObserver {
public:
    static constexpr UINT_PTR TIMER_REPAINT = 4097;
    static constexpr UINT kRepaintMs = 20;
    // Timers and messages of the lists that reveal a text, animate the
    // active line and fade a verdict. A stopped reveal or fade posts nothing.
    static constexpr UINT_PTR TIMER_REVEAL = 4098;          // the line's milliseconds per character
    static constexpr UINT_PTR TIMER_MIC_ANIMATION = 4099;   // 50 ms, frames 0..119
    static constexpr UINT_PTR TIMER_POINT_ANIMATION = 4100; // 50 ms, frames 0..39
    static constexpr UINT_PTR TIMER_RESULT_FADE = 4101;     // 20 ms
    static constexpr UINT kAnimationMs = 50;
    static constexpr UINT kFadeMs = 20;
    static constexpr int kMicFrameCount = 120;
    static constexpr int kPointFrameCount = 40;
    static constexpr UINT UM_REVEAL_END = 5378;
    static constexpr UINT UM_FADE_END = 5379;

    CListWindowBase();
    ~CListWindowBase() override;

    // Lays the content out from rect.left and rect.top downwards (drawing it
    // when `paint` is true) and returns its height.
    virtual int LayOut(HDC dc, const RECT& rect, bool paint) = 0;

    // Show: the repaint timer runs, the range is measured, the page shows.
    // Hide: the timer stops, the page hides.
    virtual void ShowPanel(bool show);
    // Measures with a context of this window over the pane and sets the range.
    virtual void UpdateScrollRange();
    void StartRepaintTimer() { SetTimer(TIMER_REPAINT, kRepaintMs); }
    void StopRepaintTimer() { KillTimer(TIMER_REPAINT); }

    CMyScrollView* ScrollView() const { return m_pScrollView; }
    CMyScroll* ScrollBar() const;
    int ScrollPosition() const;
    void SetScrollPosition(int position);
    RECT PaneClientRect() const;
    // Lays the content out where the pane shows it, moved up by the scroll
    // position, as a paint would: the rectangles a click is tested against.
    // Returns the content height.
    int LayOutAtScrollPosition();
    // UpdateScrollRange for pages whose clicks must find the content where
    // the pane shows it at once, not after the next paint: the range comes
    // from a layout at the scroll position, done again when the new range
    // moves the position.
    void UpdateScrollRangeInPlace();

    // The pane paints the page background and the content moved up by the
    // scroll position; the mouse slots do nothing unless a page wants them.
    void Draw(HDC dc, const RECT* area) override;
    void OnMouseMove(int x, int y) override { ScrollViewObserverNoop(x, y); }
    void OnLButtonDown(int x, int y) override { ScrollViewObserverNoop(x, y); }
    void OnLButtonUp(int x, int y) override { ScrollViewObserverNoop(x, y); }

protected:
    int OnCreate() override;
    void OnDestroy() override;
    void OnTimer(UINT_PTR timerId) override;
    BOOL OnEraseBkgnd(HDC dc) override;
    // Kills `timer` and takes back the `endMessage` it may already have
    // posted: a reveal or fade that is stopped or held reports nothing.
    void StopWithoutEnd(UINT_PTR timer, UINT endMessage);

private:
    CMyScrollView* m_pScrollView = nullptr;
};
