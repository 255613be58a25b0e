/*
 * Paints the introduction's welcome page: the background at the origin and the picture at (82,
 * 57). It also creates the next button at (800, 350) and shows it at once. The button's command
 * arrives as message ID_INTRO_NEXT and sends the introduction-end event.
 */
#include "pages/WelcomeWnd.h"

#include "events/EventSenders.h"
#include "widgets/CommandButton.h"
#include "widgets/DrawingHelpers.h"
#include "widgets/SkinButtonFactory.h"
#include "widgets/SkinFolder.h"

CWelcomeWnd::CWelcomeWnd() = default;

CWelcomeWnd::~CWelcomeWnd()
{
    DestroyWindow();
    DeleteResources();
}

int CWelcomeWnd::OnCreate()
{
    if (fw::Window::OnCreate() == -1) {
        return -1;
    }
    m_hBackground = LoadSkinPicture(u"WelcomeBackground");
    m_hPicture = LoadSkinPicture(u"welcome_pic");
    m_pNextButton = CreateSkinCommandButton(u"IntroductionNextBtn", static_cast<int>(ID_INTRO_NEXT), u"", this,
                                            kNextButtonPlace.x, kNextButtonPlace.y);
    m_pNextButton->ShowWindow(platform::SW_SHOW);
    return 0;
}

void CWelcomeWnd::DeleteResources()
{
    DeletePicture(m_hBackground);
    DeletePicture(m_hPicture);
    DestroySkinButton(m_pNextButton);
}

void CWelcomeWnd::OnDestroy()
{
    fw::Window::OnDestroy();
    DeleteResources();
}

void CWelcomeWnd::OnPaint()
{
    PAINTSTRUCT paint;
    HDC dc = BeginPaint(&paint);
    DrawBitmap(m_hBackground, dc, 0, 0);
    DrawBitmap(m_hPicture, dc, kPicturePlace.x, kPicturePlace.y);
    EndPaint(&paint);
}

BOOL CWelcomeWnd::OnEraseBkgnd(HDC dc)
{
    // Erasing is suppressed; OnPaint draws the background picture itself.
    return SuppressEraseBackground(dc);
}

LRESULT CWelcomeWnd::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    // This handler does not stop the message: after the event is sent, the message still goes to
    // the base window procedure.
    if (message == ID_INTRO_NEXT) {
        SendIntroductionEndEvent();
    }
    return fw::Window::WindowProc(message, wParam, lParam);
}
