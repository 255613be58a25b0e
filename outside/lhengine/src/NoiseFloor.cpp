#include "NoiseFloor.h"

#include <algorithm>
#include <cmath>

namespace lhengine {

namespace {

// The floor's RMS against a full-scale square wave, in dB.
constexpr double kFloorDbfs = -70.0;

} // namespace

double NoiseFloor::NextUniform()
{
    m_state ^= m_state << 13;
    m_state ^= m_state >> 17;
    m_state ^= m_state << 5;
    return static_cast<double>(m_state >> 8) / 16777216.0;
}

void NoiseFloor::Apply(std::int16_t* samples, std::size_t count)
{
    static const double kFloorRms = 32768.0 * std::pow(10.0, kFloorDbfs / 20.0);
    // The sum of four uniform draws, less its mean and scaled to unit
    // variance: close enough to the Gaussian noise of a resistor.
    static const double kUnitScale = std::sqrt(3.0);
    for (std::size_t index = 0; index < count; ++index) {
        const double sum = NextUniform() + NextUniform() + NextUniform() + NextUniform();
        const double noise = (sum - 2.0) * kUnitScale * kFloorRms;
        samples[index] =
            static_cast<std::int16_t>(std::clamp(std::lround(samples[index] + noise), -32768L, 32767L));
    }
}

} // namespace lhengine
