#pragma once

#include <vector>

#include "platform/framework/Window.h"
#include "widgets/MyScrollView.h"
#include "widgets/PictureFingerprint.h"
#include "widgets/ScrollViewObserver.h"

// What every list page shares: a scroll view over its whole client area
// that calls the page back as observer, the repaint timer that refreshes it,
// and showing and hiding with that timer. Each page lays its content out in
// LayOut, which measures and, when painting, draws. A page that can name what
// its picture is drawn from (AddPictureInputs) is repainted by the timer only
// when that has changed, and its bar only when position or range changed.
// The repaint timer runs only while the page is shown: asked for while the
// page is hidden, it starts when the page shows. GUI thread.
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
    void StartRepaintTimer();
    void StopRepaintTimer();
    // What the repaint timer does: repaints the pane when the page's picture
    // inputs changed since its last repaint (always, for a page that cannot
    // name them) and the bar when the position or the range changed.
    // Returns false when it repainted nothing; the timer then rests until
    // the next message (platform::RestTimer).
    bool RepaintIfChanged();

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
    void OnShowWindow(BOOL show, UINT status) override;

    // Adds everything the pane's picture is drawn from, besides the scroll
    // position and the pane's size, and returns true; false (the default)
    // when the page cannot tell, so that every repaint tick repaints.
    virtual bool AddPictureInputs(PictureFingerprint& print) const;
    // What changes in place on one row only, EffectsRow (animation frames,
    // the revealed text, the fading colour): left out of AddPictureInputs,
    // a change of these repaints that row's band only.
    virtual void AddEffectInputs(PictureFingerprint&) const {}
    virtual int EffectsRow() const { return -1; }
    // A layout pass that did not paint leaves the hit rectangles in its own
    // coordinates; the next repaint tick then repaints to bring them back.
    void NoteMeasuringPass() { ++m_measuringPasses; }
    // During a paint of the pane: whether a row laid out from `top` to
    // `bottom` (in the pass's coordinates) may show, with a margin for what
    // a row draws beyond its box. A page lays out the rows that cannot show
    // without drawing them. Always true outside a paint.
    bool RowShows(int top, int bottom) const;

private:
    std::uint64_t PaneFingerprint() const;
    std::uint64_t BarFingerprint() const;
    std::uint64_t EffectsFingerprint() const;
    // The band of the pane where `row` was drawn by the last paint, widened
    // by the margin; empty when that paint did not lay it out.
    RECT RowBand(int row) const;

    CMyScrollView* m_pScrollView = nullptr;
    bool m_repaintWanted = false;
    bool m_repaintedKnown = false;
    std::uint64_t m_repaintedPane = 0;
    std::uint64_t m_repaintedEffects = 0;
    std::uint64_t m_repaintedBar = 0;
    std::uint64_t m_measuringPasses = 0;
    bool m_painting = false;
    RECT m_paintedArea{};
    RECT m_paneArea{};
    mutable std::vector<RECT> m_rowBands; // of the last paint, pane coordinates
};
