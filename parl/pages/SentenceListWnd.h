#pragma once

#include <array>

#include "pages/ListWindowBase.h"
#include "pages/ResultFade.h"

// What the key-sentence practice and test lists share: the page background,
// the two fonts, the microphone icons, the frames of the microphone and point
// animations and which sentence they belong to, the fading verdict with its
// end, and scrolling a sentence into view. Each list keeps its own layout,
// clicks and animation timers. GUI thread.
class CSentenceListWnd : public CListWindowBase {
public:
    ~CSentenceListWnd() override;

    // Shows `text` under or over item `index` from green (passed) or red and
    // fades it to light grey, then clears it and tells the mode's controller
    // once. A position outside the list is ignored.
    void ShowResultText(int index, const char16_t* text, bool passed);
    // Stops the fade and clears the text; no end is reported.
    void ClearResultText();
    // Both animations stop and vanish.
    void StopAnimations();

    // The pane paints the background, then the content moved up by the
    // scroll position.
    void Draw(HDC dc, const RECT* area) override;

    int ActiveSentence() const { return m_active; }
    int MicFrame() const { return m_micFrame; }
    int PointFrame() const { return m_pointFrame; }
    const ResultFade& Result() const { return m_result; }

protected:
    struct Timers {
        UINT_PTR micAnimation;
        UINT_PTR pointAnimation;
    };
    CSentenceListWnd(const char16_t* backgroundName, Timers timers);

    // Loads the pictures and fonts, then creates the scroll view.
    int OnCreate() override;
    void OnDestroy() override;
    // Animation frames move on cyclically; the fade steps.
    void OnTimer(UINT_PTR timerId) override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    // Every item's shown fields, which effects run and the verdict's text.
    bool AddPictureInputs(PictureFingerprint& print) const override;
    // The animation frames and the verdict's colour, on the active sentence.
    void AddEffectInputs(PictureFingerprint& print) const override;
    int EffectsRow() const override { return m_active; }

    // The end of the fade for the mode's controller, through its guarded
    // sender.
    virtual void SendFadeEnd() = 0;
    // The sentence an effect starts on; a list may follow it with more.
    virtual void SetActiveSentence(int index) { m_active = index; }

    // Measures in pane coordinates; unless the item's lines that must show
    // already lie wholly in the pane, scrolls so that its first line comes to
    // the top (within the range). A position outside the list is ignored.
    void ScrollIntoView(int index, bool firstLineMustShow, bool secondLineMustShow);

    HBITMAP m_hBackground = nullptr;
    HBITMAP m_hMicBright = nullptr;
    HBITMAP m_hMicGrey = nullptr;
    HFONT m_hFontText = nullptr;
    HFONT m_hFontSmall = nullptr;
    std::array<HBITMAP, kMicFrameCount> m_hMicFrames{};
    std::array<HBITMAP, kPointFrameCount> m_hPointFrames{};
    int m_micFrame = -1;
    int m_pointFrame = -1;
    int m_active = -1;
    ResultFade m_result;
    const Timers m_timers;

private:
    void LoadPictures();
    void DeletePictures();
    void OnFadeTick();

    const char16_t* m_backgroundName;
};
