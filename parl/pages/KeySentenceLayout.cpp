// Layout, painting and hit testing of the key-sentence list.
#include <algorithm>
#include <string>
#include <vector>

#include "controllers/KeySentenceController.h"
#include "events/EventSenders.h"
#include "lists/SentenceList.h"
#include "pages/KeySentenceWnd.h"
#include "platform/Drawing.h"
#include "platform/Text.h"
#include "platform/TextDrawing.h"
#include "widgets/DrawingHelpers.h"
#include "widgets/MyScrollView.h"
#include "widgets/WordSplitter.h"

namespace {

// Columns, from the left edge of the laid-out rectangle.
constexpr int kIconLeft = 60;
constexpr int kIconRight = 86;
// The number column is 26 pixels wide with numbers right-aligned in it; the text starts 9 pixels
// after it.
constexpr int kNumberLeft = 95;
constexpr int kNumberRight = 121;
constexpr int kTextLeft = 130;
constexpr int kTextRight = 892;
constexpr int kLineGap = 10;
// Pixels between the last word of the current sentence's text and the own-recording button.
constexpr int kRecordButtonGap = 10;
// Pixels between the button and the strip after it that OnLButtonDown keeps out of text clicks.
constexpr int kPauseStripGap = 3;

constexpr COLORREF kBlack = RGB(0, 0, 0);
constexpr COLORREF kWhite = RGB(255, 255, 255);
// Grey marks the number once a sentence is judged, and the Chinese line once it is passed.
constexpr COLORREF kGrey = 0x7F7F7F;

const char16_t* OrEmpty(const char16_t* text)
{
    return text != nullptr ? text : u"";
}

// The box that wrapped text takes from (left, top) within the given width.
RECT MeasureWrapped(HDC dc, const char16_t* text, int left, int top, int right)
{
    // An empty or null text gets a zero-size box at (left, top), so it adds no height to its row.
    if (*OrEmpty(text) == u'\0') {
        return RECT{left, top, left, top};
    }
    return MeasureWrappedText(dc, text, left, top, right);
}

void DrawWrapped(HDC dc, const char16_t* text, RECT box)
{
    platform::DrawText(dc, OrEmpty(text), -1, &box, platform::DT_WORDBREAK);
}

bool InRange(int value, int count)
{
    return value >= 0 && value < count;
}

RECT ExtendedDown(RECT rect, int pixels)
{
    rect.bottom += pixels;
    return rect;
}

} // namespace

// Where the next item starts: left stays fixed while y moves down past each item.
struct CKeySentenceWnd::ItemLayout {
    int left = 0;
    int y = 0;
};

HBITMAP CKeySentenceWnd::IconOf(int visual) const
{
    switch (visual) {
    case kVisualEarphone:
        return m_hEarphoneBright;
    case kVisualEarphoneGrey:
        return m_hEarphoneGrey;
    case kVisualMicrophone:
        return m_hMicBright;
    case kVisualMicrophoneGrey:
        return m_hMicGrey;
    case kVisualTape:
        return m_hTapeBright;
    case kVisualTapeGrey:
        return m_hTapeGrey;
    default:
        return nullptr;
    }
}

int CKeySentenceWnd::DrawSentences(HDC dc, const RECT& rect, bool paint)
{
    if (!paint) {
        NoteMeasuringPass();
    }
    platform::SetBkMode(dc, platform::TRANSPARENT);
    HGDIOBJ previousFont = platform::SelectObject(dc, m_hFontText);
    ItemLayout layout{rect.left, rect.top};
    for (std::size_t index = 0; index < SentenceList.size(); ++index) {
        SentenceItem& item = SentenceList[index];
        const ItemLayout start = layout;
        LayOutItem(dc, item, static_cast<int>(index), layout, false);
        // The measuring pass gives each row its top and bottom; only rows whose span RowShows
        // accepts are laid out again from the same start, this time drawing.
        if (paint && RowShows(start.y, layout.y)) {
            layout = start;
            LayOutItem(dc, item, static_cast<int>(index), layout, true);
        } else if (paint) {
            item.recordRect = RECT{}; // out of sight: nothing to click
            item.pauseRect = RECT{};
        }
    }
    platform::SelectObject(dc, previousFont);
    // The height of all rows: the start of the row after the last, minus the top.
    return layout.y - rect.top;
}

