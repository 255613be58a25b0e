/*
 * Gives every list page a scroll view over its client area, a 20 ms repaint timer and a layout
 * that runs in three ways. UpdateScrollRange measures at the pane's own top.
 * LayOutAtScrollPosition lays out where the pane shows the content, for hit tests. Draw lays out
 * with painting on, and RowShows records each row's band as it goes. Each timer tick compares
 * fingerprints of the pane, the bar and the single effects row with those saved at the last
 * repaint, and refreshes only what differs.
 */
#include "pages/ListWindowBase.h"

#include "platform/Drawing.h"
#include "platform/MessageQueue.h"
#include "widgets/DrawingHelpers.h"

namespace {

// What a row may draw beyond its box: glyphs, an icon taller than the line.
constexpr int kRowMargin = 40;

} // namespace

CListWindowBase::CListWindowBase() = default;

CListWindowBase::~CListWindowBase()
{
    DestroyWindow();
    // If OnDestroy already ran, it set this pointer to null, and deleting null does nothing.
    delete m_pScrollView;
}

CMyScroll* CListWindowBase::ScrollBar() const
{
    // Null before OnCreate and after OnDestroy, so every caller below checks it.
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
    // Without a pane the rectangle stays empty, and a layout then runs at zero size.
    if (m_pScrollView != nullptr && m_pScrollView->GetPane() != nullptr) {
        m_pScrollView->GetPane()->GetClientRect(&rect);
    }
    return rect;
}

int CListWindowBase::LayOutAtScrollPosition()
{
    RECT pane = PaneClientRect();
    // Both edges move up by the position: at position 120 with the pane top at 0, content starts
    // at -120, so a row 150 into the content lands at 30 in the pane.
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
        // The range is the content height minus the pane height: 900 of content in a 600 pane
        // gives 300.
        bar->SetRange(height - (pane.bottom - pane.top));
    }
    // Setting the range can move the position; the rectangles from the first layout are then at
    // the old offset, so the layout runs again.
    if (ScrollPosition() != positionBefore) {
        LayOutAtScrollPosition();
    }
}

void CListWindowBase::StopWithoutEnd(UINT_PTR timer, UINT endMessage)
{
    KillTimer(timer);
    // The timer is killed first, so no further tick can post an end after the queue is cleaned.
    platform::RemoveQueuedMessages(GetSafeHwnd(), endMessage);
}

void CListWindowBase::ShowPanel(bool show)
{
    if (show) {
        // StartRepaintTimer only marks the timer wanted while the page is still hidden;
        // OnShowWindow starts it when ShowWindow shows the page.
        StartRepaintTimer();
        UpdateScrollRange();
        ShowWindow(platform::SW_SHOW);
    } else {
        StopRepaintTimer();
        ShowWindow(platform::SW_HIDE);
    }
}

void CListWindowBase::StartRepaintTimer()
{
    m_repaintWanted = true;
    // A hidden page keeps only the wish, and OnShowWindow acts on it.
    if ((GetStyle() & platform::WS_VISIBLE) != 0) {
        SetTimer(TIMER_REPAINT, kRepaintMs);
    }
}

void CListWindowBase::StopRepaintTimer()
{
    m_repaintWanted = false;
    KillTimer(TIMER_REPAINT);
}

void CListWindowBase::OnShowWindow(BOOL show, UINT status)
{
    m_repaintedKnown = false; // a shown page is painted whole anyway
    if (show == FALSE) {
        KillTimer(TIMER_REPAINT);
    } else if (m_repaintWanted) {
        SetTimer(TIMER_REPAINT, kRepaintMs);
    }
    fw::Window::OnShowWindow(show, status);
}

bool CListWindowBase::AddPictureInputs(PictureFingerprint&) const
{
    return false;
}

std::uint64_t CListWindowBase::PaneFingerprint() const
{
    PictureFingerprint print;
    print.Add(ScrollPosition());
    print.Add(PaneClientRect());
    // Each measuring pass changes this count, so the next tick sees a new pane value and repaints,
    // which lays the rows out at the shown position again.
    print.Add(static_cast<std::int64_t>(m_measuringPasses));
    return print.Value();
}

std::uint64_t CListWindowBase::BarFingerprint() const
{
    PictureFingerprint print;
    const CMyScroll* bar = ScrollBar();
    print.Add(bar == nullptr ? 0 : bar->GetPosition());
    print.Add(bar == nullptr ? 0 : bar->GetRange());
    return print.Value();
}

std::uint64_t CListWindowBase::EffectsFingerprint() const
{
    PictureFingerprint print;
    print.Add(EffectsRow());
    AddEffectInputs(print);
    return print.Value();
}

