/*
 * Implements the list window shared by the dialog training and dialog test pages. Each layout pass
 * walks every line, storing its icon, label and text rectangles and painting them when asked, then
 * lets the page's LayOutRest place the rest and say where the next line begins. Four timers act on
 * the active line: the text reveal paced by the line's msPerChar through RevealClock, the
 * microphone and point animation frames, and the verdict fade through ResultFade. A finished
 * reveal or fade posts a message to this window, and WindowProc turns it into the controller's
 * event once the timer handler has returned.
 */
#include "pages/DialogListWnd.h"

#include <algorithm>
#include <cstdint>

#include "events/EventSenders.h"
#include "platform/Clock.h"
#include "platform/Drawing.h"
#include "platform/Text.h"
#include "platform/TextDrawing.h"
#include "widgets/DrawingHelpers.h"
#include "widgets/SkinFolder.h"

namespace {

constexpr COLORREF kLabelGrey = 0x7F7F7F;
constexpr COLORREF kSecondGrey = 0x7F7F7F;
constexpr COLORREF kRevealText = 0xFFFFFF;

double NowMs()
{
    return static_cast<double>(platform::GetTickCount64());
}

} // namespace

CDialogListWnd::CDialogListWnd(DialogLineList& lines) : m_lines(lines) {}

CDialogListWnd::~CDialogListWnd()
{
    DestroyWindow();
}

int CDialogListWnd::OnCreate()
{
    // Pictures load only after the base window exists; a failed base create loads nothing.
    if (CListWindowBase::OnCreate() == -1) {
        return -1;
    }
    LoadPictures();
    return 0;
}

void CDialogListWnd::OnDestroy()
{
    CListWindowBase::OnDestroy();
    DeletePictures();
    m_result.Clear();
    // Frames at -1 keep later paints from drawing any freed animation frame.
    micFrame = -1;
    pointFrame = -1;
}

void CDialogListWnd::LoadPictures()
{
    m_background = LoadSkinPicture(u"DialogTrainingBackground");
    m_textFont = CreateUiFont(18, u"Arial", platform::FW_NORMAL);
    m_secondFont = CreateUiFont(14, u"宋体", platform::FW_NORMAL);
    m_micBright = LoadSkinFile(u"KeySentenceMicBright.bmp");
    m_micGrey = LoadSkinFile(u"KeySentenceMicGrey.bmp");
    m_earphoneBright = LoadSkinFile(u"KeySentenceEarphoneBright.bmp");
    m_earphoneGrey = LoadSkinFile(u"KeySentenceEarphoneGrey.bmp");
    // Frame pictures are named by their index, starting at 0.
    for (int frame = 0; frame < kMicFrameCount; ++frame) {
        m_micFrames[static_cast<std::size_t>(frame)] =
            LoadSkinPicture(u"SmallMicrophoneAnimation" + platform::ToUtf16(frame));
    }
    for (int frame = 0; frame < kPointFrameCount; ++frame) {
        m_pointFrames[static_cast<std::size_t>(frame)] = LoadSkinPicture(u"PointAnimation" + platform::ToUtf16(frame));
    }
}

void CDialogListWnd::DeletePictures()
{
    // Fonts are nulled after deletion, so a repeated call deletes nothing twice.
    for (HFONT* font : {&m_textFont, &m_secondFont}) {
        if (*font != nullptr) {
            platform::DeleteObject(*font);
            *font = nullptr;
        }
    }
    for (HBITMAP* picture :
         {&m_micBright, &m_micGrey, &m_earphoneBright, &m_earphoneGrey, &m_tapeBright, &m_tapeGrey, &m_background}) {
        DeletePicture(*picture);
    }
    for (HBITMAP& frame : m_micFrames) {
        DeletePicture(frame);
    }
    for (HBITMAP& frame : m_pointFrames) {
        DeletePicture(frame);
    }
}

void CDialogListWnd::Draw(HDC dc, const RECT* area)
{
    DrawBitmap(m_background, dc, area->left, area->top);
    CListWindowBase::Draw(dc, area);
}

