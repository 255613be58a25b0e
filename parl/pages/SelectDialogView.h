#pragma once

#include <array>

#include "platform/framework/View.h"

class CCheckButton;

// The dialog selector of the dialog pages: four check buttons that choose
// dialog 1 to 4 of the lesson, right of the label its background carries.
// The dialog controllers set the buttons' states through the main frame.
// GUI thread.
class SelectDialogView : public fw::View {
public:
    static constexpr int ID_DIALOG_1 = 5200;
    static constexpr int kButtonCount = 4;
    static constexpr int kButtonTop = 7;
    static constexpr int kButtonPitch = 19;
    static constexpr COLORREF kLabelColour = 0x6E6E6E;

    SelectDialogView();
    ~SelectDialogView() override;

    // The width of the label "Select Dialog:" as laid out at creation.
    int LabelWidth() const { return m_labelWidth; }

    std::array<CCheckButton*, kButtonCount> m_pButtons{};

protected:
    int OnCreate() override;
    void OnDestroy() override;
    void OnDraw(HDC dc) override;
    BOOL OnEraseBkgnd(HDC dc) override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    int MeasureLabel();
    void DeleteResources();

    HBITMAP m_hBackground = nullptr;
    HFONT m_hFont = nullptr;
    int m_labelWidth = 0;
};
