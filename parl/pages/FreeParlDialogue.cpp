// Layout, painting and hit-testing of the free-dialog page.
#include "events/EventSenders.h"
#include "lists/FreeParlDisplayState.h"
#include "pages/FreeParlWnd.h"
#include "platform/Drawing.h"
#include "platform/TextDrawing.h"
#include "widgets/DrawingHelpers.h"

namespace {

// Colour of the partner's text.
constexpr COLORREF kTextColour = RGB(0, 0, 0);
constexpr UINT kHintFormat = platform::DT_WORDBREAK | platform::DT_NOCLIP | platform::DT_END_ELLIPSIS |
                             platform::DT_VCENTER | platform::DT_BOTTOM;

// A null pointer and an empty string both count as empty.
bool IsEmpty(const char16_t* text)
{
    return text == nullptr || *text == u'\0';
}

} // namespace

int CFreeParlWnd::LayOut(HDC dc, const RECT& rect, bool paint)
{
    // The page lays out from the rectangle's top-left corner, and only its height is reported
    // back.
    const int height = DrawDialogue(dc, POINT{rect.left, rect.top}, paint);
    if (!paint) {
        // What was measured may be new to the picture: the next tick paints.
        Changed();
    }
    return height;
}

HBITMAP CFreeParlWnd::IconOf(std::int32_t icon) const
{
    // Any code outside these four yields no bitmap.
    switch (icon) {
    case kFreeParlIconEarphone:
        return m_hEarphoneBright;
    case kFreeParlIconEarphoneGrey:
        return m_hEarphoneGrey;
    case kFreeParlIconMicrophone:
        return m_hMicBright;
    case kFreeParlIconMicrophoneGrey:
        return m_hMicGrey;
    default:
        return nullptr;
    }
}

RECT CFreeParlWnd::MeasureText(HDC dc, const char16_t* text, int top) const
{
    // The box starts at zero height on `top`, between the fixed text bounds. DT_CALCRECT grows it
    // to the wrapped text without drawing. Empty text gives a zero-size box, so clicks miss it and
    // the next row sits kRowGap below `top`.
    RECT box{kTextLeft, top, kTextRight, top};
    if (!IsEmpty(text)) {
        platform::DrawText(dc, text, -1, &box, platform::DT_WORDBREAK | platform::DT_CALCRECT);
    } else {
        box.right = box.left;
    }
    return box;
}

int CFreeParlWnd::DrawDialogue(HDC dc, POINT origin, bool draw)
{
    // The rectangles written here are the ones OnLButtonDown tests, so the last layout pass
    // decides what a click hits.
    FreeParlDisplayState& display = FreeParlDisplay;
    // The text is drawn over the background bitmap without filling a box behind it.
    platform::SetBkMode(dc, platform::TRANSPARENT);
    HGDIOBJ previousFont = platform::SelectObject(dc, m_hFontText);
    const int x = origin.x;
    const int iconLeft = x + kIconOffset;

    // The partner row.
    const int y = origin.y;
    display.partnerIconRect = RECT{iconLeft, y, iconLeft + kIconSize, y + kIconSize};
    if (draw) {
        DrawTransparentBitmap(IconOf(display.partnerIcon), dc, iconLeft, y);
    }
    // The whole partner line is measured even while only part of it is revealed, so the row keeps
    // one height through the reveal.
    display.partnerTextRect = MeasureText(dc, display.partnerText, y);
    if (draw) {
        platform::SetTextColor(dc, kTextColour);
        RECT box = display.partnerTextRect;
        // A complete line is drawn from the display state; otherwise only the words revealed so
        // far are drawn.
        if (display.partnerTextComplete != 0) {
            platform::DrawText(dc, display.partnerText, -1, &box, platform::DT_WORDBREAK);
        } else {
            platform::DrawText(dc, m_reveal.Revealed(), &box, platform::DT_WORDBREAK);
        }
    }

    // The learner row: its size follows the result text while one is shown,
    // else the learner's line, which itself is never drawn.
    const int learnerTop = display.partnerTextRect.bottom + kRowGap;
    display.learnerIconRect = RECT{iconLeft, learnerTop, iconLeft + kIconSize, learnerTop + kIconSize};
    if (draw) {
        DrawTransparentBitmap(IconOf(display.learnerIcon), dc, iconLeft, learnerTop);
        // A frame of -1 means stopped. The range check keeps the index inside the frame array.
        if (m_micFrame >= 0 && m_micFrame < kMicFrameCount) {
            DrawBitmap(m_hMicFrames[static_cast<std::size_t>(m_micFrame)], dc, iconLeft, learnerTop);
        }
    }
    // The learner font sizes the learner row, whether it holds the result or the learner's line.
    platform::SelectObject(dc, m_hFontLearner);
    const std::u16string& result = m_result.Text();
    display.learnerTextRect =
        MeasureText(dc, !result.empty() ? result.c_str() : display.learnerText, learnerTop);
    if (draw) {
        if (m_result.Shown()) {
            platform::SetTextColor(dc, m_result.Colour());
            RECT box = display.learnerTextRect;
            platform::DrawText(dc, result, &box, platform::DT_WORDBREAK);
        }
        // The point frame is drawn over the learner text's top-left corner.
        if (m_pointFrame >= 0 && m_pointFrame < kPointFrameCount) {
            DrawBitmap(m_hPointFrames[static_cast<std::size_t>(m_pointFrame)], dc, display.learnerTextRect.left,
                       display.learnerTextRect.top);
        }
    }
    // The text font goes back in for the hint row.
    platform::SelectObject(dc, m_hFontText);

    // The hint row: not above y 280, where its icon stands even before the
    // hint has a text; further down it follows the learner row.
    int end = display.learnerTextRect.bottom + kRowGap;
    // With the hint off, its rectangles are emptied so that no click or visibility test finds
    // them.
    if (!display.showHint) {
        display.hintIconRect = RECT{};
        display.hintTextRect = RECT{};
    } else {
        // Example with origin.y 0: a learner row ending at 200 gives end 245 < 280, so the row
        // sits at 280 and its icon shows without text. A learner row ending at 260 gives end 305,
        // so the row sits at 305 and the icon shows only with a hint text.
        const int lowest = origin.y + kHintRowTop;
        const bool fixedRow = end < lowest;
        const int hintTop = fixedRow ? lowest : end;
        const bool hasText = !m_hint.Text().empty();
        display.hintIconRect = RECT{iconLeft, hintTop, iconLeft + kIconSize, hintTop + kIconSize};
        if (draw && (fixedRow || hasText)) {
            DrawTransparentBitmap(m_hHintIcon, dc, iconLeft, hintTop);
        }
        display.hintTextRect = MeasureText(dc, m_hint.Text().c_str(), hintTop);
        if (draw && hasText) {
            DrawHintText(dc);
        }
        // An empty hint measures zero height, so the content then ends at hintTop.
        end = display.hintTextRect.bottom;
    }
    platform::SelectObject(dc, previousFont);
    // The height is taken relative to origin, so the scroll offset in origin cancels out.
    return end - origin.y;
}