HBITMAP CDialogListWnd::IconOf(int visual) const
{
    switch (visual) {
    case kVisualEarphone: return m_earphoneBright;
    case kVisualEarphoneGrey: return m_earphoneGrey;
    case kVisualMicrophone: return m_micBright;
    case kVisualMicrophoneGrey: return m_micGrey;
    case kVisualTape: return m_tapeBright;
    case kVisualTapeGrey: return m_tapeGrey;
    default: return nullptr;
    }
}

HBITMAP CDialogListWnd::PointFrame() const
{
    return PointAnimationShown() ? m_pointFrames[static_cast<std::size_t>(pointFrame)] : nullptr;
}

void CDialogListWnd::DrawWrapped(HDC dc, const char16_t* text, RECT& rect, COLORREF colour)
{
    platform::SetTextColor(dc, colour);
    platform::SetBkMode(dc, platform::TRANSPARENT);
    platform::DrawText(dc, text != nullptr ? text : u"", -1, &rect, platform::DT_WORDBREAK);
}

void CDialogListWnd::LayOutSecondText(HDC dc, DialogLineItem& item, int x, bool shown, bool draw)
{
    if (!shown) {
        item.secondRect = RECT{};
        return;
    }
    platform::SelectObject(dc, m_secondFont);
    item.secondRect = MeasureWrappedText(dc, item.secondText, x + kTextLeft, item.textRect.bottom + 10, x + kTextRight);
    if (draw) {
        DrawWrapped(dc, item.secondText, item.secondRect, item.colour == kColourPassed ? kSecondGrey : 0);
    }
    platform::SelectObject(dc, m_textFont);
}

void CDialogListWnd::LayOutIconAndLabel(HDC dc, int index, DialogLineItem& item, int x, int y, bool draw)
{
    const SIZE iconSize = platform::GetBitmapSize(m_earphoneBright);
    // Values 2 to 7, earphone to grey tape, get an icon rectangle as tall as the bright earphone
    // picture; no icon and any other value get an empty one.
    if (item.visual >= kVisualEarphone && item.visual <= kVisualTapeGrey) {
        item.iconRect = RECT{x + kIconLeft, y, x + kIconRight, y + iconSize.cy};
        if (draw) {
            DrawTransparentBitmap(IconOf(item.visual), dc, x + kIconLeft, y);
        }
    } else {
        item.iconRect = RECT{};
    }
    // The microphone frame overlays the active line's icon only while micFrame is a valid index.
    if (draw && index == activeLine && micFrame >= 0 && micFrame < kMicFrameCount) {
        DrawTransparentBitmap(m_micFrames[static_cast<std::size_t>(micFrame)], dc, x + kIconLeft, y);
    }

    const char16_t* label = item.side == 2 ? u"B:" : u"A:";
    // DT_CALCRECT grows this zero-height rectangle to fit the label, so the label's hit rectangle
    // is set even on a measuring pass.
    item.labelRect = RECT{x + kLabelLeft, y, x + kLabelRight, y};
    platform::DrawText(dc, label, -1, &item.labelRect,
                       platform::DT_CALCRECT | platform::DT_SINGLELINE | platform::DT_RIGHT);
    if (draw) {
        // The label is black only on a line with colour 0; a judged line's label is grey.
        platform::SetTextColor(dc, item.colour != 0 ? kLabelGrey : 0);
        platform::DrawText(dc, label, -1, &item.labelRect, platform::DT_SINGLELINE | platform::DT_RIGHT);
        platform::SetTextColor(dc, item.colour);
    }
}

