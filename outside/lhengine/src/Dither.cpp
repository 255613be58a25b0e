#include "Dither.h"

namespace lhengine {

void Dither::Apply(std::int16_t* samples, std::size_t count)
{
    for (std::size_t index = 0; index < count; ++index) {
        // The sum of two random bits less one: -1, 0 or +1 (triangular
        // dither of one step), from a xorshift generator.
        m_state ^= m_state << 13;
        m_state ^= m_state >> 17;
        m_state ^= m_state << 5;
        const int offset = static_cast<int>((m_state >> 7) & 1u) + static_cast<int>((m_state >> 23) & 1u) - 1;
        const int value = samples[index] + offset;
        samples[index] = static_cast<std::int16_t>(value > 32767 ? 32767 : (value < -32768 ? -32768 : value));
    }
}

} // namespace lhengine
