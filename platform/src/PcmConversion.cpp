/*
 * Converts PCM sound frame by frame between formats. Each output frame is placed in the source by
 * the rate ratio and linearly mixed from the two nearest source frames. Channels are averaged down
 * to mono or copied up to stereo, and samples pass between 8 and 16 bits through a common signed
 * 16-bit range. Convert drives this: for each frame, HoldSourceFrames keeps the needed source pair
 * in m_window, refilled through the read callback in blocks of kWindowFrames. ConvertFrame then
 * reads only from that window. Identical formats skip all of it and read straight into the
 * destination.
 */
#include "PcmConversion.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace platform::detail {

namespace {

// Source frames read at once: a few hundred milliseconds of sound.
constexpr std::uint64_t kWindowFrames = 4096;

// One sample of a frame in the 16-bit range.
int SampleAt(const std::byte* frame, const PcmFormat& format, int channel)
{
    const int width = format.bitsPerSample / 8;
    const std::byte* at = frame + channel * width;
    // 8-bit samples are unsigned with 128 as silence; byte 200 gives (200 - 128) * 256 = 18432.
    // 16-bit samples are little-endian and sign-extended through int16_t.
    if (width == 1) {
        return (std::to_integer<int>(at[0]) - 128) * 256;
    }
    return static_cast<std::int16_t>(std::to_integer<int>(at[0]) | std::to_integer<int>(at[1]) << 8);
}

// The value of output channel `channel` for a source frame: mono takes the
// mean of both source channels, stereo copies a mono source.
int ChannelValue(const std::byte* frame, const PcmFormat& format, int channel, int targetChannels)
{
    if (format.channels == targetChannels) {
        return SampleAt(frame, format, channel);
    }
    if (targetChannels == 1) {
        // Mixing assumes two source channels, and integer division truncates toward zero: samples
        // 3 and -4 give -1 / 2 = 0.
        return (SampleAt(frame, format, 0) + SampleAt(frame, format, 1)) / 2;
    }
    return SampleAt(frame, format, 0);
}

void Store(std::byte* at, int value, int bitsPerSample)
{
    // Clamping keeps interpolated values in 16-bit range. For 8 bits the high byte is shifted back
    // to unsigned: 18432 >> 8 = 72, and 72 + 128 = 200, which undoes SampleAt.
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

PcmStreamConverter::PcmStreamConverter(const PcmFormat& source, std::uint64_t sourceFrames, const PcmFormat& target,
                                       SourceFrames read)
    : m_source(source), m_sourceFrames(sourceFrames), m_target(target), m_read(std::move(read))
{
    // An empty source leaves m_frames at 0, so Convert returns at once and never computes
    // m_sourceFrames - 1 on zero.
    if (m_sourceFrames == 0) {
        return;
    }
    m_step = static_cast<double>(m_source.sampleRate) / m_target.sampleRate;
    // Example: 1000 frames at 22050 Hz converted to 44100 Hz give a step of 0.5 and 2000 output
    // frames.
    m_frames = m_source == m_target ? m_sourceFrames
                                    : static_cast<std::uint64_t>(std::llround(static_cast<double>(m_sourceFrames) *
                                                                              m_target.sampleRate / m_source.sampleRate));
}

bool PcmStreamConverter::HoldSourceFrames(std::uint64_t firstFrame, std::uint64_t lastFrame)
{
    // A window hit needs both frames already loaded. Otherwise the window reloads from firstFrame,
    // capped at the frames left, and answers false when the read stops short of lastFrame.
    if (firstFrame >= m_windowFirst && lastFrame < m_windowFirst + m_windowFrames) {
        return true;
    }
    const auto block = static_cast<std::size_t>(m_source.BlockSize());
    // Callers clamp firstFrame to the last source frame, so this subtraction is at least 1.
    const std::uint64_t wanted = std::min(kWindowFrames, m_sourceFrames - firstFrame);
    m_window.resize(static_cast<std::size_t>(wanted) * block);
    m_windowFirst = firstFrame;
    m_windowFrames = m_read(firstFrame, m_window.data(), static_cast<std::size_t>(wanted));
    return lastFrame < m_windowFirst + m_windowFrames;
}

void PcmStreamConverter::ConvertFrame(std::uint64_t frame, std::byte* destination) const
{
    const double position = static_cast<double>(frame) * m_step;
    // Clamping lets final output frames whose position passes the source end reuse the last frame.
    // Then before equals after, and the weight only scales a zero difference.
    const auto before = std::min(static_cast<std::uint64_t>(position), m_sourceFrames - 1);
    const std::uint64_t after = std::min(before + 1, m_sourceFrames - 1);
    const double weight = position - static_cast<double>(before);
    const auto block = static_cast<std::size_t>(m_source.BlockSize());
    // Valid only because HoldSourceFrames has just loaded both before and after into the window.
    const std::byte* beforeFrame = m_window.data() + (before - m_windowFirst) * block;
    const std::byte* afterFrame = m_window.data() + (after - m_windowFirst) * block;
    const int width = m_target.bitsPerSample / 8;
    for (int channel = 0; channel < m_target.channels; ++channel) {
        const int first = ChannelValue(beforeFrame, m_source, channel, m_target.channels);
        const int second = ChannelValue(afterFrame, m_source, channel, m_target.channels);
        // A quarter of the way from 100 to 200 gives lround(125.0) = 125.
        const int value = static_cast<int>(std::lround(first + (second - first) * weight));
        Store(destination + channel * width, value, m_target.bitsPerSample);
    }
}

std::size_t PcmStreamConverter::Convert(std::uint64_t first, std::byte* destination, std::size_t count)
{
    if (first >= m_frames) {
        return 0;
    }
    count = static_cast<std::size_t>(std::min<std::uint64_t>(count, m_frames - first));
    if (m_source == m_target) {
        // Identical formats pass the read through, so a short source count is returned unchanged.
        return m_read(first, destination, count);
    }
    const auto block = static_cast<std::size_t>(m_target.BlockSize());
    for (std::size_t index = 0; index < count; ++index) {
        const std::uint64_t frame = first + index;
        const auto before = std::min(static_cast<std::uint64_t>(static_cast<double>(frame) * m_step),
                                     m_sourceFrames - 1);
        // A source that delivers fewer frames than it claimed stops the conversion, answering the
        // frames already written.
        if (!HoldSourceFrames(before, std::min(before + 1, m_sourceFrames - 1))) {
            return index;
        }
        ConvertFrame(frame, destination + index * block);
    }
    return count;
}

} // namespace platform::detail
