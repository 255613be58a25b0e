#pragma once

#include <array>
#include <cstdint>

#include "platform/PcmFormat.h"

namespace tapedeck {

inline constexpr std::size_t kWavHeaderSize = 44;
using WavHeader = std::array<unsigned char, kWavHeaderSize>;

// The canonical PCM header for `dataLength` bytes of samples.
WavHeader MakeWavHeader(const platform::PcmFormat& format, std::uint32_t dataLength);

// True for a RIFF WAVE file whose first 44 bytes are not the canonical
// header, so that its samples do not begin at byte 44 (another chunk before
// "data", or a longer format chunk).
bool SamplesStartElsewhere(const WavHeader& header);

} // namespace tapedeck
