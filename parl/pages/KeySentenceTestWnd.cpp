/*
 * Lays out and paints the test page's list and turns clicks on it into events. DrawSentences walks
 * SentenceList, and LayOutItem places each item's icon, number, first line and second line, moving
 * y past it and writing the rectangles that OnLButtonDown tests. The item's colour picks the first
 * line's text and its hint level the second's, while m_active, m_micFrame and m_pointFrame decide
 * where animation frames and the verdict are drawn. The KeySentenceTestPage operations change
 * those fields, restart their timers and call UpdateScrollRange so the new sizes are measured.
 */
#include "pages/KeySentenceTestWnd.h"

#include <string>

#include "events/EventSenders.h"
#include "lists/SentenceList.h"
#include "platform/Drawing.h"
#include "platform/Text.h"
#include "platform/TextDrawing.h"
#include "widgets/DrawingHelpers.h"

namespace {

// Columns, from the left edge of the laid-out rectangle.
constexpr int kIconLeft = 60;
constexpr int kIconRight = 86;
constexpr int kNumberLeft = 101;
constexpr int kNumberRight = 151;
constexpr int kTextLeft = 131;
constexpr int kTextRight = 931;
constexpr int kLineGap = 10;
// Pixels from the bottom of an item's second line to the next item.
constexpr int kSentenceGap = 20;

constexpr COLORREF kBlack = RGB(0, 0, 0);
// Shown as the first line while a sentence is not judged, in the small font.
constexpr const char16_t* kUnderscores = u"___________________________________________________";
// What the first line is measured as while the point animation stands at
// its start.
constexpr const char16_t* kPointAnimationPlace = u"   ";

const char16_t* OrEmpty(const char16_t* text)
{
    return text != nullptr ? text : u"";
}

void DrawWrapped(HDC dc, const char16_t* text, COLORREF colour, RECT box)
{
    platform::SetTextColor(dc, colour);
    platform::DrawText(dc, OrEmpty(text), -1, &box, platform::DT_WORDBREAK);
}

const char16_t* SecondLineOf(const SentenceItem& item)
{
    // Translation and passed levels both show the Chinese text; any other level gives no second
    // line, so its box has no height.
    switch (item.hintLevel) {
    case kHintTranslation:
    case kHintPassed:
        return item.chinese;
    case kHintText:
        return item.hint;
    case kHintEnglish:
        return item.english;
    default:
        return nullptr;
    }
}

} // namespace

// The base gets this page's background name and its two animation timer ids.
CKeySentenceTestWnd::CKeySentenceTestWnd()
    : CSentenceListWnd(u"DialogTrainingBackground", Timers{TIMER_TEST_MIC_ANIMATION, TIMER_TEST_POINT_ANIMATION})
{
}

int CKeySentenceTestWnd::DrawSentences(HDC dc, const RECT& rect, bool draw)
{
    platform::SetBkMode(dc, platform::TRANSPARENT);
    // LayOutItem selects fonts without restoring them, so the font current on entry is put back at
    // the end.
    HGDIOBJ previousFont = platform::GetCurrentObject(dc, platform::OBJ_FONT);
    int y = rect.top;
    for (std::size_t index = 0; index < SentenceList.size(); ++index) {
        // LayOutItem moves y down past each item in turn.
        LayOutItem(dc, SentenceList[index], static_cast<int>(index), rect.left, y, draw);
    }
    platform::SelectObject(dc, previousFont);
    return y - rect.top;
}

