#include "WavHeader.h"

#include <cstring>

namespace tapedeck {

namespace {

void PutUint32(unsigned char* at, std::uint32_t value)
{
    for (int index = 0; index < 4; ++index) {
        at[index] = static_cast<unsigned char>(value >> (8 * index));
    }
}

void PutUint16(unsigned char* at, std::uint16_t value)
{
    at[0] = static_cast<unsigned char>(value);
    at[1] = static_cast<unsigned char>(value >> 8);
}

bool TagAt(const WavHeader& header, std::size_t at, const char* tag)
{
    return std::memcmp(header.data() + at, tag, 4) == 0;
}

} // namespace

WavHeader MakeWavHeader(const platform::PcmFormat& format, std::uint32_t dataLength)
{
    WavHeader header{};
    std::memcpy(header.data(), "RIFF", 4);
    PutUint32(header.data() + 4, dataLength + 36);
    std::memcpy(header.data() + 8, "WAVEfmt ", 8);
    PutUint32(header.data() + 16, 16);
    PutUint16(header.data() + 20, 1);
    PutUint16(header.data() + 22, static_cast<std::uint16_t>(format.channels));
    PutUint32(header.data() + 24, static_cast<std::uint32_t>(format.sampleRate));
    PutUint32(header.data() + 28, static_cast<std::uint32_t>(format.BytesPerSecond()));
    PutUint16(header.data() + 32, static_cast<std::uint16_t>(format.BlockSize()));
    PutUint16(header.data() + 34, static_cast<std::uint16_t>(format.bitsPerSample));
    std::memcpy(header.data() + 36, "data", 4);
    PutUint32(header.data() + 40, dataLength);
    return header;
}

bool SamplesStartElsewhere(const WavHeader& header)
{
    return TagAt(header, 0, "RIFF") && TagAt(header, 8, "WAVE") && TagAt(header, 12, "fmt ") &&
           !TagAt(header, 36, "data");
}

} // namespace tapedeck
