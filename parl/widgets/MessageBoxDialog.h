#pragma once

#include <string>

#include "platform/framework/Dialog.h"

class CCommandButton;

// The skinned yes/no question box: the question, a fixed second line and
// two buttons. After the modal run the caller's result holds 2 (yes: the
// yes button or Enter) or 3 (no: the no button, Escape or closing).
class CMessageBoxDialog : public fw::Dialog {
public:
    static constexpr int ID_MSGBOX_YES = 5137;
    static constexpr int ID_MSGBOX_NO = 5138;
    static constexpr int kAnswerYes = 2;
    static constexpr int kAnswerNo = 3;
    static constexpr std::size_t kLineCapacity = 260; // with the terminator

    // Sets *result to 0; the question is cut to 259 characters.
    CMessageBoxDialog(int* result, const char16_t* text);
    ~CMessageBoxDialog() override;

    const std::u16string& FirstLine() const { return m_firstLine; }
    const std::u16string& SecondLine() const { return m_secondLine; }
    CCommandButton* YesButton() const { return m_pYesButton; }
    CCommandButton* NoButton() const { return m_pNoButton; }

protected:
    BOOL OnInitDialog() override;
    void OnOK() override;
    void OnCancel() override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    void OnPaint() override;
    void OnDestroy() override;

private:
    void DeleteResources();

    int* m_pResult;
    std::u16string m_firstLine;
    std::u16string m_secondLine;
    CCommandButton* m_pYesButton = nullptr;
    CCommandButton* m_pNoButton = nullptr;
    HBITMAP m_hBackground = nullptr;
    HFONT m_hFirstLineFont = nullptr;
    HFONT m_hSecondLineFont = nullptr;
};
