#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

#include "platform/PcmFormat.h"

// Internal: converts a sound to another supported format (channels mixed or
// copied, rate by linear interpolation, 8 or 16 bits) frame by frame, reading
// the source in blocks only as the converted frames are asked for.
namespace platform::detail {

class PcmStreamConverter {
public:
    // Reads up to `frames` source frames from frame `first` on; answers the
    // frames read.
    using SourceFrames = std::function<std::size_t(std::uint64_t first, std::byte* destination, std::size_t frames)>;

    PcmStreamConverter(const PcmFormat& source, std::uint64_t sourceFrames, const PcmFormat& target,
                       SourceFrames read);

    const PcmFormat& Format() const { return m_target; }
    std::uint64_t FrameCount() const { return m_frames; }
    // Writes the converted frames [first, first + count) to `destination`;
    // answers the frames written, fewer past the end or when the source gives
    // less than it claimed. Frames asked for in order read each source block
    // once.
    std::size_t Convert(std::uint64_t first, std::byte* destination, std::size_t count);

private:
    bool HoldSourceFrames(std::uint64_t firstFrame, std::uint64_t lastFrame);
    void ConvertFrame(std::uint64_t frame, std::byte* destination) const;

    PcmFormat m_source;
    std::uint64_t m_sourceFrames;
    PcmFormat m_target;
    SourceFrames m_read;
    std::uint64_t m_frames = 0;
    double m_step = 1.0;
    std::vector<std::byte> m_window; // source frames from m_windowFirst on
    std::uint64_t m_windowFirst = 0;
    std::uint64_t m_windowFrames = 0;
};

// The byte value of silence in a format (8-bit samples are unsigned).
inline std::byte SilenceByte(const PcmFormat& format)
{
    return format.bitsPerSample == 8 ? std::byte{0x80} : std::byte{0};
}

} // namespace platform::detail
