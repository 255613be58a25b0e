#pragma once

#include <cstddef>
#include <cstdint>

namespace lhengine {

// Tells speech from silence frame by frame by the frame's energy against a
// tracked noise floor: the floor follows quieter frames at once and louder
// non-speech frames slowly, and a frame is speech when it is well above the
// floor and above an absolute minimum.
class SpeechDetector {
public:
    void Reset();
    // Classifies one frame of 16-bit samples.
    bool IsSpeech(const std::int16_t* samples, std::size_t count);

    double LastEnergyDb() const { return m_lastEnergyDb; }
    double NoiseFloorDb() const { return m_noiseFloorDb; }

    static double EnergyDb(const std::int16_t* samples, std::size_t count);

private:
    double m_noiseFloorDb = kInitialNoiseFloorDb;
    double m_lastEnergyDb = 0.0;

    static constexpr double kInitialNoiseFloorDb = 40.0;
    static constexpr double kSpeechMarginDb = 12.0;
    static constexpr double kMinimumSpeechDb = 30.0;
    static constexpr double kFloorRiseRate = 0.02;
};

} // namespace lhengine
