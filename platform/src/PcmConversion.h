#pragma once

#include "platform/PcmFormat.h"

// Internal: converts a whole sound to another supported format (channels
// mixed or copied, rate by linear interpolation, 8 or 16 bits).
namespace platform::detail {

PcmSound ConvertPcm(const PcmSound& sound, const PcmFormat& target);

// The byte value of silence in a format (8-bit samples are unsigned).
inline std::byte SilenceByte(const PcmFormat& format)
{
    return format.bitsPerSample == 8 ? std::byte{0x80} : std::byte{0};
}

} // namespace platform::detail
