#include "pages/KeySentenceWnd.h"

#include "events/EventSenders.h"
#include "platform/Drawing.h"
#include "platform/Text.h"
#include "widgets/DrawingHelpers.h"
#include "widgets/SkinFolder.h"

CKeySentenceWnd::CKeySentenceWnd() = default;

CKeySentenceWnd::~CKeySentenceWnd()
{
    DestroyWindow();
    DeletePictures();
}

void CKeySentenceWnd::LoadPictures()
{
    m_hBackground = LoadSkinPicture(u"KeySentenceBackground");
    m_hMicBright = LoadSkinFile(u"KeySentenceMicBright.bmp");
    m_hMicGrey = LoadSkinFile(u"KeySentenceMicGrey.bmp");
    m_hEarphoneBright = LoadSkinFile(u"KeySentenceEarphoneBright.bmp");
    m_hEarphoneGrey = LoadSkinFile(u"KeySentenceEarphoneGrey.bmp");
    m_hTapeBright = LoadSkinFile(u"KeySentenceTapeBright.bmp");
    m_hTapeGrey = LoadSkinFile(u"KeySentenceTapeGrey.bmp");
    m_hRecordEnable = LoadSkinFile(u"PlayRecordEnable.bmp");
    m_hRecordDisable = LoadSkinFile(u"PlayRecordDisable.bmp");
    for (int frame = 0; frame < kMicFrameCount; ++frame) {
        m_hMicFrames[static_cast<std::size_t>(frame)] =
            LoadSkinPicture(u"SmallMicrophoneAnimation" + platform::ToUtf16(frame));
    }
    for (int frame = 0; frame < kPointFrameCount; ++frame) {
        m_hPointFrames[static_cast<std::size_t>(frame)] = LoadSkinPicture(u"PointAnimation" + platform::ToUtf16(frame));
    }
}

void CKeySentenceWnd::DeletePictures()
{
    for (HBITMAP* picture : {&m_hBackground, &m_hMicBright, &m_hMicGrey, &m_hEarphoneBright, &m_hEarphoneGrey,
                             &m_hTapeBright, &m_hTapeGrey, &m_hRecordEnable, &m_hRecordDisable}) {
        DeletePicture(*picture);
    }
    for (HBITMAP& frame : m_hMicFrames) {
        DeletePicture(frame);
    }
    for (HBITMAP& frame : m_hPointFrames) {
        DeletePicture(frame);
    }
    for (HFONT* font : {&m_hFontText, &m_hFontSmall}) {
        if (*font != nullptr) {
            platform::DeleteObject(*font);
            *font = nullptr;
        }
    }
}

int CKeySentenceWnd::OnCreate()
{
    // The base creates the scroll view over the client area and starts the
    // repaint timer; the pane paints only once the pictures are here.
    LoadPictures();
    m_hFontText = CreateUiFont(18, u"Arial", 400);
    m_hFontSmall = CreateUiFont(14, u"宋体", 400);
    return CListWindowBase::OnCreate();
}

void CKeySentenceWnd::OnDestroy()
{
    CListWindowBase::OnDestroy();
    DeletePictures();
    m_micFrame = -1;
    m_pointFrame = -1;
}

void CKeySentenceWnd::OnTimer(UINT_PTR timerId)
{
    switch (timerId) {
    case TIMER_REVEAL:
        OnRevealTick();
        break;
    case TIMER_MIC_ANIMATION:
        m_micFrame = m_micFrame + 1 >= kMicFrameCount ? 0 : m_micFrame + 1;
        break;
    case TIMER_POINT_ANIMATION:
        m_pointFrame = m_pointFrame + 1 >= kPointFrameCount ? 0 : m_pointFrame + 1;
        break;
    case TIMER_RESULT_FADE:
        OnFadeTick();
        break;
    default:
        break;
    }
    CListWindowBase::OnTimer(timerId);
}

LRESULT CKeySentenceWnd::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case UM_REVEAL_END:
        SendAnimateSentenceEndFromKeySentenceWnd();
        return 0;
    case UM_FADE_END:
        SendPlayAsrResultAnimationEndFromKeySentenceWnd();
        return 0;
    default:
        return CListWindowBase::WindowProc(message, wParam, lParam);
    }
}
