#pragma once

#include "platform/framework/Window.h"
#include "widgets/DoubleCushion.h"

// The test counter "%d / %d" of the two test pages: every few milliseconds
// it counts the passed items of whichever test list is visible (the
// key-sentence test list first) and repaints itself through a memory
// bitmap made once. While neither list is visible the numbers keep their
// last values. A tick that leaves the numbers as last painted paints
// nothing, and its timer rests until the next message. GUI thread.
class CTestButtonWnd : public fw::Window, private MDoubleCushionPaint {
public:
    static constexpr UINT_PTR TIMER_TEST_COUNTER = 5139;
    static constexpr UINT kCountMs = 5;
    static constexpr COLORREF kTextColour = RGB(87, 86, 81);
    static constexpr int kTextLeft = 100;

    CTestButtonWnd();
    ~CTestButtonWnd() override;

    int Passed() const { return m_passed; }
    int Total() const { return m_total; }

protected:
    int OnCreate() override;
    void OnDestroy() override;
    void OnTimer(UINT_PTR timerId) override;
    void OnPaint() override;
    BOOL OnEraseBkgnd(HDC dc) override;
    void OnShowWindow(BOOL show, UINT status) override;

private:
    void Paint(HDC dc, const RECT* area) override;
    void Recount();
    void DeleteResources();

    HBITMAP m_hBackground = nullptr;
    HFONT m_hFont = nullptr;
    CDoubleCushion m_cushion{this};
    int m_passed = 0;
    int m_total = 0;
    int m_paintedPassed = 0;
    int m_paintedTotal = 0;
    bool m_paintedKnown = false;
};
