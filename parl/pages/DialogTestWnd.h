#pragma once

#include "pages/DialogListWnd.h"

// The list of the dialog test (mode 7): every line of TestLineList with its
// step icon, speaker label, first text and, when it has one, its second
// text below; over the active line's first text the point animation or the
// fading result. A click on a line acts on it, a click on its second text
// changes the hint, a click elsewhere pauses. GUI thread.
class CDialogTestWnd : public CDialogListWnd {
public:
    CDialogTestWnd();

    void ScrollToLine(int line) override;
    void OnLButtonDown(int x, int y) override;
    // The test counter's numbers: the learner's lines, and those passed.
    void CountPassedTestLines(int* passed, int* total) const { ::CountPassedTestLines(passed, total); }

    // Where the point animation or the result text was last laid out.
    RECT activeArea{};

protected:
    void BeginLayOut() override { activeArea = RECT{}; }
    int LayOutRest(HDC dc, int index, DialogLineItem& item, int x, int y, bool draw) override;
    // The whole line is never shown revealed.
    bool RevealComplete(int count, int length) const override { return count >= length; }
    void SendFadeEnd() override;
};
