#pragma once

#include <array>
#include <string>

#include "frame/KeySentencePage.h"
#include "pages/RevealClock.h"
#include "pages/SentenceListWnd.h"

struct SentenceItem;

// The list page of key-sentence practice: every item of SentenceList as a
// numbered entry (status icon, number, wrapped English text and, while the
// learner wants it, the Chinese line), with the text reveal, the microphone
// and point animations and the fading verdict on the active sentence and the
// own-recording button after the current sentence's last word. Clicks become
// events for the current controller; the controller changes the items and
// calls the operations below. GUI thread.
class CKeySentenceWnd : public CSentenceListWnd, public KeySentencePage {
public:
    CKeySentenceWnd();
    ~CKeySentenceWnd() override;

    int LayOut(HDC dc, const RECT& rect, bool paint) override { return DrawSentences(dc, rect, paint); }
    // Lays out (and with `paint` draws) every item from rect's top-left
    // corner downwards, writing the items' rectangles; returns the height.
    int DrawSentences(HDC dc, const RECT& rect, bool paint);
    // Where the own-recording button of item i goes: 10 pixels after the
    // last word of its text's last line, at the top of that line. Reads the
    // item's textRect of the last layout pass.
    void GetRecordButtonPos(HDC dc, int i, int* x, int* y);

    // KeySentencePage.
    void SetCurrentSentence(int index) override { m_current = index; }
    void ScrollToSentence(int index) override;
    void StartTextReveal(int index) override;
    void StopTextReveal() override;
    void StartMicAnimation(int index) override;
    void StartPointAnimation(int index) override;
    void StopAnimations() override { CSentenceListWnd::StopAnimations(); }
    void PauseEffects() override;
    void ShowResultText(int index, const char16_t* text, bool passed) override
    {
        CSentenceListWnd::ShowResultText(index, text, passed);
    }

    // Observer slot of the pane.
    void OnLButtonDown(int x, int y) override;

    int CurrentSentence() const { return m_current; }
    const std::u16string& RevealedText() const { return m_revealedText; }
    int RevealedCount() const { return m_revealedCount; }
    bool RecordEnabled() const { return m_recordEnabled; }

protected:
    int OnCreate() override;
    void OnDestroy() override;
    void OnTimer(UINT_PTR timerId) override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    void SendFadeEnd() override;
    // The list's inputs, the current sentence, whether a reveal shows and
    // whether the translations show.
    bool AddPictureInputs(PictureFingerprint& print) const override;
    // The list's effects and the revealed text.
    void AddEffectInputs(PictureFingerprint& print) const override;
    // The sentence an effect starts on also gets the own-recording button.
    void SetActiveSentence(int index) override { m_active = m_current = index; }

private:
    struct ItemLayout;

    void LoadPictures();
    void DeletePictures();
    void LayOutItem(HDC dc, SentenceItem& item, int index, ItemLayout& layout, bool paint);
    void DrawIcon(HDC dc, SentenceItem& item, int index, int left, int y, bool paint);
    void DrawRecordButton(HDC dc, SentenceItem& item, int index, int left, bool paint);
    RECT LayOutExtraArea(HDC dc, int index, int left, int top, bool paint);
    void OnRevealTick();
    void AdvanceReveal(int characters);
    void SelectSentence(int index);
    HBITMAP IconOf(int visual) const;

    HBITMAP m_hEarphoneBright = nullptr;
    HBITMAP m_hEarphoneGrey = nullptr;
    HBITMAP m_hTapeBright = nullptr;
    HBITMAP m_hTapeGrey = nullptr;
    HBITMAP m_hRecordEnable = nullptr;
    HBITMAP m_hRecordDisable = nullptr;
    bool m_recordEnabled = false;
    int m_current = 0;
    // The reveal runs from StartTextReveal until its end or a stop; its end
    // is posted at most once per start.
    bool m_revealRunning = false;
    int m_revealedCount = 0;
    std::u16string m_revealedText;
    RevealClock m_revealClock;
};
