#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace testsupport {

// The little-endian number of `size` bytes (at most 4) at `offset` of a file
// image, as WAV headers and the program's binary files store them.
inline std::uint32_t LittleEndianAt(const std::string& bytes, std::size_t offset, int size)
{
    std::uint32_t value = 0;
    for (int index = size - 1; index >= 0; --index) {
        value = (value << 8) | static_cast<unsigned char>(bytes[offset + static_cast<std::size_t>(index)]);
    }
    return value;
}

} // namespace testsupport
