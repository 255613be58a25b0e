/*
 * Lifecycle, timers and messages of the free-dialog page. FreeParlPage calls start, hold or stop
 * the effects. Each effect timer advances its state object, calls Changed when the picture
 * differs, and posts an end message whose handler stops the timer and sends the end event. The two
 * repaint timers compare CurrentPictureKey with the key Draw recorded and refresh the panes only
 * when they differ. Starting, stopping or holding an effect removes any end message already queued
 * for it.
 */
#include "pages/FreeParlWnd.h"

#include <string>

#include "events/EventSenders.h"
#include "lists/FreeParlDisplayState.h"
#include "platform/Clock.h"
#include "platform/Drawing.h"
#include "platform/Text.h"
#include "widgets/DrawingHelpers.h"
#include "widgets/SkinFolder.h"

CFreeParlWnd::CFreeParlWnd() = default;

CFreeParlWnd::~CFreeParlWnd()
{
    // The base destructor can no longer reach this class's OnDestroy.
    DestroyWindow();
    // The fonts are nulled after deletion, so a second DeleteResources after OnDestroy skips them.
    DeleteResources();
}

int CFreeParlWnd::OnCreate()
{
    if (CListWindowBase::OnCreate() == -1) {
        return -1;
    }
    StopRepaintTimer(); // this page repaints on its own timers, started when shown
    LoadResources();
    return 0;
}

void CFreeParlWnd::OnDestroy()
{
    // The repaint timers stop before the base teardown, so no tick runs against a window being
    // destroyed.
    KillTimer(TIMER_REPAINT_LEARNER);
    KillTimer(TIMER_REPAINT_PARTNER);
    CListWindowBase::OnDestroy();
    DeleteResources();
}

void CFreeParlWnd::LoadResources()
{
    m_hBackground = LoadSkinPicture(u"KeySentenceBackground");
    m_hEarphoneBright = LoadSkinFile(u"KeySentenceEarphoneBright.bmp");
    m_hEarphoneGrey = LoadSkinFile(u"KeySentenceEarphoneGrey.bmp");
    m_hMicBright = LoadSkinFile(u"KeySentenceMicBright.bmp");
    m_hMicGrey = LoadSkinFile(u"KeySentenceMicGrey.bmp");
    m_hHintIcon = LoadSkinFile(u"FreeDialogHintIcon.bmp");
    // Two separate font handles, each deleted once in DeleteResources.
    m_hFontLearner = CreateUiFont(18, u"Arial", 400);
    m_hFontText = CreateUiFont(18, u"Arial", 400);
    // Each frame's skin name has its index appended; frame 2, for example, is
    // SmallMicrophoneAnimation2.
    for (int frame = 0; frame < kMicFrameCount; ++frame) {
        m_hMicFrames[static_cast<std::size_t>(frame)] =
            LoadSkinPicture(u"SmallMicrophoneAnimation" + platform::ToUtf16(frame));
    }
    for (int frame = 0; frame < kPointFrameCount; ++frame) {
        m_hPointFrames[static_cast<std::size_t>(frame)] = LoadSkinPicture(u"PointAnimation" + platform::ToUtf16(frame));
    }
}

void CFreeParlWnd::DeleteResources()
{
    for (HBITMAP* picture : {&m_hBackground, &m_hEarphoneBright, &m_hEarphoneGrey, &m_hMicBright, &m_hMicGrey,
                             &m_hHintIcon}) {
        DeletePicture(*picture);
    }
    for (HBITMAP& frame : m_hMicFrames) {
        DeletePicture(frame);
    }
    for (HBITMAP& frame : m_hPointFrames) {
        DeletePicture(frame);
    }
    for (HFONT* font : {&m_hFontLearner, &m_hFontText}) {
        if (*font != nullptr) {
            platform::DeleteObject(*font);
            *font = nullptr;
        }
    }
}

void CFreeParlWnd::ShowPanel(bool show)
{
    // Hiding stops only the repaint timers and the window; the effect timers are left as they are.
    if (!show) {
        KillTimer(TIMER_REPAINT_LEARNER);
        KillTimer(TIMER_REPAINT_PARTNER);
        ShowWindow(platform::SW_HIDE);
        return;
    }
    UpdateScrollRange();
    SetTimer(TIMER_REPAINT_LEARNER, kFastRepaintMs);
    SetTimer(TIMER_REPAINT_PARTNER, kFastRepaintMs);
    // Clearing the painted key makes the first repaint tick after showing paint whatever the key
    // is.
    m_paintedValid = false;
    ShowWindow(platform::SW_SHOW);
}

