#pragma once

#include "platform/framework/Window.h"

class CCommandButton;

// The welcome page of the introduction: a background, a picture and the
// next button, which ends the introduction. GUI thread.
class CWelcomeWnd : public fw::Window {
public:
    static constexpr UINT ID_INTRO_NEXT = 1155;
    static constexpr POINT kPicturePlace{82, 57};
    static constexpr POINT kNextButtonPlace{800, 350};

    CWelcomeWnd();
    ~CWelcomeWnd() override;

    CCommandButton* NextButton() const { return m_pNextButton; }

protected:
    int OnCreate() override;
    void OnDestroy() override;
    void OnPaint() override;
    BOOL OnEraseBkgnd(HDC dc) override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    void DeleteResources();

    CCommandButton* m_pNextButton = nullptr;
    HBITMAP m_hBackground = nullptr;
    HBITMAP m_hPicture = nullptr;
};
