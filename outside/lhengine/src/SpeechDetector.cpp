/*
 * Measures each frame's energy in decibels against an adaptive noise floor. IsSpeech both
 * classifies a frame and moves the floor, so frames must come in order; Reset restores the
 * starting floor.
 */
#include "SpeechDetector.h"

#include <algorithm>
#include <cmath>

namespace lhengine {

void SpeechDetector::Reset()
{
    m_noiseFloorDb = kInitialNoiseFloorDb;
    m_lastEnergyDb = 0.0;
}

double SpeechDetector::EnergyDb(const std::int16_t* samples, std::size_t count)
{
    if (count == 0) {
        return 0.0;
    }
    double sum = 0.0;
    for (std::size_t index = 0; index < count; ++index) {
        const double sample = samples[index];
        sum += sample * sample;
    }
    // Adding one keeps silence at 0 dB rather than minus infinity. Samples all of magnitude 100
    // give 10*log10(10001), about 40 dB.
    return 10.0 * std::log10(sum / static_cast<double>(count) + 1.0);
}

bool SpeechDetector::IsSpeech(const std::int16_t* samples, std::size_t count)
{
    m_lastEnergyDb = EnergyDb(samples, count);
    const bool speech = m_lastEnergyDb > std::max(m_noiseFloorDb + kSpeechMarginDb, kMinimumSpeechDb);
    if (m_lastEnergyDb < m_noiseFloorDb) {
        m_noiseFloorDb = m_lastEnergyDb;
    } else if (!speech) {
        // Speech frames leave the floor alone. A 50 dB non-speech frame over a 40 dB floor raises
        // the floor to 40.2.
        m_noiseFloorDb += kFloorRiseRate * (m_lastEnergyDb - m_noiseFloorDb);
    }
    return speech;
}

} // namespace lhengine