void CFreeParlWnd::DrawHintText(HDC dc)
{
    // The colour is the fade's current grey, taken channel by channel.
    platform::SetTextColor(dc, RGB(m_hint.Red(), m_hint.Green(), m_hint.Blue()));
    RECT box = FreeParlDisplay.hintTextRect;
    platform::DrawText(dc, m_hint.Text(), &box, kHintFormat);
    // This runs during painting, so a scroll it asks for is seen by the next repaint tick through
    // the picture key.
    EnsureHintVisible();
}

void CFreeParlWnd::EnsureHintVisible()
{
    RECT client;
    GetClientRect(&client);
    const RECT& hint = FreeParlDisplay.hintTextRect;
    if (RectContainsRect(client, hint)) {
        return;
    }
    // The hint rectangle is in pane coordinates, so adding its top moves its top to the pane's
    // top. Example: position 100 with hint.top 350 gives 450.
    SetScrollPosition(ScrollPosition() + hint.top); // clamped by the bar
}

void CFreeParlWnd::Draw(HDC dc, const RECT* area)
{
    // The background is drawn at the pane's corner and does not scroll.
    DrawBitmap(m_hBackground, dc, area->left, area->top);
    const int paneHeight = area->bottom - area->top;
    // A measuring pass first, so the range fits the content before anything is drawn. A content
    // height of 600 in a 400-pixel pane gives a range of 200.
    const int height = DrawDialogue(dc, POINT{area->left, area->top - ScrollPosition()}, false);
    if (CMyScroll* bar = ScrollBar(); bar != nullptr) {
        bar->SetRange(height - paneHeight);
    }
    // The key of what is painted now: a scroll that the hint row asks for
    // while painting differs from it and is painted on the next tick.
    m_painted = CurrentPictureKey();
    m_paintedValid = true;
    // The drawing pass reads ScrollPosition again after SetRange.
    DrawDialogue(dc, POINT{area->left, area->top - ScrollPosition()}, true);
}

void CFreeParlWnd::OnLButtonDown(int x, int y)
{
    const FreeParlDisplayState& display = FreeParlDisplay;
    const POINT point{x, y};
    // The icon is tested before the text on each row, and the partner row before the learner row.
    // Index 0 stands for the partner and 1 for the learner. Any other click at or right of the
    // icons pauses or resumes.
    if (RectContainsPoint(display.partnerIconRect, point)) {
        SendStopPlaySoundEvent(0);
    } else if (RectContainsPoint(display.partnerTextRect, point)) {
        SendSelectSentenceEvent(0);
    } else if (RectContainsPoint(display.learnerIconRect, point)) {
        SendStopPlaySoundEvent(1);
    } else if (RectContainsPoint(display.learnerTextRect, point)) {
        SendSelectSentenceEvent(1);
    } else if (x >= display.partnerIconRect.left) {
        SendPauseOrResumeEvent();
    }
}