void CKeySentenceWnd::LayOutItem(HDC dc, SentenceItem& item, int index, ItemLayout& layout, bool paint)
{
    const int left = layout.left;
    const int y = layout.y;
    platform::SetTextColor(dc, item.colour);
    platform::SetBkMode(dc, platform::TRANSPARENT);
    DrawIcon(dc, item, index, left, y, paint);

    // Number 7 gives "7."; its box is measured right-aligned in the column from 95 to 121.
    const std::u16string number = platform::ToUtf16(item.number) + u".";
    item.numberRect = RECT{left + kNumberLeft, y, left + kNumberRight, y};
    platform::DrawText(dc, number, &item.numberRect, platform::DT_CALCRECT | platform::DT_SINGLELINE | platform::DT_RIGHT);
    if (paint) {
        // Black while not judged, grey after a verdict.
        platform::SetTextColor(dc, item.colour == kColourNotJudged ? kBlack : kGrey);
        RECT box = item.numberRect;
        platform::DrawText(dc, number, &box, platform::DT_SINGLELINE | platform::DT_RIGHT);
        platform::SetTextColor(dc, item.colour);
    }

    item.textRect = MeasureWrapped(dc, item.text, left + kTextLeft, y, left + kTextRight);
    if (paint) {
        DrawWrapped(dc, item.text, item.textRect);
        // The revealed prefix goes white on kColourActive in the same box, over the start of the
        // full text drawn just before.
        if (index == m_active && !m_revealedText.empty()) {
            platform::SetTextColor(dc, kWhite);
            platform::SetBkMode(dc, platform::OPAQUE);
            platform::SetBkColor(dc, kColourActive);
            DrawWrapped(dc, m_revealedText.c_str(), item.textRect);
            platform::SetBkMode(dc, platform::TRANSPARENT);
            platform::SetTextColor(dc, item.colour);
        }
    }
    // Comes after textRect is set, since GetRecordButtonPos reads it.
    DrawRecordButton(dc, item, index, left, paint);

    int below = item.textRect.bottom;
    if (ShowKeySentenceChinese) {
        // The Chinese line uses the small font; the text font is put back after it.
        HGDIOBJ textFont = platform::SelectObject(dc, m_hFontSmall);
        item.secondRect = MeasureWrapped(dc, item.chinese, left + kTextLeft, item.textRect.bottom + kLineGap,
                                         left + kTextRight);
        if (paint) {
            platform::SetTextColor(dc, item.colour == kColourPassed ? kGrey : kBlack);
            DrawWrapped(dc, item.chinese, item.secondRect);
        }
        platform::SelectObject(dc, textFont);
        below = item.secondRect.bottom;
    } else {
        // Without the Chinese line its rectangle is emptied so it takes no clicks.
        item.secondRect = RECT{};
    }

    const RECT extra = LayOutExtraArea(dc, index, left, below + kLineGap, paint);
    const int height = item.textRect.Height() + extra.Height();
    layout.y = ShowKeySentenceChinese ? y + height + item.secondRect.Height() + 2 * kLineGap : y + height + kLineGap;
}

void CKeySentenceWnd::DrawIcon(HDC dc, SentenceItem& item, int index, int left, int y, bool paint)
{
    if (item.visual >= kVisualEarphone && item.visual <= kVisualTapeGrey) {
        // Every icon's box takes the bright earphone bitmap's height, whichever icon is drawn.
        const int height = platform::GetBitmapSize(m_hEarphoneBright).cy;
        item.iconRect = RECT{left + kIconLeft, y, left + kIconRight, y + height};
        if (paint) {
            DrawTransparentBitmap(IconOf(item.visual), dc, left + kIconLeft, y);
        }
    } else {
        item.iconRect = RECT{};
    }
    // For the active sentence the current microphone frame is drawn over the icon while m_micFrame
    // lies in 0..kMicFrameCount-1; any other value draws none.
    if (paint && index == m_active && InRange(m_micFrame, kMicFrameCount)) {
        DrawTransparentBitmap(m_hMicFrames[static_cast<std::size_t>(m_micFrame)], dc, left + kIconLeft, y);
    }
}

void CKeySentenceWnd::DrawRecordButton(HDC dc, SentenceItem& item, int index, int left, bool paint)
{
    if (!paint) {
        return;
    }
    if (index != m_current) {
        // Only the current sentence has the button; a rectangle left over
        // from when this one was current must not take clicks.
        item.recordRect = RECT{};
        item.pauseRect = RECT{};
        return;
    }
    int x = 0;
    int y = 0;
    GetRecordButtonPos(dc, index, &x, &y);
    const SIZE size = platform::GetBitmapSize(m_hRecordEnable);
    item.recordRect = RECT{x, y, x + size.cx, y + size.cy};
    // m_recordEnabled follows the state last painted and OnLButtonDown reads it; other button
    // states draw nothing but keep the rectangle.
    if (item.recordButton == kRecordButtonDisabled) {
        DrawTransparentBitmap(m_hRecordDisable, dc, x, y);
        m_recordEnabled = false;
    } else if (item.recordButton == kRecordButtonEnabled) {
        DrawTransparentBitmap(m_hRecordEnable, dc, x, y);
        m_recordEnabled = true;
    }
    // The strip runs from 3 pixels after the button to the text column's right edge at the
    // button's height; a button spanning 300..324 gives 327 to left + 892.
    item.pauseRect = RECT{item.recordRect.right + kPauseStripGap, item.recordRect.top, left + kTextRight,
                          item.recordRect.bottom};
}