void CKeySentenceTestWnd::LayOutItem(HDC dc, SentenceItem& item, int index, int left, int& y, bool draw)
{
    DrawIcon(dc, item, index, left, y, draw);

    platform::SelectObject(dc, m_hFontText);
    // Numbers count from 1: recordIndex 0 shows "1.".
    const std::u16string number = platform::ToUtf16(item.recordIndex + 1) + u".";
    RECT numberBox{left + kNumberLeft, y, left + kNumberRight, y};
    platform::DrawText(dc, number, &numberBox, platform::DT_CALCRECT | platform::DT_WORDBREAK);
    if (draw) {
        platform::SetTextColor(dc, item.colour);
        platform::DrawText(dc, number, &numberBox, platform::DT_SINGLELINE);
    }

    LayOutFirstLine(dc, item, index, left, y, draw);
    // The number's hit box reaches right to the text and down to the first line's bottom, so
    // clicks in between count as the number.
    item.numberRect = RECT{numberBox.left, numberBox.top, item.textRect.left, item.textRect.bottom};

    LayOutSecondLine(dc, item, left, item.textRect.bottom + kLineGap, draw);
    // Example: a first line ending at 130 puts the second line at 140; if that ends at 160 the
    // next item starts at 180.
    y = item.secondRect.bottom + kSentenceGap;
}

void CKeySentenceTestWnd::DrawIcon(HDC dc, SentenceItem& item, int index, int left, int y, bool draw)
{
    // Every item has the icon's place; only the current one shows an icon.
    item.iconRect = RECT{left + kIconLeft, y, left + kIconRight, y + platform::GetBitmapSize(m_hMicBright).cy};
    if (!draw) {
        return;
    }
    if (item.visual == kVisualMicrophone) {
        DrawTransparentBitmap(m_hMicBright, dc, left + kIconLeft, y);
    } else if (item.visual == kVisualMicrophoneGrey) {
        DrawTransparentBitmap(m_hMicGrey, dc, left + kIconLeft, y);
    }
    // The -1 set by PauseEffects, or any frame out of range, leaves the overlay undrawn.
    if (index == m_active && m_micFrame >= 0 && m_micFrame < kMicFrameCount) {
        DrawBitmap(m_hMicFrames[static_cast<std::size_t>(m_micFrame)], dc, left + kIconLeft, y);
    }
}

void CKeySentenceTestWnd::LayOutFirstLine(HDC dc, SentenceItem& item, int index, int left, int y, bool draw)
{
    const char16_t* text = nullptr;
    HFONT font = m_hFontText;
    // Colours other than these three leave text null, and the first line becomes an empty box at
    // y.
    if (item.colour == kColourNotJudged) {
        text = kUnderscores;
        font = m_hFontSmall;
    } else if (item.colour == kColourFailed) {
        text = kTryAgainText;
    } else if (item.colour == kColourPassed) {
        text = item.text;
    }
    RECT box{left + kTextLeft, y, left + kTextRight, y};
    if (text != nullptr) {
        platform::SelectObject(dc, font);
        // While the point animation runs on an unpassed active item, the box is measured from
        // kPointAnimationPlace instead of the text.
        const bool narrowed = item.colour != kColourPassed && PointAnimationOn(index);
        box = MeasureWrappedText(dc, narrowed ? kPointAnimationPlace : text, box.left, box.top, box.right);
    }
    item.textRect = box;
    if (!draw) {
        return;
    }
    if (text != nullptr) {
        DrawWrapped(dc, text, item.colour, box);
    }
    // The verdict is drawn over the first line in the same box, in the text font and its own
    // colour.
    if (m_result.Shown() && index == m_active) {
        platform::SelectObject(dc, m_hFontText);
        DrawWrapped(dc, m_result.Text().c_str(), m_result.Colour(), box);
    }
    if (index == m_active && m_pointFrame >= 0 && m_pointFrame < kPointFrameCount) {
        DrawBitmap(m_hPointFrames[static_cast<std::size_t>(m_pointFrame)], dc, box.left, box.top);
    }
}

