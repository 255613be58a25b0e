#pragma once

// The pace of a character-by-character reveal. Each step is worth the time
// since the previous step plus what the previous step left over, so a late
// or slow timer catches up instead of slowing the reveal down.
class RevealClock {
public:
    // Starts counting from `nowMs` with nothing carried.
    void Restart(double nowMs)
    {
        m_lastTick = nowMs;
        m_carry = 0;
    }
    // Characters due at `nowMs` at `msPerChar` per character; the remainder
    // is carried to the next step. A speed of 0 or less makes everything due.
    int CharactersDue(double nowMs, int msPerChar);

    double Carry() const { return m_carry; }

private:
    double m_lastTick = 0;
    double m_carry = 0;
};
