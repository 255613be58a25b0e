/*
 * Makes the paused and noisy speech of the recognition tests in memory. SamplesOf turns 16-bit
 * little-endian bytes into doubles, the work is done on those, and SoundOf turns the result back
 * into a microphone-format sound. WithPinkNoise sets the noise level from SpeechPower's measure of
 * the speech, and WithNoiseFloor sets it from a fixed dBFS level. Both pass through WithNoiseAt,
 * which pads with silence and adds seeded pink noise over the whole length.
 */
#include "SpeechConditions.h"

#include <algorithm>
#include <cmath>
#include <random>

namespace {

// Samples in one millisecond at the 16 kHz rate these sounds use.
constexpr int kSamplesPerMs = 16;

std::vector<double> SamplesOf(const platform::PcmSound& sound)
{
    std::vector<double> samples;
    samples.reserve(sound.samples.size() / 2);
    // A trailing odd byte has no partner and is dropped.
    for (std::size_t index = 0; index + 1 < sound.samples.size(); index += 2) {
        samples.push_back(static_cast<std::int16_t>(static_cast<std::uint16_t>(sound.samples[index]) |
                                                    (static_cast<std::uint16_t>(sound.samples[index + 1]) << 8)));
    }
    return samples;
}

platform::PcmSound SoundOf(const std::vector<double>& samples)
{
    platform::PcmSound sound;
    sound.format = platform::kMicrophoneFormat;
    sound.samples.reserve(samples.size() * 2);
    for (const double value : samples) {
        // Clamped to the 16-bit range before rounding, so loud noise peaks saturate instead of
        // wrapping.
        const auto sample = static_cast<std::int16_t>(std::lround(std::clamp(value, -32768.0, 32767.0)));
        sound.samples.push_back(static_cast<std::byte>(static_cast<std::uint16_t>(sample) & 0xff));
        sound.samples.push_back(static_cast<std::byte>(static_cast<std::uint16_t>(sample) >> 8));
    }
    return sound;
}

double SpeechPower(const std::vector<double>& samples)
{
    // Frames are 20 ms, or 320 samples; a partial last frame is left out.
    constexpr std::size_t kFrame = 20 * kSamplesPerMs;
    std::vector<double> powers;
    for (std::size_t start = 0; start + kFrame <= samples.size(); start += kFrame) {
        double sum = 0.0;
        for (std::size_t index = start; index < start + kFrame; ++index) {
            sum += samples[index] * samples[index];
        }
        powers.push_back(sum / kFrame);
    }
    if (powers.empty()) {
        return 0.0;
    }
    const double loudest = *std::max_element(powers.begin(), powers.end());
    double sum = 0.0;
    int count = 0;
    for (const double power : powers) {
        // Keeps frames within 30 dB (a factor of 1000 in power) of the loudest, so pauses do not
        // pull the level down. The loudest frame itself always passes, so count is at least one.
        if (power >= loudest * 1e-3) {
            sum += power;
            ++count;
        }
    }
    return sum / count;
}

// Pink noise of unit power by Paul Kellet's filter over white noise; the
// white noise is drawn from the generator's raw output, which the C++
// standard fixes, so that every machine makes the same noise.
std::vector<double> PinkNoise(std::size_t count, std::uint32_t seed)
{
    std::mt19937 generator(seed);
    std::vector<double> noise(count);
    double b0 = 0, b1 = 0, b2 = 0, b3 = 0, b4 = 0, b5 = 0, b6 = 0;
    double power = 0.0;
    for (double& value : noise) {
        // Maps the raw 32-bit output, whose largest value is 4294967295, onto -1 to 1.
        const double white = static_cast<double>(generator()) / 4294967295.0 * 2.0 - 1.0;
        b0 = 0.99886 * b0 + white * 0.0555179;
        b1 = 0.99332 * b1 + white * 0.0750759;
        b2 = 0.96900 * b2 + white * 0.1538520;
        b3 = 0.86650 * b3 + white * 0.3104856;
        b4 = 0.55000 * b4 + white * 0.5329522;
        b5 = -0.7616 * b5 - white * 0.0168980;
        value = b0 + b1 + b2 + b3 + b4 + b5 + b6 + white * 0.5362;
        // Updated after the sum, so this term adds the previous sample's white value.
        b6 = white * 0.115926;
        power += value * value;
    }
    // Normalises to an RMS of 1; an empty or all-zero result stays zero.
    const double scale = count > 0 && power > 0.0 ? 1.0 / std::sqrt(power / count) : 0.0;
    for (double& value : noise) {
        value *= scale;
    }
    return noise;
}

// The speech with silence about it and unit-power pink noise over all of it,
// scaled by `noiseLevel` (an RMS in sample steps).
platform::PcmSound WithNoiseAt(const std::vector<double>& spoken, double noiseLevel, int leadMs, int tailMs,
                               std::uint32_t seed)
{
    // The lead silence is leadMs * 16 samples: 500 ms gives 8000 zeros, which the noise then
    // covers too.
    std::vector<double> samples(static_cast<std::size_t>(leadMs) * kSamplesPerMs, 0.0);
    samples.insert(samples.end(), spoken.begin(), spoken.end());
    samples.insert(samples.end(), static_cast<std::size_t>(tailMs) * kSamplesPerMs, 0.0);
    const std::vector<double> noise = PinkNoise(samples.size(), seed);
    for (std::size_t index = 0; index < samples.size(); ++index) {
        samples[index] += noise[index] * noiseLevel;
    }
    return SoundOf(samples);
}

} // namespace

platform::PcmSound JoinedWithPauses(const std::vector<platform::PcmSound>& parts, int pauseMs)
{
    std::vector<double> samples;
    for (const platform::PcmSound& part : parts) {
        // A pause goes in only once samples have been collected, so none comes before the first
        // part.
        if (!samples.empty()) {
            samples.insert(samples.end(), static_cast<std::size_t>(pauseMs) * kSamplesPerMs, 0.0);
        }
        const std::vector<double> partSamples = SamplesOf(part);
        samples.insert(samples.end(), partSamples.begin(), partSamples.end());
    }
    return SoundOf(samples);
}

platform::PcmSound WithPinkNoise(const platform::PcmSound& speech, double signalToNoiseDb, int leadMs, int tailMs,
                                 std::uint32_t seed)
{
    const std::vector<double> spoken = SamplesOf(speech);
    // Noise power is speech power divided by 10^(dB/10): speech with RMS 1000 (power 1e6) at 20 dB
    // gives power 1e4, an RMS of 100. Silent speech gives no noise.
    const double noiseLevel = std::sqrt(SpeechPower(spoken) / std::pow(10.0, signalToNoiseDb / 10.0));
    return WithNoiseAt(spoken, noiseLevel, leadMs, tailMs, seed);
}

platform::PcmSound WithNoiseFloor(const platform::PcmSound& speech, double floorDbfs, int leadMs, int tailMs,
                                  std::uint32_t seed)
{
    // Amplitude from dBFS relative to 32768: -60 dBFS gives an RMS of about 32.8.
    return WithNoiseAt(SamplesOf(speech), 32768.0 * std::pow(10.0, floorDbfs / 20.0), leadMs, tailMs, seed);
}
