/*
 * Draws the state bar's background picture and creates the play/pause check button at (490, 9).
 * The button's command reaches WindowProc as a message whose number is kButtonPlayPause, and
 * becomes the pause-or-resume event for the current mode. The background is loaded at construction
 * and released both on destroy and in the destructor.
 */
#include "pages/StateView.h"

#include "events/EventSenders.h"
#include "frame/MainFrameOperations.h"
#include "widgets/CheckButton.h"
#include "widgets/DrawingHelpers.h"
#include "widgets/SkinButtonFactory.h"
#include "widgets/SkinFolder.h"

CStateView::CStateView()
{
    m_hBackground = LoadSkinPicture(u"StateBackground");
}

CStateView::~CStateView()
{
    DestroyWindow();
    DestroySkinButton(m_pPlayButton);
    DeletePicture(m_hBackground);
}

int CStateView::OnCreate()
{
    if (fw::View::OnCreate() == -1) {
        return -1;
    }
    m_pPlayButton = CreateSkinCheckButton(u"MainFramePlayButton", kButtonPlayPause, u"播放/暂停", this, 490, 9);
    return 0;
}

void CStateView::OnDestroy()
{
    fw::View::OnDestroy();
    DestroySkinButton(m_pPlayButton);
    DeletePicture(m_hBackground);
}

void CStateView::OnDraw(HDC dc)
{
    DrawBitmap(m_hBackground, dc, 0, 0);
}

BOOL CStateView::OnEraseBkgnd(HDC dc)
{
    return SuppressEraseBackground(dc);
}

LRESULT CStateView::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    // The command is handled here and not passed on; returning 0 ends the message.
    if (static_cast<int>(message) == kButtonPlayPause) {
        SendPauseOrResumeEvent();
        return 0;
    }
    return fw::View::WindowProc(message, wParam, lParam);
}
