/*
 * Lays out, paints and hit-tests the dialog training list on top of CDialogListWnd. LayOutRest
 * adds to each line the record icon (only on recordLine), the second text and, on the active line,
 * the point frame or the result text, and returns the line's height. GetRecordIconPosition follows
 * the word wrap of the record line's text to place the icon after its last word, and
 * LayOutRecordIcon stores recordRect and recordRowRest for OnLButtonDown. Before testing a click,
 * OnLButtonDown lays the lines out at the scroll position, so that the rectangles match the pane.
 */
#include "pages/DialogTrainingWnd.h"

#include <vector>

#include "events/EventSenders.h"
#include "platform/Drawing.h"
#include "platform/TextDrawing.h"
#include "widgets/DrawingHelpers.h"
#include "widgets/SkinFolder.h"
#include "widgets/WordSplitter.h"

namespace {

// Pixels between the right edge of the last word and the record icon.
constexpr int kRecordGap = 10;
// Pixels between the record icon's right edge and the start of recordRowRest.
constexpr int kRowRestGap = 3;

int Height(const RECT& rect)
{
    return rect.bottom - rect.top;
}

// Returns a copy grown downwards. The click tests use it so that the 10 pixels under a text also
// count as the text.
RECT ExtendedDown(RECT rect, int pixels)
{
    rect.bottom += pixels;
    return rect;
}

} // namespace

CDialogTrainingWnd::CDialogTrainingWnd() : CDialogListWnd(TrainingLineList) {}

int CDialogTrainingWnd::OnCreate()
{
    // A failed base creation is passed on, and no skin file is loaded.
    if (CDialogListWnd::OnCreate() == -1) {
        return -1;
    }
    m_tapeBright = LoadSkinFile(u"KeySentenceTapeBright.bmp");
    m_tapeGrey = LoadSkinFile(u"KeySentenceTapeGrey.bmp");
    // Only these two record pictures are drawn here, by LayOutRecordIcon.
    m_recordEnabled = LoadSkinFile(u"PlayRecordEnable.bmp");
    m_recordDisabled = LoadSkinFile(u"PlayRecordDisable.bmp");
    return 0;
}

void CDialogTrainingWnd::OnDestroy()
{
    // The base teardown runs first, then the two record bitmaps are freed.
    CDialogListWnd::OnDestroy();
    DeletePicture(m_recordEnabled);
    DeletePicture(m_recordDisabled);
}

void CDialogTrainingWnd::SendFadeEnd()
{
    SendPlayAsrResultAnimationEndFromDialogTrainingWnd();
}

void CDialogTrainingWnd::GetRecordIconPosition(HDC dc, int line, int* x, int* y)
{
    // A line index outside the list puts the icon at (0, 0).
    const DialogLineItem* item = Line(line);
    if (item == nullptr) {
        *x = 0;
        *y = 0;
        return;
    }
    // Measures with the same font the text was laid out in, so the row height and word widths
    // match what is on screen. The previous font is restored at the end.
    HGDIOBJ previousFont = platform::SelectObject(dc, m_textFont);
    const char16_t* text = item->text != nullptr ? item->text : u"";
    SIZE extent{};
    platform::GetTextExtentPoint32(dc, text, static_cast<int>(std::char_traits<char16_t>::length(text)), &extent);
    // The row count is the laid-out rectangle's height divided by one row's height: a 60-pixel
    // textRect with 20-pixel rows gives 3. A font that reports no height gives 0 rows, which skips
    // the loop and leaves sum at 0.
    const int rows = extent.cy > 0 ? Height(item->textRect) / extent.cy : 0;
    const int width = item->textRect.right - item->textRect.left;

    // The split buffer must be filled before SplitTextIntoWords reads it and gives each word its
    // pixel width.
    FillWordSplitBuffer(text);
    std::vector<WordItem> words;
    SplitTextIntoWords(dc, &words);
    SIZE space{};
    // The width of one space, added after each word except the final one on the last row.
    platform::GetTextExtentPoint32A(dc, " ", 1, &space);

    // Follows the word wrap row by row; the last row's width places the icon.
    int sum = 0;
    std::size_t start = 0;
    // Worked example with width 100, word widths 40, 50 and 30, a space of 5 and 2 rows. Row 0
    // reaches 45, then 100, then 130 > 100, so row 1 starts at the third word. Row 1 sums 30 and
    // adds no space after the final word. The icon therefore lands at left + 30 + 10.
    for (int row = 0; row < rows; ++row) {
        sum = 0;
        std::size_t word = start;
        bool overflowed = false;
        for (; word < words.size(); ++word) {
            sum += words[word].width;
            if (sum > width) {
                overflowed = true;
                break;
            }
            const bool lastRow = row == rows - 1;
            if (!lastRow || word + 1 < words.size()) {
                sum += space.cx;
            }
        }
        if (overflowed) {
            start = word;
        }
    }
    *x = item->textRect.left + sum + kRecordGap;
    *y = item->textRect.top + extent.cy * (rows > 0 ? rows - 1 : 0);
    // The old font is put back only when selecting returned one.
    if (previousFont != nullptr) {
        platform::SelectObject(dc, previousFont);
    }
}

