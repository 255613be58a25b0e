#pragma once

#include "pages/DialogListWnd.h"

// The list of dialog training (mode 4): every line of TrainingLineList with
// its step icon, speaker label, English text and, while translations are
// shown, the Chinese below it; under the active line the point animation or
// the fading result; after the record line's last word its own-recording
// icon. A click selects a line, plays the recording or pauses. GUI thread.
class CDialogTrainingWnd : public CDialogListWnd {
public:
    CDialogTrainingWnd();

    void ScrollToLine(int line) override;
    void SetRecordLine(int line) override { recordLine = line; }
    void OnLButtonDown(int x, int y) override;
    // Where the record icon of `line` goes: 10 pixels after the last word of
    // its English text, on its last wrapped row.
    void GetRecordIconPosition(HDC dc, int line, int* x, int* y);

    int recordLine = 0;
    // The record icon last drawn was the enabled one.
    bool recordPlayable = false;

protected:
    int OnCreate() override;
    void OnDestroy() override;
    int LayOutRest(HDC dc, int index, DialogLineItem& item, int x, int y, bool draw) override;
    // The whole line stands highlighted for one step before the end.
    bool RevealComplete(int count, int length) const override { return count > length; }
    void SendFadeEnd() override;
    void MakeActive(int line) override { activeLine = recordLine = line; }
    // The lines' inputs, the record line and whether translations show.
    bool AddPictureInputs(PictureFingerprint& print) const override
    {
        CDialogListWnd::AddPictureInputs(print);
        print.Add(recordLine);
        print.Add(TrainingTranslationShown ? 1 : 0);
        return true;
    }

private:
    void LayOutRecordIcon(HDC dc, int index, DialogLineItem& item, int x, bool draw);
    void SelectLine(int line);

    HBITMAP m_recordEnabled = nullptr;
    HBITMAP m_recordDisabled = nullptr;
};
