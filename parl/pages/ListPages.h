#pragma once

#include "pages/DialogTestWnd.h"
#include "pages/DialogTrainingWnd.h"
#include "pages/KeySentenceWnd.h"
#include "pages/ListWindowBase.h"
#include "pages/SelectCourseWnd.h"

// The list pages as the main frame drives them. Their content, drawing and
// mouse handling are their own; here each has its layout entry, which the
// main frame calls to measure it, and the operations the main frame calls.

// Key-sentence test list.
class CKeySentenceTestWnd : public CListWindowBase {
public:
    int LayOut(HDC dc, const RECT& rect, bool paint) override { return DrawSentences(dc, rect, paint); }
    int DrawSentences(HDC dc, const RECT& rect, bool paint);
    void ScrollToSentence(int index);
    void ClearResultText();
    // Every sentence counts in *total, those in the passed colour in *passed.
    void CountPassedSentences(int* passed, int* total) const;
};

// Free dialog list: repainted by its two fast timers instead of the
// common one.
class CFreeParlWnd : public CListWindowBase {
public:
    static constexpr UINT_PTR TIMER_REPAINT_PARTNER = 1025;
    static constexpr UINT_PTR TIMER_REPAINT_LEARNER = 1027;
    static constexpr UINT kFastRepaintMs = 5;

    int LayOut(HDC dc, const RECT& rect, bool paint) override { return DrawDialogue(dc, rect, paint); }
    int DrawDialogue(HDC dc, const RECT& rect, bool paint);
    void ShowPanel(bool show) override;

protected:
    int OnCreate() override;
    void OnTimer(UINT_PTR timerId) override;
};
