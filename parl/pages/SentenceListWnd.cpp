/*
 * A sentence list page whose background name and animation timer ids come from the constructor, so
 * the same code serves more than one page. Its pictures and fonts are loaded before the base
 * creates the scroll view. Animation ticks advance wrapping frame counters. The fade timer steps
 * the verdict colour until ResultFade reports the end, after which the verdict is cleared and
 * UM_FADE_END is posted, which WindowProc turns into the fade-end event. ScrollIntoView lays the
 * list out at the shown position and scrolls when a required line falls outside the pane.
 */
#include "pages/SentenceListWnd.h"

#include "lists/SentenceList.h"
#include "platform/Drawing.h"
#include "platform/Text.h"
#include "widgets/DrawingHelpers.h"
#include "widgets/SkinFolder.h"

CSentenceListWnd::CSentenceListWnd(const char16_t* backgroundName, Timers timers)
    : m_timers(timers), m_backgroundName(backgroundName)
{
}

CSentenceListWnd::~CSentenceListWnd()
{
    DestroyWindow();
    DeletePictures();
}

void CSentenceListWnd::LoadPictures()
{
    m_hBackground = LoadSkinPicture(m_backgroundName);
    m_hMicBright = LoadSkinFile(u"KeySentenceMicBright.bmp");
    m_hMicGrey = LoadSkinFile(u"KeySentenceMicGrey.bmp");
    // 120 microphone frames and 40 point frames, loaded by numbered names.
    for (int frame = 0; frame < kMicFrameCount; ++frame) {
        m_hMicFrames[static_cast<std::size_t>(frame)] =
            LoadSkinPicture(u"SmallMicrophoneAnimation" + platform::ToUtf16(frame));
    }
    for (int frame = 0; frame < kPointFrameCount; ++frame) {
        m_hPointFrames[static_cast<std::size_t>(frame)] = LoadSkinPicture(u"PointAnimation" + platform::ToUtf16(frame));
    }
    m_hFontText = CreateUiFont(18, u"Arial", 400);
    m_hFontSmall = CreateUiFont(14, u"宋体", 400);
}

void CSentenceListWnd::DeletePictures()
{
    for (HBITMAP* picture : {&m_hBackground, &m_hMicBright, &m_hMicGrey}) {
        DeletePicture(*picture);
    }
    for (HBITMAP& frame : m_hMicFrames) {
        DeletePicture(frame);
    }
    for (HBITMAP& frame : m_hPointFrames) {
        DeletePicture(frame);
    }
    for (HFONT* font : {&m_hFontText, &m_hFontSmall}) {
        if (*font != nullptr) {
            platform::DeleteObject(*font);
            *font = nullptr;
        }
    }
}

int CSentenceListWnd::OnCreate()
{
    // The base creates the scroll view and starts the repaint timer; the
    // pane paints only once the pictures are here.
    LoadPictures();
    return CListWindowBase::OnCreate();
}

void CSentenceListWnd::OnDestroy()
{
    CListWindowBase::OnDestroy();
    DeletePictures();
    // Frames go back to -1, the same value StopAnimations sets.
    m_micFrame = -1;
    m_pointFrame = -1;
}

void CSentenceListWnd::OnTimer(UINT_PTR timerId)
{
    if (timerId == m_timers.micAnimation) {
        // The frame wraps from 119 to 0, and the first tick after -1 gives 0.
        m_micFrame = m_micFrame + 1 >= kMicFrameCount ? 0 : m_micFrame + 1;
    } else if (timerId == m_timers.pointAnimation) {
        m_pointFrame = m_pointFrame + 1 >= kPointFrameCount ? 0 : m_pointFrame + 1;
    } else if (timerId == TIMER_RESULT_FADE) {
        OnFadeTick();
    }
    // The base runs last, so it still handles the repaint tick whichever timer fired.
    CListWindowBase::OnTimer(timerId);
}

LRESULT CSentenceListWnd::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == UM_FADE_END) {
        SendFadeEnd();
        return 0;
    }
    return CListWindowBase::WindowProc(message, wParam, lParam);
}

void CSentenceListWnd::Draw(HDC dc, const RECT* area)
{
    DrawBitmap(m_hBackground, dc, area->left, area->top);
    // The background goes down first, and the base then lays the scrolled content over it.
    CListWindowBase::Draw(dc, area);
}

void CSentenceListWnd::ShowResultText(int index, const char16_t* text, bool passed)
{
    // An index with no sentence starts no fade.
    if (SentenceAt(index) == nullptr) {
        return;
    }
    // Clearing first stops the previous fade and drops any end it has already posted.
    ClearResultText();
    SetActiveSentence(index);
    m_result.Start(text, passed);
    // The range is measured again with the new verdict in place.
    UpdateScrollRange();
    SetTimer(TIMER_RESULT_FADE, kFadeMs);
}

void CSentenceListWnd::ClearResultText()
{
    StopWithoutEnd(TIMER_RESULT_FADE, UM_FADE_END);
    m_result.Clear();
    UpdateScrollRange();
}

void CSentenceListWnd::OnFadeTick()
{
    // A tick with no verdict shown just stops the timer.
    if (!m_result.Shown()) {
        KillTimer(TIMER_RESULT_FADE);
        return;
    }
    if (m_result.Step()) {
        // The end is posted after the clear, because clearing removes queued UM_FADE_END messages
        // and would take this one back too.
        ClearResultText();
        PostMessage(UM_FADE_END, 0, 0);
    }
}

void CSentenceListWnd::StopAnimations()
{
    KillTimer(m_timers.micAnimation);
    KillTimer(m_timers.pointAnimation);
    m_micFrame = -1;
    m_pointFrame = -1;
    UpdateScrollRange();
}

void CSentenceListWnd::ScrollIntoView(int index, bool firstLineMustShow, bool secondLineMustShow)
{
    const SentenceItem* item = SentenceAt(index);
    if (item == nullptr) {
        return;
    }
    const RECT pane = PaneClientRect();
    RECT content = pane;
    content.top -= ScrollPosition();
    content.bottom -= ScrollPosition();
    HDC dc = GetDC();
    // Laid out at the scroll position, so the item's rectangles are in pane coordinates and can be
    // compared with the pane.
    LayOut(dc, content, false);
    ReleaseDC(dc);
    const bool shown = (!firstLineMustShow || RectContainsRect(pane, item->textRect)) &&
                       (!secondLineMustShow || RectContainsRect(pane, item->secondRect));
    if (!shown) {
        // With the pane's top at 0, position 100 and a first line at 250, the new position is 350,
        // which brings that line to the pane's top.
        SetScrollPosition(ScrollPosition() + item->textRect.top);
    }
}
