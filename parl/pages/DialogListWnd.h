#pragma once

#include <array>
#include <string>

#include "frame/DialogPage.h"
#include "lists/DialogLineList.h"
#include "pages/ListWindowBase.h"
#include "pages/ResultFade.h"
#include "pages/RevealClock.h"

// What the dialog training and dialog test pages share: their pictures and
// fonts, a line's icon, speaker label and first text, the timed reveal of
// the active line, the microphone and point animations, the fading result
// text, scrolling and the reveal and fade ends they post to themselves.
// Each page's layout below the first text, its clicks and when its reveal
// ends are its own. The reveal's pace and the verdict's fade are the ones
// every list page uses (RevealClock, ResultFade). GUI thread.
class CDialogListWnd : public CListWindowBase, public DialogPage {
public:
    static constexpr COLORREF kRevealBackground = 0x721E77;

    // Layout columns, from the left edge of the laid-out area.
    static constexpr int kIconLeft = 60;
    static constexpr int kIconRight = 86;
    static constexpr int kLabelLeft = 95;
    static constexpr int kLabelRight = 121;
    static constexpr int kTextLeft = 130;
    static constexpr int kTextRight = 892;

    explicit CDialogListWnd(DialogLineList& lines);
    ~CDialogListWnd() override;

    int LayOut(HDC dc, const RECT& rect, bool paint) override { return DrawLines(dc, rect, paint); }
    // Lays out (and when `draw` is true paints) every line from the top of
    // `area`, stores each line's rectangles and returns the content height.
    int DrawLines(HDC dc, const RECT& area, bool draw);
    void Draw(HDC dc, const RECT* area) override;

    // DialogPage.
    void Refresh(int line) override;
    void StartTextReveal(int line) override;
    void StopTextReveal() override;
    void PauseTextReveal() override;
    void StartMicAnimation(int line) override;
    void StopMicAnimation() override;
    void StartPointAnimation(int line) override;
    void StopPointAnimation() override;
    void PauseAnimations() override;
    void ShowResultText(int line, const char16_t* text, bool passed) override;
    void ClearResultText() override;
    void PauseResultText() override;
    void SetRecordLine(int) override {}

    void OnRevealTick();
    void AdvanceReveal(int characters);

    const ResultFade& Result() const { return m_result; }
    double RevealCarry() const { return m_revealClock.Carry(); }

    int activeLine = -1;
    int micFrame = -1;
    int pointFrame = -1;
    int revealCount = 0;
    std::u16string revealText;

protected:
    // Called before a layout pass lays out the first line.
    virtual void BeginLayOut() {}
    // Layout of one line below (or over) its first text; returns how far the
    // next line starts below `y`.
    virtual int LayOutRest(HDC dc, int index, DialogLineItem& item, int x, int y, bool draw) = 0;
    // True once `count` characters of a text of `length` are revealed.
    virtual bool RevealComplete(int count, int length) const = 0;
    virtual void SendFadeEnd() = 0;
    // The line the reveal, the animations or the result now belong to.
    virtual void MakeActive(int line) { activeLine = line; }

    int OnCreate() override;
    void OnDestroy() override;
    void OnTimer(UINT_PTR timerId) override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

    DialogLineItem* Line(int index) { return LineAt(m_lines, index); }
    int LineCount() const { return static_cast<int>(m_lines.size()); }
    // Item 0's label edge: clicks at or right of it that hit no line pause.
    bool RightOfLabels(int x) const { return !m_lines.empty() && x >= m_lines.front().labelRect.left; }
    void ScrollLineTextToTop(int line);
    // Draws `text` word-wrapped in `rect` in `colour`, transparent.
    static void DrawWrapped(HDC dc, const char16_t* text, RECT& rect, COLORREF colour);
    // The second line (translation or hint) under the line's text, grey once
    // the line has passed; `shown` false gives it no place.
    void LayOutSecondText(HDC dc, DialogLineItem& item, int x, bool shown, bool draw);
    HBITMAP PointFrame() const;
    bool PointAnimationShown() const { return pointFrame >= 0 && pointFrame < kPointFrameCount; }

    HFONT m_textFont = nullptr;
    HFONT m_secondFont = nullptr;
    HBITMAP m_micBright = nullptr;
    HBITMAP m_micGrey = nullptr;
    HBITMAP m_earphoneBright = nullptr;
    HBITMAP m_earphoneGrey = nullptr;
    HBITMAP m_tapeBright = nullptr;
    HBITMAP m_tapeGrey = nullptr;
    HBITMAP m_background = nullptr;

private:
    void LayOutIconAndLabel(HDC dc, int index, DialogLineItem& item, int x, int y, bool draw);
    HBITMAP IconOf(int visual) const;
    void LoadPictures();
    void DeletePictures();

    DialogLineList& m_lines;
    RevealClock m_revealClock;
    ResultFade m_result;
    std::array<HBITMAP, kMicFrameCount> m_micFrames{};
    std::array<HBITMAP, kPointFrameCount> m_pointFrames{};
};
