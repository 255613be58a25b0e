#pragma once

#include <array>
#include <cstdint>

#include "frame/FreeParlPage.h"
#include "pages/FreeParlEffects.h"
#include "pages/ListWindowBase.h"
#include "pages/ResultFade.h"

// The free-dialog page (mode 5): the partner row (icon and the partner's
// line, revealed word by word while it is spoken), the learner row (icon,
// the microphone and point animations, and the fading result text) and,
// when the hint is on, the hint row with the expected line fading in. It
// draws FreeParlDisplay, writes its layout rectangles back and turns clicks
// on the rows into events for the current controller. GUI thread.
//
// Its two repaint timers fire every few milliseconds while it is shown, but
// a tick repaints only when something the picture depends on has changed,
// and a timer whose tick found nothing rests until the next message, so an
// idle page costs next to nothing.
class CFreeParlWnd : public CListWindowBase, public FreeParlPage {
public:
    static constexpr UINT_PTR TIMER_REPAINT_PARTNER = 1025;
    static constexpr UINT_PTR TIMER_REPAINT_LEARNER = 1027;
    static constexpr UINT_PTR TIMER_WORD_REVEAL = 1026;
    static constexpr UINT_PTR TIMER_HINT_FADE = 1028;
    static constexpr UINT_PTR TIMER_FREE_MIC_ANIMATION = 1040;
    static constexpr UINT_PTR TIMER_FREE_POINT_ANIMATION = 1041;
    static constexpr UINT UM_WORD_REVEAL_END = 1029;
    static constexpr UINT UM_HINT_FADE_END = 1030;

    static constexpr UINT kFastRepaintMs = 5;
    static constexpr UINT kWordRevealMs = 200;
    static constexpr UINT kHintFadeMs = 50;

    // Layout: icons at x + 70, texts between the absolute x 105 and 930,
    // rows 45 pixels apart, the hint row not above y 280.
    static constexpr int kIconOffset = 70;
    static constexpr int kIconSize = 26;
    static constexpr int kTextLeft = 105;
    static constexpr int kTextRight = 930;
    static constexpr int kRowGap = 45;
    static constexpr int kHintRowTop = 280;

    CFreeParlWnd();
    ~CFreeParlWnd() override;

    int LayOut(HDC dc, const RECT& rect, bool paint) override;
    // Lays the rows out from `origin` (drawing them when `draw`), writes the
    // rectangles into FreeParlDisplay and returns the content's height.
    int DrawDialogue(HDC dc, POINT origin, bool draw);
    void ShowPanel(bool show) override;
    // Sets the range from the content's height and leaves the rectangles in
    // FreeParlDisplay where the pane shows the rows.
    void UpdateScrollRange() override;

    void Draw(HDC dc, const RECT* area) override;
    void OnLButtonDown(int x, int y) override;

    // FreeParlPage.
    void StartWordReveal(const char16_t* text) override;
    void StopWordReveal() override;
    void HoldWordReveal() override;
    void StartHintFade(const char16_t* text) override;
    void HoldHintFade() override;
    void ResetFreeParlHint() override;
    void SetFreeParlResult(const char16_t* text, bool passed) override { ShowResultText(text, passed); }
    void ClearFreeParlResult() override { ClearResultText(); }
    void HoldFreeParlResult() override;
    void RestartFreeParlAnimation() override;
    void RestartPointAnimation() override;
    void StopMicAnimation() override;
    void StopPointAnimation() override;
    void HoldAnimations() override;

    void ShowResultText(const char16_t* text, bool passed);
    void ClearResultText();
    // Scrolls the hint row into view when it is not wholly visible.
    void EnsureHintVisible();

    const WordReveal& Reveal() const { return m_reveal; }
    const HintFade& Hint() const { return m_hint; }
    const ResultFade& Result() const { return m_result; }
    int MicFrame() const { return m_micFrame; }
    int PointFrame() const { return m_pointFrame; }

protected:
    int OnCreate() override;
    void OnDestroy() override;
    void OnTimer(UINT_PTR timerId) override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    // What a painted picture shows; a repaint tick with an unchanged key
    // paints nothing.
    struct PictureKey {
        const char16_t* partnerText = nullptr;
        const char16_t* learnerText = nullptr;
        std::int32_t partnerIcon = 0;
        std::int32_t learnerIcon = 0;
        std::int32_t partnerTextComplete = 0;
        bool showHint = false;
        std::uint64_t changes = 0;
        int scrollPosition = 0;
        bool operator==(const PictureKey&) const = default;
    };

    PictureKey CurrentPictureKey() const;
    // False when the key is as last painted and nothing was asked for.
    bool RepaintIfChanged();
    void Changed() { ++m_changes; }
    void LoadResources();
    void DeleteResources();
    HBITMAP IconOf(std::int32_t icon) const;
    RECT MeasureText(HDC dc, const char16_t* text, int top) const;
    void DrawHintText(HDC dc);
    void OnWordRevealTick();
    void OnHintFadeTick();
    void OnResultFadeStep();

    HBITMAP m_hBackground = nullptr;
    HBITMAP m_hEarphoneBright = nullptr;
    HBITMAP m_hEarphoneGrey = nullptr;
    HBITMAP m_hMicBright = nullptr;
    HBITMAP m_hMicGrey = nullptr;
    HBITMAP m_hHintIcon = nullptr;
    HFONT m_hFontLearner = nullptr;
    HFONT m_hFontText = nullptr;
    std::array<HBITMAP, kMicFrameCount> m_hMicFrames{};
    std::array<HBITMAP, kPointFrameCount> m_hPointFrames{};
    int m_micFrame = -1;
    int m_pointFrame = -1;

    WordReveal m_reveal;
    HintFade m_hint;
    ResultFade m_result;

    std::uint64_t m_changes = 0;
    PictureKey m_painted;
    bool m_paintedValid = false;
};