RECT CKeySentenceWnd::LayOutExtraArea(HDC dc, int index, int left, int top, bool paint)
{
    RECT extra{};
    if (index != m_active) {
        return extra;
    }
    // The point frame shows only while no verdict does; once the verdict is shown it takes the
    // area instead.
    if (!m_result.Shown() && InRange(m_pointFrame, kPointFrameCount)) {
        HBITMAP frame = m_hPointFrames[static_cast<std::size_t>(m_pointFrame)];
        const SIZE size = platform::GetBitmapSize(frame);
        extra = RECT{left + kTextLeft, top, left + kTextLeft + size.cx, top + size.cy};
        if (paint) {
            DrawTransparentBitmap(frame, dc, extra.left, extra.top);
        }
    } else if (m_result.Shown()) {
        platform::SetTextColor(dc, m_result.Colour());
        extra = MeasureWrapped(dc, m_result.Text().c_str(), left + kTextLeft, top, left + kTextRight);
        if (paint) {
            DrawWrapped(dc, m_result.Text().c_str(), extra);
        }
    }
    // Empty for every other item and when neither shows, so those rows add no height here.
    return extra;
}

void CKeySentenceWnd::GetRecordButtonPos(HDC dc, int i, int* x, int* y)
{
    const SentenceItem& item = SentenceList[static_cast<std::size_t>(i)];
    const char16_t* text = OrEmpty(item.text);
    SIZE extent{};
    platform::GetTextExtentPoint32(dc, text, static_cast<int>(std::char_traits<char16_t>::length(text)), &extent);
    const int lineHeight = extent.cy > 0 ? extent.cy : 1;
    const int lines = std::max(item.textRect.Height() / lineHeight, 1);
    *y = item.textRect.top + lineHeight * (lines - 1);

    // Fills `words` with the item's text split into words and their widths.
    FillWordSplitBuffer(text);
    std::vector<WordItem> words;
    SplitTextIntoWords(dc, &words);
    SIZE blank{};
    platform::GetTextExtentPoint32(dc, u" ", 1, &blank);

    // The platform's wrapping, word by word: a line ends before the first
    // word that would make it wider than the text box.
    const int width = item.textRect.Width();
    const std::size_t count = words.size();
    std::size_t start = 0;
    int lastLineWidth = 0;
    // Each pass takes one line's words; a line's first word is always taken however wide, and a
    // blank follows every word except the text's last word on the last line. Example: width 100,
    // words 40, 40, 40, blank 5: line one holds 40+5+40+5 = 90 since 90+40 > 100, line two holds
    // 40, so x = left + 50.
    for (int line = 0; line < lines; ++line) {
        const bool lastLine = line == lines - 1;
        int running = 0;
        std::size_t next = start;
        while (next < count) {
            if (next > start && running + words[next].width > width) {
                break;
            }
            running += words[next].width;
            ++next;
            if (!(lastLine && next == count)) {
                running += blank.cx;
            }
        }
        // If the height gives more lines than the words fill, later passes take no words and leave
        // the width 0.
        start = next;
        lastLineWidth = running;
    }
    *x = item.textRect.left + lastLineWidth + kRecordButtonGap;
}

void CKeySentenceWnd::ScrollToSentence(int index)
{
    // The Chinese line must be in view only while it is shown.
    ScrollIntoView(index, /*firstLineMustShow=*/true, /*secondLineMustShow=*/ShowKeySentenceChinese);
}

void CKeySentenceWnd::SelectSentence(int index)
{
    // The event goes out before the list scrolls.
    SendSelectSentenceEvent(index);
    ScrollToSentence(index);
}

void CKeySentenceWnd::OnLButtonDown(int x, int y)
{
    const POINT point{x, y};
    for (std::size_t position = 0; position < SentenceList.size(); ++position) {
        const SentenceItem& item = SentenceList[position];
        const int index = static_cast<int>(position);
        // The button is tested first and takes the click even while disabled, in which case
        // nothing is sent.
        if (RectContainsPoint(item.recordRect, point)) {
            if (m_recordEnabled) {
                SendPlayUserRecordEvent();
            }
            return;
        }
        // The number's box runs on to where the text starts, so the gap between number and text
        // selects too.
        const RECT numberBox{item.numberRect.left, item.numberRect.top, item.textRect.left, item.numberRect.bottom};
        if (RectContainsPoint(numberBox, point)) {
            SelectSentence(index);
            return;
        }
        // Text and Chinese boxes reach 10 pixels down over the gap below them; a click in the
        // pause strip skips the text box and, unless a later box takes it, ends in pause or
        // resume.
        if (RectContainsPoint(ExtendedDown(item.textRect, kLineGap), point) &&
            !RectContainsPoint(item.pauseRect, point)) {
            SelectSentence(index);
            return;
        }
        if (RectContainsPoint(ExtendedDown(item.secondRect, kLineGap), point)) {
            SelectSentence(index);
            return;
        }
    }
    // A click on no box pauses or resumes unless it lies left of the number column; with an empty
    // list every miss is ignored.
    if (!SentenceList.empty() && x >= SentenceList.front().numberRect.left) {
        SendPauseOrResumeEvent();
    }
}
