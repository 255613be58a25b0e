// The effects on the active sentence: the text reveal, the two animations
// and the verdict's fade.
#include <algorithm>
#include <cstdint>

#include "lists/SentenceList.h"
#include "pages/KeySentenceWnd.h"
#include "platform/Clock.h"

namespace {

// Milliseconds from the platform tick count, the one time base that m_revealClock is restarted and
// queried with.
double NowMs()
{
    return static_cast<double>(platform::GetTickCount64());
}

// A null text counts as length 0, so a reveal on it ends on the first tick that brings any
// character.
int TextLength(const SentenceItem& item)
{
    return item.text == nullptr ? 0 : static_cast<int>(std::char_traits<char16_t>::length(item.text));
}

} // namespace

void CKeySentenceWnd::StartTextReveal(int index)
{
    const SentenceItem* item = SentenceAt(index);
    if (item == nullptr) {
        return;
    }
    // Stopping first kills a running reveal's timer and clears its text; it also sets m_active to
    // -1, so the new index has to be written after it.
    StopTextReveal();
    m_active = m_current = index;
    m_revealClock.Restart(NowMs());
    if (item->msPerChar <= 0) {
        // No pace to reveal at: the whole text is there at once, so the
        // reveal ends at once.
        StopTextReveal();
        PostMessage(UM_REVEAL_END, 0, 0);
        return;
    }
    m_revealRunning = true;
    // The timer only paces the ticks; each tick asks the clock how many characters are due rather
    // than counting ticks.
    SetTimer(TIMER_REVEAL, static_cast<UINT>(item->msPerChar));
}

void CKeySentenceWnd::StopTextReveal()
{
    KillTimer(TIMER_REVEAL);
    m_revealRunning = false;
    m_active = -1;
    m_revealedText.clear();
    m_revealedCount = 0;
    m_revealClock.Restart(NowMs());
}

void CKeySentenceWnd::OnRevealTick()
{
    const SentenceItem* item = SentenceAt(m_active);
    if (!m_revealRunning || item == nullptr) {
        return;
    }
    AdvanceReveal(m_revealClock.CharactersDue(NowMs(), item->msPerChar));
}

void CKeySentenceWnd::AdvanceReveal(int characters)
{
    const SentenceItem* item = SentenceAt(m_active);
    if (item == nullptr) {
        return;
    }
    const int length = TextLength(*item);
    // Widened to 64 bits so the sum cannot overflow int, and a negative count adds nothing.
    // Example: 4 shown and 1 due of a 5-character text gives 5, still shown; the next due
    // character makes 6 and ends the reveal.
    const std::int64_t count = static_cast<std::int64_t>(m_revealedCount) + std::max(characters, 0);
    // The whole text stays shown for one step before the reveal ends.
    if (count > length) {
        StopTextReveal();
        PostMessage(UM_REVEAL_END, 0, 0);
        return;
    }
    m_revealedCount = static_cast<int>(count);
    // m_revealedText holds the first m_revealedCount characters, which LayOutItem paints over the
    // full text.
    m_revealedText.assign(item->text, static_cast<std::size_t>(m_revealedCount));
}

void CKeySentenceWnd::StartMicAnimation(int index)
{
    KillTimer(TIMER_MIC_ANIMATION);
    m_micFrame = 0;
    m_active = m_current = index;
    SetTimer(TIMER_MIC_ANIMATION, kAnimationMs);
}

void CKeySentenceWnd::StartPointAnimation(int index)
{
    KillTimer(TIMER_POINT_ANIMATION);
    // m_pointFrame is -1 for the first remeasure and 0 for the second, so the range is taken
    // without and then with the point frame.
    m_pointFrame = -1;
    UpdateScrollRange();
    m_pointFrame = 0;
    m_active = m_current = index;
    UpdateScrollRange();
    SetTimer(TIMER_POINT_ANIMATION, kAnimationMs);
}

void CKeySentenceWnd::PauseEffects()
{
    // Unlike StopTextReveal, m_active and the revealed characters stay, so the highlighted prefix
    // is still painted while paused; only the verdict text is emptied.
    KillTimer(TIMER_REVEAL);
    m_revealRunning = false;
    m_revealClock.Restart(NowMs());
    KillTimer(TIMER_MIC_ANIMATION);
    KillTimer(TIMER_POINT_ANIMATION);
    KillTimer(TIMER_RESULT_FADE);
    m_result.EmptyText();
}
