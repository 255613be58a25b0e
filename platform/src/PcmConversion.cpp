#include "PcmConversion.h"

#include <algorithm>
#include <cmath>

namespace platform::detail {

namespace {

// One frame as mono or stereo values in the 16-bit range.
int SampleAt(const PcmSound& sound, std::size_t frame, int channel)
{
    const int block = sound.format.BlockSize();
    const int width = sound.format.bitsPerSample / 8;
    const std::size_t at = frame * static_cast<std::size_t>(block) + static_cast<std::size_t>(channel * width);
    if (width == 1) {
        return (std::to_integer<int>(sound.samples[at]) - 128) * 256;
    }
    return static_cast<std::int16_t>(std::to_integer<int>(sound.samples[at]) |
                                     std::to_integer<int>(sound.samples[at + 1]) << 8);
}

// The value of output channel `channel` for a source frame: mono takes the
// mean of both source channels, stereo copies a mono source.
int ChannelValue(const PcmSound& sound, std::size_t frame, int channel, int targetChannels)
{
    if (sound.format.channels == targetChannels) {
        return SampleAt(sound, frame, channel);
    }
    if (targetChannels == 1) {
        return (SampleAt(sound, frame, 0) + SampleAt(sound, frame, 1)) / 2;
    }
    return SampleAt(sound, frame, 0);
}

void Store(std::byte* at, int value, int bitsPerSample)
{
    value = std::clamp(value, -32768, 32767);
    if (bitsPerSample == 8) {
        at[0] = static_cast<std::byte>((value >> 8) + 128);
        return;
    }
    const auto bits = static_cast<std::uint16_t>(static_cast<std::int16_t>(value));
    at[0] = static_cast<std::byte>(bits & 0xFF);
    at[1] = static_cast<std::byte>(bits >> 8);
}

} // namespace

PcmSound ConvertPcm(const PcmSound& sound, const PcmFormat& target)
{
    if (sound.format == target) {
        return sound;
    }
    PcmSound converted;
    converted.format = target;
    const std::size_t sourceFrames = sound.FrameCount();
    if (sourceFrames == 0) {
        return converted;
    }
    const double step = static_cast<double>(sound.format.sampleRate) / target.sampleRate;
    const auto frames = static_cast<std::size_t>(
        std::llround(static_cast<double>(sourceFrames) * target.sampleRate / sound.format.sampleRate));
    const int width = target.bitsPerSample / 8;
    converted.samples.resize(frames * static_cast<std::size_t>(target.BlockSize()));
    for (std::size_t frame = 0; frame < frames; ++frame) {
        const double position = static_cast<double>(frame) * step;
        const auto before = std::min(static_cast<std::size_t>(position), sourceFrames - 1);
        const std::size_t after = std::min(before + 1, sourceFrames - 1);
        const double weight = position - static_cast<double>(before);
        for (int channel = 0; channel < target.channels; ++channel) {
            const int first = ChannelValue(sound, before, channel, target.channels);
            const int second = ChannelValue(sound, after, channel, target.channels);
            const int value = static_cast<int>(std::lround(first + (second - first) * weight));
            Store(converted.samples.data() + frame * static_cast<std::size_t>(target.BlockSize()) +
                      static_cast<std::size_t>(channel * width),
                  value, target.bitsPerSample);
        }
    }
    return converted;
}

} // namespace platform::detail