int CDialogListWnd::DrawLines(HDC dc, const RECT& area, bool draw)
{
    const int x = area.left;
    int y = area.top;
    HGDIOBJ previousFont = platform::SelectObject(dc, m_textFont);
    BeginLayOut();
    for (int index = 0; index < LineCount(); ++index) {
        DialogLineItem& item = m_lines[static_cast<std::size_t>(index)];
        platform::SetTextColor(dc, item.colour);
        platform::SetBkMode(dc, platform::TRANSPARENT);
        LayOutIconAndLabel(dc, index, item, x, y, draw);

        // The text is measured on every pass, painting or not, because hit tests and scrolling
        // read textRect.
        item.textRect = MeasureWrappedText(dc, item.text, x + kTextLeft, y, x + kTextRight);
        if (draw) {
            DrawWrapped(dc, item.text, item.textRect, item.colour);
            // The revealed prefix is redrawn over the full text, white on an opaque background,
            // e.g. "Hel" of "Hello".
            if (index == activeLine && !revealText.empty()) {
                platform::SetTextColor(dc, kRevealText);
                platform::SetBkMode(dc, platform::OPAQUE);
                platform::SetBkColor(dc, kRevealBackground);
                platform::DrawText(dc, revealText.c_str(), -1, &item.textRect, platform::DT_WORDBREAK);
                platform::SetBkMode(dc, platform::TRANSPARENT);
                platform::SetTextColor(dc, item.colour);
            }
        }
        y += LayOutRest(dc, index, item, x, y, draw);
    }
    if (previousFont != nullptr) {
        platform::SelectObject(dc, previousFont);
    }
    return y - area.top;
}

void CDialogListWnd::ScrollLineTextToTop(int line)
{
    const DialogLineItem* item = Line(line);
    if (item == nullptr) {
        return;
    }
    // After a pass at the scroll position, textRect is pane-relative, so adding the scroll
    // position gives the content offset; e.g. scroll 200 and top -50 give 150.
    const int position = ScrollPosition() + item->textRect.top;
    SetScrollPosition(position <= 0 ? 0 : position); // the bar keeps it below its range
}

void CDialogListWnd::Refresh(int line)
{
    ShowPanel(true);
    ScrollToLine(line);
}

void CDialogListWnd::StartTextReveal(int line)
{
    const DialogLineItem* item = Line(line);
    if (item == nullptr) {
        return;
    }
    // Stopping sets activeLine to -1, so MakeActive must come after it.
    StopTextReveal();
    MakeActive(line);
    m_revealClock.Restart(NowMs());
    if (item->msPerChar <= 0) {
        // No pace to reveal at: the whole line is there at once, so the
        // reveal ends at once.
        StopTextReveal();
        PostMessage(UM_REVEAL_END, 0, 0);
        return;
    }
    // On each tick, OnRevealTick asks RevealClock how many characters are due at the line's
    // msPerChar.
    SetTimer(TIMER_REVEAL, static_cast<UINT>(item->msPerChar));
}

void CDialogListWnd::StopTextReveal()
{
    StopWithoutEnd(TIMER_REVEAL, UM_REVEAL_END);
    revealText.clear();
    revealCount = 0;
    m_revealClock.Restart(0);
    // With activeLine at -1 no line matches, so neither the reveal overlay nor the microphone
    // frame is drawn.
    activeLine = -1;
}

void CDialogListWnd::PauseTextReveal()
{
    StopWithoutEnd(TIMER_REVEAL, UM_REVEAL_END);
    // A pause keeps revealText, revealCount and activeLine, so the revealed part stays drawn.
    m_revealClock.Restart(0);
}

void CDialogListWnd::OnRevealTick()
{
    const DialogLineItem* item = Line(activeLine);
    if (item == nullptr) {
        return;
    }
    AdvanceReveal(m_revealClock.CharactersDue(NowMs(), item->msPerChar));
}

void CDialogListWnd::AdvanceReveal(int characters)
{
    const DialogLineItem* item = Line(activeLine);
    if (item == nullptr) {
        return;
    }
    const std::u16string_view text = item->text != nullptr ? item->text : u"";
    const int length = static_cast<int>(text.size());
    // Adds the due characters, with negatives taken as 0, capped at length+1 in 64 bits; e.g.
    // revealCount 3, 4 due and length 5 give 6.
    const int count = static_cast<int>(
        std::min<std::int64_t>(static_cast<std::int64_t>(revealCount) + std::max(characters, 0), length + 1));
    // Whether length or length+1 counts as done is up to the page's RevealComplete; once done, the
    // reveal stops and its end is posted.
    if (RevealComplete(count, length)) {
        StopTextReveal();
        PostMessage(UM_REVEAL_END, 0, 0);
        return;
    }
    revealCount = count;
    // substr clamps a count past the end to the whole text.
    revealText.assign(text.substr(0, static_cast<std::size_t>(revealCount)));
}