RECT CListWindowBase::RowBand(int row) const
{
    // Out of range includes -1, the default EffectsRow, and any row the last paint did not record;
    // RepaintIfChanged then refreshes the whole pane instead of a band.
    if (row < 0 || static_cast<std::size_t>(row) >= m_rowBands.size()) {
        return RECT{};
    }
    RECT band = m_rowBands[static_cast<std::size_t>(row)];
    // A row recorded from 100 to 130 gives a band from 60 to 170.
    band.top -= kRowMargin;
    band.bottom += kRowMargin;
    return band;
}

bool CListWindowBase::RepaintIfChanged()
{
    if (m_pScrollView == nullptr) {
        return false;
    }
    PictureFingerprint inputs;
    const bool known = AddPictureInputs(inputs);
    inputs.Add(static_cast<std::int64_t>(PaneFingerprint()));
    const std::uint64_t pane = inputs.Value();
    const std::uint64_t effects = EffectsFingerprint();
    const std::uint64_t bar = BarFingerprint();
    // The pane counts as changed when the page cannot name its inputs, when nothing has been
    // repainted since the page was shown, or when the combined value differs.
    const bool paneChanged = !known || !m_repaintedKnown || pane != m_repaintedPane;
    const bool effectsChanged = effects != m_repaintedEffects;
    const bool barChanged = !m_repaintedKnown || bar != m_repaintedBar;
    if (!paneChanged && !effectsChanged && !barChanged) {
        return false;
    }
    const RECT band = RowBand(EffectsRow());
    // Only an effects change, with a known band, takes the narrow path: the band is invalidated
    // and UpdateWindow paints it at once.
    if (!paneChanged && effectsChanged && band.bottom > band.top) {
        m_pScrollView->GetPane()->InvalidateRect(&band, TRUE);
        m_pScrollView->RefreshParts(barChanged, false);
        m_pScrollView->GetPane()->UpdateWindow();
    } else {
        m_pScrollView->RefreshParts(barChanged, paneChanged || effectsChanged);
    }
    // The values are saved only after a refresh, so a skipped tick compares against the last
    // picture actually refreshed.
    m_repaintedPane = pane;
    m_repaintedEffects = effects;
    m_repaintedBar = bar;
    m_repaintedKnown = true;
    return true;
}

void CListWindowBase::UpdateScrollRange()
{
    const RECT pane = PaneClientRect();
    HDC dc = GetDC();
    // This layout starts at the pane's top, not at the scroll position; only its height is used
    // here.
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
    // While this flag is set, RowShows records bands and tests rows against the clip.
    m_painting = true;
    m_paneArea = *area;
    m_paintedArea = *area;
    RECT clip{};
    // When GetClipBox returns 0, the whole area counts as painted.
    if (platform::GetClipBox(dc, &clip) != 0) {
        m_paintedArea = clip; // the part being painted
    }
    // RowBand reads row n as the n-th RowShows call of this paint, so a page calls it once per
    // row, in row order.
    m_rowBands.clear();
    LayOut(dc, content, true);
    m_painting = false;
}

bool CListWindowBase::RowShows(int top, int bottom) const
{
    if (!m_painting) {
        return true;
    }
    m_rowBands.push_back(RECT{m_paneArea.left, top, m_paneArea.right, bottom});
    // With a painted clip from 200 to 400, a row from 120 to 150 fails (150+40 is not above 200),
    // while a row from 130 to 170 shows (210 > 200 and 90 < 400).
    return bottom + kRowMargin > m_paintedArea.top && top - kRowMargin < m_paintedArea.bottom;
}

int CListWindowBase::OnCreate()
{
    if (fw::Window::OnCreate() == -1) {
        return -1;
    }
    RECT client;
    GetClientRect(&client);
    // The scroll view fills the client area and has this window as both its parent and its
    // observer.
    m_pScrollView = new CMyScrollView;
    m_pScrollView->CreateWithScrollBar(&client, this, this);
    // The window may not be visible yet, in which case the timer starts from OnShowWindow.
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
    // Timers other than the repaint timer pass straight on to the base.
    if (timerId == TIMER_REPAINT && !RepaintIfChanged()) {
        // Nothing the picture is drawn from changes but under a message:
        // the next tick that could find a change comes after one.
        RestTimer(TIMER_REPAINT);
    }
    fw::Window::OnTimer(timerId);
}

BOOL CListWindowBase::OnEraseBkgnd(HDC dc)
{
    return SuppressEraseBackground(dc);
}