void CFreeParlWnd::UpdateScrollRange()
{
    // A click between now and the next paint finds the rows where they show.
    UpdateScrollRangeInPlace();
}

CFreeParlWnd::PictureKey CFreeParlWnd::CurrentPictureKey() const
{
    const FreeParlDisplayState& display = FreeParlDisplay;
    // The key holds text pointers, not text contents, so new text at the same address is seen only
    // through m_changes.
    PictureKey key;
    key.partnerText = display.partnerText;
    key.learnerText = display.learnerText;
    key.partnerIcon = display.partnerIcon;
    key.learnerIcon = display.learnerIcon;
    key.partnerTextComplete = display.partnerTextComplete;
    key.showHint = display.showHint;
    key.changes = m_changes;
    // The scroll position is part of the key, so scrolling alone causes a repaint.
    key.scrollPosition = ScrollPosition();
    return key;
}

bool CFreeParlWnd::RepaintIfChanged()
{
    // Without a scroll view nothing can be refreshed, and the timer rests.
    if (ScrollView() == nullptr) {
        return false;
    }
    if (m_paintedValid && CurrentPictureKey() == m_painted) {
        return false;
    }
    ScrollView()->RefreshPanes();
    return true;
}

void CFreeParlWnd::OnTimer(UINT_PTR timerId)
{
    switch (timerId) {
    case TIMER_REPAINT_PARTNER:
    case TIMER_REPAINT_LEARNER:
        if (!RepaintIfChanged()) {
            RestTimer(timerId); // until a message can have changed the key
        }
        break;
    case TIMER_WORD_REVEAL:
        OnWordRevealTick();
        break;
    case TIMER_HINT_FADE:
        OnHintFadeTick();
        break;
    case TIMER_FREE_MIC_ANIMATION:
        // The frame index cycles from 0 to kMicFrameCount - 1; from -1 the next frame is 0.
        m_micFrame = (m_micFrame + 1) % kMicFrameCount;
        Changed();
        break;
    case TIMER_FREE_POINT_ANIMATION:
        m_pointFrame = (m_pointFrame + 1) % kPointFrameCount;
        Changed();
        break;
    case TIMER_RESULT_FADE:
        OnResultFadeStep();
        break;
    default:
        break;
    }
    // The base sees every timer id after this class has handled it.
    CListWindowBase::OnTimer(timerId);
}

LRESULT CFreeParlWnd::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    // The end arrives as a posted message, so the tick that found it has finished. The timer is
    // killed, the final picture refreshed, and then the end is reported.
    case UM_WORD_REVEAL_END:
        KillTimer(TIMER_WORD_REVEAL);
        if (ScrollView() != nullptr) {
            ScrollView()->RefreshPanes();
        }
        SendAnimateSentenceEndFromFreeParlWnd();
        break;
    case UM_HINT_FADE_END:
        KillTimer(TIMER_HINT_FADE);
        if (ScrollView() != nullptr) {
            ScrollView()->RefreshPanes();
        }
        break;
    case UM_FADE_END:
        // The fade timer was already stopped by ClearResultText in OnResultFadeStep.
        SendPlayAsrResultAnimationEndFromFreeParlWnd();
        break;
    default:
        break;
    }
    return CListWindowBase::WindowProc(message, wParam, lParam);
}

void CFreeParlWnd::OnWordRevealTick()
{
    // Changed is called only when the tick actually revealed a word.
    const std::size_t shown = m_reveal.Revealed().size();
    const bool ended = m_reveal.Tick(platform::GetTickCount());
    if (m_reveal.Revealed().size() != shown) {
        Changed();
    }
    if (ended) {
        PostMessage(UM_WORD_REVEAL_END);
    }
}

void CFreeParlWnd::OnHintFadeTick()
{
    // Only red is compared, since all three channels start at the same grey and step together.
    const std::int32_t red = m_hint.Red();
    const bool ended = m_hint.Tick(platform::GetTickCount());
    if (m_hint.Red() != red) {
        Changed();
    }
    if (ended) {
        PostMessage(UM_HINT_FADE_END);
    }
}