void CKeySentenceTestWnd::LayOutSecondLine(HDC dc, SentenceItem& item, int left, int y, bool draw)
{
    platform::SelectObject(dc, m_hFontSmall);
    const char16_t* text = SecondLineOf(item);
    RECT box{left + kTextLeft, y, left + kTextRight, y};
    if (text != nullptr) {
        box = MeasureWrappedText(dc, text, box.left, box.top, box.right);
    }
    // The second line's rectangle also covers the gap above it.
    item.secondRect = RECT{box.left, item.textRect.bottom, box.right, box.bottom};
    if (draw && text != nullptr) {
        // A passed item's second line takes the passed colour, every other one black.
        DrawWrapped(dc, text, item.colour == kColourPassed ? kColourPassed : kBlack, box);
    }
}

void CKeySentenceTestWnd::UpdateScrollRange()
{
    UpdateScrollRangeInPlace();
}

void CKeySentenceTestWnd::ScrollToSentence(int index)
{
    ScrollIntoView(index, /*firstLineMustShow=*/false, /*secondLineMustShow=*/true);
}

void CKeySentenceTestWnd::RefreshKeySentenceTestList(int index)
{
    // Scrolling comes after the range update so it works within the new range.
    StartRepaintTimer();
    UpdateScrollRange();
    ShowWindow(platform::SW_SHOW);
    ScrollToSentence(index);
}

void CKeySentenceTestWnd::SetKeySentenceTestResult(int index, const char16_t* text, bool pass)
{
    ShowResultText(index, text, pass);
}

void CKeySentenceTestWnd::StartMicAnimation(int index)
{
    KillTimer(TIMER_TEST_MIC_ANIMATION);
    m_active = index;
    m_micFrame = 0;
    UpdateScrollRange();
    SetTimer(TIMER_TEST_MIC_ANIMATION, kAnimationMs);
}

void CKeySentenceTestWnd::RestartKeySentenceTestAnimation(int index)
{
    KillTimer(TIMER_TEST_POINT_ANIMATION);
    m_active = index;
    m_pointFrame = 0;
    // Frame 0 makes PointAnimationOn true, which narrows the active first line, so the range is
    // measured again.
    UpdateScrollRange();
    SetTimer(TIMER_TEST_POINT_ANIMATION, kAnimationMs);
}

void CKeySentenceTestWnd::StopPointAnimation()
{
    KillTimer(TIMER_TEST_POINT_ANIMATION);
    // -1 makes PointAnimationOn false, so the first line is measured from its text again.
    m_pointFrame = -1;
    UpdateScrollRange();
}

void CKeySentenceTestWnd::PauseEffects()
{
    // The point animation keeps its last frame on screen until the test
    // resumes; the microphone animation goes.
    KillTimer(TIMER_TEST_MIC_ANIMATION);
    KillTimer(TIMER_TEST_POINT_ANIMATION);
    KillTimer(TIMER_RESULT_FADE);
    m_result.EmptyText();
    // -1 is outside the frame range, so DrawIcon stops drawing the microphone overlay.
    m_micFrame = -1;
}

void CKeySentenceTestWnd::OnLButtonDown(int x, int y)
{
    const POINT point{x, y};
    for (std::size_t position = 0; position < SentenceList.size(); ++position) {
        const SentenceItem& item = SentenceList[position];
        const int index = static_cast<int>(position);
        // Text, second line and number are tested before the icon; the second line's box also
        // covers the gap above it.
        if (RectContainsPoint(item.secondRect, point) || RectContainsPoint(item.textRect, point) ||
            RectContainsPoint(item.numberRect, point)) {
            SendStopPlaySoundEvent(index);
            ScrollToSentence(index);
            return;
        }
        // Items with no visual still have an icon box, so the visual is checked as well.
        if (item.visual != kVisualNone && RectContainsPoint(item.iconRect, point)) {
            SendSelectSentenceEvent(index);
            return;
        }
    }
    // Clicks on no box pause or resume unless left of the first number; with an empty list they do
    // nothing.
    if (!SentenceList.empty() && x >= SentenceList.front().numberRect.left) {
        SendPauseOrResumeEvent();
    }
}

void CKeySentenceTestWnd::SendFadeEnd()
{
    SendPlayAsrResultAnimationEndFromKeySentenceTestWnd();
}
