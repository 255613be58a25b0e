/*
 * Specializes the shared dialog list for the dialog test: each line's second text is shown
 * whenever it is non-empty, and the active line carries either the point animation or the fading
 * verdict, whose rectangle is kept in activeArea. Clicks are tested against rectangles from a
 * fresh layout at the scroll position, in priority order: the active area, then each line's icon,
 * label and text, then its second text, then the pause area right of the labels.
 */
#include "pages/DialogTestWnd.h"

#include "events/EventSenders.h"
#include "platform/Drawing.h"
#include "platform/TextDrawing.h"
#include "widgets/DrawingHelpers.h"

namespace {

constexpr int kLineGap = 32;

int Height(const RECT& rect)
{
    return rect.bottom - rect.top;
}

} // namespace

CDialogTestWnd::CDialogTestWnd() : CDialogListWnd(TestLineList)
{
    activeLine = 0;
}

void CDialogTestWnd::SendFadeEnd()
{
    SendPlayAsrResultAnimationEndFromDialogTestWnd();
}

int CDialogTestWnd::LayOutRest(HDC dc, int index, DialogLineItem& item, int x, int /*y*/, bool draw)
{
    LayOutSecondText(dc, item, x, item.secondText != nullptr && item.secondText[0] != u'\0', draw);

    if (index == activeLine) {
        const int top = item.textRect.top;
        // The point picture wins only while no verdict is shown; activeArea reaches past
        // kTextRight by the picture's width.
        if (!Result().Shown() && PointAnimationShown()) {
            const SIZE size = platform::GetBitmapSize(PointFrame());
            activeArea = RECT{x + kTextLeft, top, x + kTextRight + size.cx, top + size.cy};
            if (draw) {
                DrawTransparentBitmap(PointFrame(), dc, x + kTextLeft, top);
            }
        } else if (Result().Shown()) {
            activeArea = MeasureWrappedText(dc, Result().Text().c_str(), x + kTextLeft, top, x + kTextRight);
            if (draw) {
                DrawWrapped(dc, Result().Text().c_str(), activeArea, Result().Colour());
            }
        }
    }
    // The active area adds no height: each line takes its text, its second text and a 32-pixel
    // gap, e.g. 20 + 16 + 32 = 68.
    return Height(item.textRect) + Height(item.secondRect) + kLineGap;
}

void CDialogTestWnd::ScrollToLine(int line)
{
    if (Line(line) == nullptr) {
        return;
    }
    LayOutAtScrollPosition();
    RECT client;
    GetClientRect(&client);
    const DialogLineItem& item = *Line(line);
    // A learner line must show its hint, a partner line its text.
    const RECT* relevant = nullptr;
    if (item.visual == kVisualMicrophone || item.visual == kVisualMicrophoneGrey) {
        relevant = &item.secondRect;
    } else if (item.visual == kVisualEarphone || item.visual == kVisualEarphoneGrey) {
        relevant = &item.textRect;
    }
    // When the relevant rectangle is already fully visible nothing scrolls; a line with neither
    // icon always scrolls its text to the top.
    if (relevant != nullptr && RectContainsRect(client, *relevant)) {
        return;
    }
    ScrollLineTextToTop(line);
}

void CDialogTestWnd::OnLButtonDown(int x, int y)
{
    // The rectangles of a measuring pass are in content coordinates: lay the
    // lines out as the pane shows them first.
    LayOutAtScrollPosition();
    const POINT point{x, y};
    if (RectContainsPoint(activeArea, point)) {
        // Inside the active area, a shown verdict takes the click before the point animation does.
        if (Result().Shown()) {
            SendChangeHintEvent(activeLine);
            return;
        }
        if (PointAnimationShown()) {
            SendStopPlaySoundEvent(activeLine);
            return;
        }
    }
    for (int index = 0; index < LineCount(); ++index) {
        const DialogLineItem& item = *Line(index);
        if ((item.visual != kVisualNone && RectContainsPoint(item.iconRect, point)) ||
            RectContainsPoint(item.labelRect, point) || RectContainsPoint(item.textRect, point)) {
            SendStopPlaySoundEvent(index);
            return;
        }
        if (RectContainsPoint(item.secondRect, point)) {
            SendChangeHintEvent(index);
            return;
        }
    }
    if (RightOfLabels(x)) {
        SendPauseOrResumeEvent();
    }
}