void CDialogTrainingWnd::LayOutRecordIcon(HDC dc, int index, DialogLineItem& item, int x, bool draw)
{
    int iconX = 0;
    int iconY = 0;
    GetRecordIconPosition(dc, index, &iconX, &iconY);
    // Both pictures use the enabled bitmap's size for the hit rectangle.
    const SIZE size = platform::GetBitmapSize(m_recordEnabled);
    item.recordRect = RECT{iconX, iconY, iconX + size.cx, iconY + size.cy};
    // recordRowRest covers the rest of the icon's row, from 3 pixels right of the icon to the
    // text's right edge. OnLButtonDown keeps it out of the text's click area, so a click next to
    // the icon does not select the line.
    item.recordRowRest = RECT{item.recordRect.right + kRowRestGap, item.recordRect.top, x + kTextRight,
                              item.recordRect.bottom};
    if (!draw) {
        return;
    }
    // Only a drawing pass sets recordPlayable; a measuring pass leaves it as the last paint left
    // it.
    if (item.recordIcon == kRecordButtonDisabled) {
        DrawTransparentBitmap(m_recordDisabled, dc, iconX, iconY);
        recordPlayable = false;
    } else if (item.recordIcon == kRecordButtonEnabled) {
        DrawTransparentBitmap(m_recordEnabled, dc, iconX, iconY);
        recordPlayable = true;
    } else {
        recordPlayable = false; // no icon shown: nothing to play
    }
}

int CDialogTrainingWnd::LayOutRest(HDC dc, int index, DialogLineItem& item, int x, int /*y*/, bool draw)
{
    if (index == recordLine) {
        LayOutRecordIcon(dc, index, item, x, draw);
    }
    // The second text is always laid out; TrainingTranslationShown decides whether it counts and
    // shows.
    LayOutSecondText(dc, item, x, TrainingTranslationShown, draw);

    int block = 0;
    if (index == activeLine) {
        // The animation or result block starts 10 pixels below whichever text is lowest on screen.
        const int top = (TrainingTranslationShown ? item.secondRect.bottom : item.textRect.bottom) + 10;
        // While a result is shown it replaces the point animation.
        if (!Result().Shown() && PointAnimationShown()) {
            block = platform::GetBitmapSize(PointFrame()).cy;
            if (draw) {
                DrawTransparentBitmap(PointFrame(), dc, x + kTextLeft, top);
            }
        } else if (Result().Shown()) {
            RECT result = MeasureWrappedText(dc, Result().Text().c_str(), x + kTextLeft, top, x + kTextRight);
            block = Height(result);
            if (draw) {
                DrawWrapped(dc, Result().Text().c_str(), result, Result().Colour());
            }
        }
    }
    // Example: text 40, block 0 and second text 30 give 40 + 0 + 30 + 20 = 90 with translations
    // shown, and 40 + 0 + 10 = 50 without them.
    return Height(item.textRect) + block + (TrainingTranslationShown ? Height(item.secondRect) + 20 : 10);
}

void CDialogTrainingWnd::ScrollToLine(int line)
{
    if (Line(line) == nullptr) {
        return;
    }
    // Lays the lines out at the current scroll, so that textRect and PaneClientRect are in the
    // same coordinates.
    LayOutAtScrollPosition();
    const RECT pane = PaneClientRect();
    const DialogLineItem& item = *Line(line);
    // Nothing scrolls when the text, and the second text when it is shown, already lie wholly in
    // the pane.
    if (RectContainsRect(pane, item.textRect) &&
        (!TrainingTranslationShown || RectContainsRect(pane, item.secondRect))) {
        return;
    }
    ScrollLineTextToTop(line);
}

void CDialogTrainingWnd::SelectLine(int line)
{
    // The selection event goes out before the list scrolls to the line.
    SendSelectSentenceEvent(line);
    ScrollToLine(line);
}

void CDialogTrainingWnd::OnLButtonDown(int x, int y)
{
    // The rectangles of a measuring pass are in content coordinates: lay the
    // lines out as the pane shows them first.
    LayOutAtScrollPosition();
    const POINT point{x, y};
    // Lines are tested in order; the first hit wins and ends the click.
    for (int index = 0; index < LineCount(); ++index) {
        const DialogLineItem& item = *Line(index);
        const bool onRecordLine = index == recordLine;
        // A hit on the record icon is used up even when nothing is playable, so it never selects
        // the line or pauses.
        if (onRecordLine && RectContainsPoint(item.recordRect, point)) {
            if (recordPlayable) {
                SendPlayUserRecordEvent();
            }
            return;
        }
        // The label area runs from the label's left edge to where the text starts, over the
        // label's height.
        const RECT labelArea{item.labelRect.left, item.labelRect.top, item.textRect.left, item.labelRect.bottom};
        if (RectContainsPoint(labelArea, point)) {
            SelectLine(index);
            return;
        }
        const bool inRecordRow = onRecordLine && (RectContainsPoint(item.recordRect, point) ||
                                                  RectContainsPoint(item.recordRowRest, point));
        // The text and the 10 pixels under it select the line, except inside the record icon's
        // row.
        if (RectContainsPoint(ExtendedDown(item.textRect, 10), point) && !inRecordRow) {
            SelectLine(index);
            return;
        }
        if (RectContainsPoint(ExtendedDown(item.secondRect, 10), point)) {
            SelectLine(index);
            return;
        }
    }
    // A click that hits no line pauses or resumes only to the right of the labels; to their left
    // it does nothing.
    if (RightOfLabels(x)) {
        SendPauseOrResumeEvent();
    }
}
