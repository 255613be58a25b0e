#include "Dither.h"

#include <algorithm>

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
        samples[index] = static_cast<std::int16_t>(std::clamp(samples[index] + offset, -32768, 32767));
    }
}

} // namespace lhengine
