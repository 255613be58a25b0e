#pragma once

#include "pages/FreeParlWnd.h"
#include "pages/KeySentenceTestWnd.h"
#include "pages/KeySentenceWnd.h"
#include "pages/ListWindowBase.h"
#include "pages/SelectCourseWnd.h"

// The list pages as the main frame drives them. Their content, drawing and
// mouse handling are their own; here each has its layout entry, which the
// main frame calls to measure it, and the operations the main frame calls.

// Dialog training list.
class CDialogTrainingWnd : public CListWindowBase {
public:
    int LayOut(HDC dc, const RECT& rect, bool paint) override { return DrawLines(dc, rect, paint); }
    int DrawLines(HDC dc, const RECT& rect, bool paint);
    void ScrollToLine(int index);
};

// Dialog test list.
class CDialogTestWnd : public CListWindowBase {
public:
    int LayOut(HDC dc, const RECT& rect, bool paint) override { return DrawLines(dc, rect, paint); }
    int DrawLines(HDC dc, const RECT& rect, bool paint);
    void ScrollToLine(int index);
    // The learner's lines count in *total, the passed ones in *passed.
    void CountPassedTestLines(int* passed, int* total) const;

    int pointFrame = -1;
    int activeLine = -1;
};
