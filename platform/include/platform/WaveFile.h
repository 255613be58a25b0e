#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/Export.h"
#include "platform/PcmFormat.h"

namespace platform {

enum class WaveFileError {
    None,
    NotFound,    // missing or unreadable
    NotWave,     // not a RIFF WAVE file, or its chunks are damaged
    Unsupported, // a WAVE file, but not PCM in a supported format (PcmFormat.h)
};

// Reads a PCM WAVE file whole (path through MapPath). Chunks other than
// "fmt " and "data" are skipped; a data chunk that claims more bytes than the
// file holds is cut to what is there. Any thread.
QUORVELLAN_EXPORT WaveFileError ReadWaveFile(const std::string& path, PcmSound& sound);

inline constexpr std::size_t kWaveFileHeaderSize = 44;
using WaveFileHeader = std::array<unsigned char, kWaveFileHeaderSize>;

// The canonical PCM header ("RIFF", "fmt " of 16 bytes, "data") for
// `dataLength` bytes of samples in `format`.
QUORVELLAN_EXPORT WaveFileHeader MakeWaveFileHeader(const PcmFormat& format, std::uint32_t dataLength);

} // namespace platform
