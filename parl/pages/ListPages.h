#pragma once

#include "frame/KeySentencePage.h"
#include "pages/KeySentenceTestWnd.h"
#include "pages/ListWindowBase.h"

// The list pages as the main frame drives them. Their content, drawing and
// mouse handling are their own; here each has its layout entry, which the
// main frame calls to measure it, and the operations the main frame calls.

// Key-sentence practice list.
class CKeySentenceWnd : public CListWindowBase, public KeySentencePage {
public:
    int LayOut(HDC dc, const RECT& rect, bool paint) override { return DrawSentences(dc, rect, paint); }
    int DrawSentences(HDC dc, const RECT& rect, bool paint);
    void ClearResultText();

    void SetCurrentSentence(int index) override;
    void ScrollToSentence(int index) override;
    void StartTextReveal(int index) override;
    void StopTextReveal() override;
    void StartMicAnimation(int index) override;
    void StartPointAnimation(int index) override;
    void StopAnimations() override;
    void PauseEffects() override;
    void ShowResultText(int index, const char16_t* text, bool passed) override;

private:
    int m_current = 0;
};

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
    static constexpr UINT_PTR TIMER_POINT_ANIMATION = 4100;

    int LayOut(HDC dc, const RECT& rect, bool paint) override { return DrawLines(dc, rect, paint); }
    int DrawLines(HDC dc, const RECT& rect, bool paint);
    void ScrollToLine(int index);

    int pointFrame = -1;
    int activeLine = -1;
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

// Course list. Its layout answers how far the content reaches beyond the
// bottom of the rectangle, not its height.
class CSelectCourseWnd : public CListWindowBase {
public:
    int LayOut(HDC dc, const RECT& rect, bool paint) override { return DrawCourseList(rect, dc, paint); }
    int DrawCourseList(const RECT& area, HDC dc, bool draw);

protected:
    int OnCreate() override;
};