void CDialogListWnd::StartMicAnimation(int line)
{
    KillTimer(TIMER_MIC_ANIMATION);
    micFrame = 0;
    MakeActive(line);
    SetTimer(TIMER_MIC_ANIMATION, kAnimationMs);
}

void CDialogListWnd::StopMicAnimation()
{
    KillTimer(TIMER_MIC_ANIMATION);
    micFrame = -1;
}

void CDialogListWnd::StartPointAnimation(int line)
{
    KillTimer(TIMER_POINT_ANIMATION);
    pointFrame = -1;
    UpdateScrollRange();
    // The first range update runs without a point frame on the old active line, the second with
    // frame 0 on the new one.
    pointFrame = 0;
    MakeActive(line);
    UpdateScrollRange();
    SetTimer(TIMER_POINT_ANIMATION, kAnimationMs);
}

void CDialogListWnd::StopPointAnimation()
{
    KillTimer(TIMER_POINT_ANIMATION);
    pointFrame = -1;
    UpdateScrollRange();
}

void CDialogListWnd::PauseAnimations()
{
    // The frames keep their values, so each animation's current frame stays drawn while paused.
    KillTimer(TIMER_MIC_ANIMATION);
    KillTimer(TIMER_POINT_ANIMATION);
}

void CDialogListWnd::ShowResultText(int line, const char16_t* text, bool passed)
{
    if (Line(line) == nullptr) {
        return;
    }
    // Clearing first stops any running fade, so only one verdict shows at a time.
    ClearResultText();
    m_result.Start(text, passed);
    MakeActive(line);
    UpdateScrollRange();
    SetTimer(TIMER_RESULT_FADE, kFadeMs);
}

void CDialogListWnd::ClearResultText()
{
    StopWithoutEnd(TIMER_RESULT_FADE, UM_FADE_END);
    m_result.Clear();
    UpdateScrollRange();
}

void CDialogListWnd::PauseResultText()
{
    StopWithoutEnd(TIMER_RESULT_FADE, UM_FADE_END);
    // Unlike ClearResultText, this calls EmptyText instead of Clear and does no range update.
    m_result.EmptyText();
}

void CDialogListWnd::OnTimer(UINT_PTR timerId)
{
    switch (timerId) {
    case TIMER_REVEAL:
        OnRevealTick();
        break;
    case TIMER_MIC_ANIMATION:
        // Frames cycle from 0 to kMicFrameCount-1 and wrap to 0.
        micFrame = micFrame + 1 >= kMicFrameCount ? 0 : micFrame + 1;
        break;
    case TIMER_POINT_ANIMATION:
        pointFrame = pointFrame + 1 >= kPointFrameCount ? 0 : pointFrame + 1;
        break;
    case TIMER_RESULT_FADE:
        // Step runs only while a result shows; when it returns true, the result is cleared and the
        // end is posted.
        if (m_result.Shown() && m_result.Step()) {
            ClearResultText();
            PostMessage(UM_FADE_END, 0, 0);
        }
        break;
    default:
        break;
    }
    CListWindowBase::OnTimer(timerId);
}

LRESULT CDialogListWnd::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    // UM_REVEAL_END stops here; UM_FADE_END is reported through SendFadeEnd and still passed to
    // the base.
    if (message == UM_REVEAL_END) {
        SendAnimateSentenceEndFromDialogWnd();
        return 0;
    }
    if (message == UM_FADE_END) {
        SendFadeEnd();
    }
    return CListWindowBase::WindowProc(message, wParam, lParam);
}
