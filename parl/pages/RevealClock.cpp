/*
 * Turns elapsed milliseconds into whole characters due, carrying the fraction to the next call.
 */
#include "pages/RevealClock.h"

#include <limits>

int RevealClock::CharactersDue(double nowMs, int msPerChar)
{
    if (msPerChar <= 0) {
        Restart(nowMs);
        return std::numeric_limits<int>::max();
    }
    // Example: 70 ms plus a carry of 0 at 30 ms per character gives 2 due and carries 10.
    const double elapsed = (nowMs - m_lastTick) + m_carry;
    const int due = static_cast<int>(elapsed / msPerChar);
    m_carry = elapsed - static_cast<double>(due) * msPerChar;
    m_lastTick = nowMs;
    return due;
}
