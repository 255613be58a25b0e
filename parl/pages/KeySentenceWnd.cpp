/*
 * Sets up the practice page's window: its six skin bitmaps are loaded before the base's OnCreate
 * and deleted on destroy and in the destructor. The reveal timer and the posted reveal-end message
 * are handled here, and the picture fingerprint gains this page's own state; every other timer and
 * message goes on to CSentenceListWnd.
 */
#include "pages/KeySentenceWnd.h"

#include "controllers/KeySentenceController.h"
#include "events/EventSenders.h"
#include "widgets/SkinFolder.h"

CKeySentenceWnd::CKeySentenceWnd()
    : CSentenceListWnd(u"KeySentenceBackground", Timers{TIMER_MIC_ANIMATION, TIMER_POINT_ANIMATION})
{
}

CKeySentenceWnd::~CKeySentenceWnd()
{
    DestroyWindow();
    DeletePictures();
}

void CKeySentenceWnd::LoadPictures()
{
    m_hEarphoneBright = LoadSkinFile(u"KeySentenceEarphoneBright.bmp");
    m_hEarphoneGrey = LoadSkinFile(u"KeySentenceEarphoneGrey.bmp");
    m_hTapeBright = LoadSkinFile(u"KeySentenceTapeBright.bmp");
    m_hTapeGrey = LoadSkinFile(u"KeySentenceTapeGrey.bmp");
    m_hRecordEnable = LoadSkinFile(u"PlayRecordEnable.bmp");
    m_hRecordDisable = LoadSkinFile(u"PlayRecordDisable.bmp");
}

void CKeySentenceWnd::DeletePictures()
{
    for (HBITMAP* picture : {&m_hEarphoneBright, &m_hEarphoneGrey, &m_hTapeBright, &m_hTapeGrey, &m_hRecordEnable,
                             &m_hRecordDisable}) {
        DeletePicture(*picture);
    }
}

int CKeySentenceWnd::OnCreate()
{
    LoadPictures();
    return CSentenceListWnd::OnCreate();
}

void CKeySentenceWnd::OnDestroy()
{
    CSentenceListWnd::OnDestroy();
    DeletePictures();
}

void CKeySentenceWnd::OnTimer(UINT_PTR timerId)
{
    if (timerId == TIMER_REVEAL) {
        OnRevealTick();
    }
    // Handling the reveal tick does not keep the timer id from the base.
    CSentenceListWnd::OnTimer(timerId);
}

LRESULT CKeySentenceWnd::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == UM_REVEAL_END) {
        // A posted reveal end becomes the controller's event here, after the call that posted it
        // has returned.
        SendAnimateSentenceEndFromKeySentenceWnd();
        return 0;
    }
    return CSentenceListWnd::WindowProc(message, wParam, lParam);
}

bool CKeySentenceWnd::AddPictureInputs(PictureFingerprint& print) const
{
    CSentenceListWnd::AddPictureInputs(print);
    print.Add(m_current);
    print.Add(ShowKeySentenceChinese ? 1 : 0);
    // Only whether revealed text exists counts here; its characters go into the effect inputs.
    print.Add(m_revealedText.empty() ? 1 : 0);
    return true;
}

void CKeySentenceWnd::AddEffectInputs(PictureFingerprint& print) const
{
    CSentenceListWnd::AddEffectInputs(print);
    print.Add(m_revealedText);
}

void CKeySentenceWnd::SendFadeEnd()
{
    SendPlayAsrResultAnimationEndFromKeySentenceWnd();
}
