#pragma once

#include "frame/KeySentenceTestPage.h"
#include "pages/SentenceListWnd.h"

struct SentenceItem;

// The list page of the key-sentence test: every item of SentenceList as a
// numbered entry of two lines. The first line holds underscores while the
// sentence is not judged, "Sorry, please try again!" after a failure and the
// English sentence after a pass; the second line holds, by the item's hint
// level, the translation, the hint text or the English sentence. The current
// sentence shows its microphone icon; the animations and the fading verdict
// belong to the active one. Clicks become events for the current controller;
// the controller changes the items and calls the operations below. GUI
// thread.
class CKeySentenceTestWnd : public CSentenceListWnd, public KeySentenceTestPage {
public:
    static constexpr UINT_PTR TIMER_TEST_MIC_ANIMATION = 1031;
    static constexpr UINT_PTR TIMER_TEST_POINT_ANIMATION = 1032;

    CKeySentenceTestWnd();

    int LayOut(HDC dc, const RECT& rect, bool paint) override { return DrawSentences(dc, rect, paint); }
    // Lays out (and with `draw` paints) every item from rect's top-left
    // corner downwards, writing the items' hit rectangles; returns the
    // height of the content.
    int DrawSentences(HDC dc, const RECT& rect, bool draw);
    // Measures in pane coordinates and sets the range; the position stays
    // within it.
    void UpdateScrollRange() override;
    // Unless the item's second line is wholly visible, brings its first line
    // to the top of the pane.
    void ScrollToSentence(int index);

    // KeySentenceTestPage.
    void RefreshKeySentenceTestList(int index) override;
    void SetKeySentenceTestResult(int index, const char16_t* text, bool pass) override;
    void ClearKeySentenceTestResult() override { ClearResultText(); }
    void StartMicAnimation(int index) override;
    void RestartKeySentenceTestAnimation(int index) override;
    void StopAnimations() override { CSentenceListWnd::StopAnimations(); }
    void StopPointAnimation() override;
    void PauseEffects() override;

    // Observer slot of the pane: the click handling.
    void OnLButtonDown(int x, int y) override;

protected:
    void SendFadeEnd() override;

private:
    void LayOutItem(HDC dc, SentenceItem& item, int index, int left, int& y, bool draw);
    void DrawIcon(HDC dc, SentenceItem& item, int index, int left, int y, bool draw);
    void LayOutFirstLine(HDC dc, SentenceItem& item, int index, int left, int y, bool draw);
    void LayOutSecondLine(HDC dc, SentenceItem& item, int left, int y, bool draw);
    bool PointAnimationOn(int index) const { return index == m_active && m_pointFrame != -1; }
};
