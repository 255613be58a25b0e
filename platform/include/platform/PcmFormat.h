#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/Export.h"

// Uncompressed PCM audio as the audio layer passes it around: little-endian
// signed 16-bit or unsigned 8-bit samples, channels interleaved.
namespace platform {

struct PcmFormat {
    int channels = 0;
    int sampleRate = 0;
    int bitsPerSample = 0;

    int BlockSize() const { return channels * bitsPerSample / 8; }
    int BytesPerSecond() const { return BlockSize() * sampleRate; }
    bool operator==(const PcmFormat&) const = default;
};

// The microphone format of the program: 16000 Hz, mono, 16-bit.
inline constexpr PcmFormat kMicrophoneFormat{1, 16000, 16};

// A format the audio layer can play and capture: 1 or 2 channels, 8 or 16
// bits, 1000 to 192000 Hz.
QUORVELLAN_EXPORT bool IsSupportedPcmFormat(const PcmFormat& format);

// A whole sound in memory; `samples` holds whole blocks only.
struct PcmSound {
    PcmFormat format;
    std::vector<std::byte> samples;

    std::size_t FrameCount() const
    {
        return format.BlockSize() > 0 ? samples.size() / static_cast<std::size_t>(format.BlockSize()) : 0;
    }
    // Whole milliseconds, rounded down.
    std::uint32_t LengthMs() const
    {
        return format.sampleRate > 0 ? static_cast<std::uint32_t>(FrameCount() * 1000 / format.sampleRate) : 0;
    }
};

} // namespace platform