void CFreeParlWnd::OnResultFadeStep()
{
    const bool ended = m_result.Step();
    Changed();
    if (ended) {
        // The clear runs before the post, because ClearResultText removes queued UM_FADE_END
        // messages and would otherwise take this one back.
        ClearResultText();
        PostMessage(UM_FADE_END);
    }
}

// A reveal, fade or result that is stopped or held reports nothing: an end
// already queued for it is taken back too.

void CFreeParlWnd::StartWordReveal(const char16_t* text)
{
    // A stale end from the previous reveal is removed, so it is not reported for the new one.
    platform::RemoveQueuedMessages(GetSafeHwnd(), UM_WORD_REVEAL_END);
    m_reveal.Start(text, platform::GetTickCount());
    SetTimer(TIMER_WORD_REVEAL, kWordRevealMs);
    Changed();
}

void CFreeParlWnd::StopWordReveal()
{
    StopWithoutEnd(TIMER_WORD_REVEAL, UM_WORD_REVEAL_END);
    m_reveal.Clear();
    Changed();
}

void CFreeParlWnd::HoldWordReveal()
{
    // The revealed words stay on screen, so the picture does not change.
    StopWithoutEnd(TIMER_WORD_REVEAL, UM_WORD_REVEAL_END);
    m_reveal.Hold();
}

void CFreeParlWnd::StartHintFade(const char16_t* text)
{
    platform::RemoveQueuedMessages(GetSafeHwnd(), UM_HINT_FADE_END);
    m_hint.Start(text, platform::GetTickCount());
    SetTimer(TIMER_HINT_FADE, kHintFadeMs);
    Changed();
}

void CFreeParlWnd::HoldHintFade()
{
    StopWithoutEnd(TIMER_HINT_FADE, UM_HINT_FADE_END);
    m_hint.Hold();
}

void CFreeParlWnd::ResetFreeParlHint()
{
    StopWithoutEnd(TIMER_HINT_FADE, UM_HINT_FADE_END);
    m_hint.Clear();
    Changed();
}

void CFreeParlWnd::ShowResultText(const char16_t* text, bool passed)
{
    // Clearing first stops a running fade without its end being reported.
    ClearResultText();
    m_result.Start(text, passed);
    // The result text changes the learner row's height, so the range and rectangles are
    // recomputed.
    UpdateScrollRange();
    SetTimer(TIMER_RESULT_FADE, kFadeMs);
}

void CFreeParlWnd::ClearResultText()
{
    StopWithoutEnd(TIMER_RESULT_FADE, UM_FADE_END);
    m_result.Clear();
    UpdateScrollRange();
}

void CFreeParlWnd::HoldFreeParlResult()
{
    StopWithoutEnd(TIMER_RESULT_FADE, UM_FADE_END);
    m_result.EmptyText();
    Changed();
}

void CFreeParlWnd::RestartFreeParlAnimation()
{
    KillTimer(TIMER_FREE_MIC_ANIMATION);
    m_micFrame = -1;
    UpdateScrollRange();
    m_micFrame = 0;
    UpdateScrollRange();
    SetTimer(TIMER_FREE_MIC_ANIMATION, kAnimationMs);
}

void CFreeParlWnd::RestartPointAnimation()
{
    KillTimer(TIMER_FREE_POINT_ANIMATION);
    m_pointFrame = 0;
    UpdateScrollRange();
    SetTimer(TIMER_FREE_POINT_ANIMATION, kAnimationMs);
}

void CFreeParlWnd::StopMicAnimation()
{
    KillTimer(TIMER_FREE_MIC_ANIMATION);
    m_micFrame = -1;
    UpdateScrollRange();
}

void CFreeParlWnd::StopPointAnimation()
{
    KillTimer(TIMER_FREE_POINT_ANIMATION);
    m_pointFrame = -1;
    Changed();
}

void CFreeParlWnd::HoldAnimations()
{
    // Holding kills both timers but keeps the current frames, so the last frame stays drawn.
    KillTimer(TIMER_FREE_MIC_ANIMATION);
    KillTimer(TIMER_FREE_POINT_ANIMATION);
}
