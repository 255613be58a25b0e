#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "platform/Export.h"
#include "platform/PcmFormat.h"

namespace platform {

enum class WaveFileError {
    None,
    NotFound,    // missing or unreadable
    NotWave,     // not a RIFF WAVE file, or its chunks are damaged
    Unsupported, // a WAVE file, but not PCM in a supported format (PcmFormat.h)
    TooLarge,    // more samples than a whole read may take
};

class BoundedFile;

// A PCM WAVE file opened for reading its samples by position (path through
// MapPath): opening reads the chunk headers only, at most the first 64
// chunks; the samples are read when they are asked for. Chunks other than
// "fmt " and "data" are skipped; a data chunk that claims more bytes than the
// file holds is cut to what is there, and half a frame at its end is
// dropped. Copies share the open file. Any thread.
class QUORVELLAN_EXPORT WaveFileReader {
public:
    WaveFileError Open(const std::string& path);

    bool IsOpen() const { return m_file != nullptr; }
    const PcmFormat& Format() const { return m_format; }
    std::uint64_t FrameCount() const { return m_frames; }
    // Reads up to `frames` whole frames from frame `first` on; answers the
    // frames read, fewer at the end of the sound or of a file cut since.
    std::size_t ReadFrames(std::uint64_t first, std::byte* destination, std::size_t frames) const;

private:
    std::shared_ptr<const BoundedFile> m_file;
    PcmFormat m_format;
    std::uint64_t m_dataOffset = 0;
    std::uint64_t m_frames = 0;
};

// A clip is read whole; its samples may take at most this many bytes (six
// minutes of CD sound).
inline constexpr std::uint64_t kLargestWholeWaveSamples = 64u << 20;

// Reads a PCM WAVE file whole, as WaveFileReader reads it (TooLarge beyond
// kLargestWholeWaveSamples, refused before the samples are read).
QUORVELLAN_EXPORT WaveFileError ReadWaveFile(const std::string& path, PcmSound& sound);

inline constexpr std::size_t kWaveFileHeaderSize = 44;
using WaveFileHeader = std::array<unsigned char, kWaveFileHeaderSize>;

// The canonical PCM header ("RIFF", "fmt " of 16 bytes, "data") for
// `dataLength` bytes of samples in `format`.
QUORVELLAN_EXPORT WaveFileHeader MakeWaveFileHeader(const PcmFormat& format, std::uint32_t dataLength);

} // namespace platform
