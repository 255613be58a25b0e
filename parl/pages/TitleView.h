#pragma once

#include <string>

#include "platform/framework/View.h"

class CCommandButton;

// The title bar along the top of the main window: the lesson's title
// centred, the study-goal button left of it, the logo, the minimise and
// close buttons. Pressing on the bar outside its buttons drags the main
// window. GUI thread.
class CTitleView : public fw::View {
public:
    static constexpr std::size_t kTitleCapacity = 260; // with the terminator
    static constexpr int UM_QUIT = 5121;
    static constexpr int UM_MINIMIZE = 5122;
    static constexpr int ID_LOGO = 5125;
    static constexpr int ID_GOAL = 5126;
    static constexpr RECT kTitleArea{140, 40, 879, 65};
    static constexpr COLORREF kTitleColour = RGB(87, 86, 81);

    CTitleView();
    ~CTitleView() override;

    // Sets the title and places the goal button 10 pixels left of the
    // centred title, vertically centred on its line, and shows it; a null or
    // empty title clears the text and hides the button. A non-null tooltip
    // becomes the goal button's. Repaints the bar at once.
    void SetTitle(const char16_t* title, const char16_t* goalToolTip);
    const std::u16string& GetTitle() const { return m_szTitle; }

    CCommandButton* m_pCloseButton = nullptr;
    CCommandButton* m_pMinButton = nullptr;
    CCommandButton* m_pLogoButton = nullptr;
    CCommandButton* m_pGoalButton = nullptr;

protected:
    int OnCreate() override;
    void OnDestroy() override;
    void OnDraw(HDC dc) override;
    BOOL OnEraseBkgnd(HDC dc) override;
    void OnLButtonDown(UINT flags, POINT point) override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    void DeleteResources();

    HBITMAP m_hBackground = nullptr;
    HFONT m_hTitleFont = nullptr;
    std::u16string m_szTitle;
};
