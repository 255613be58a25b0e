#include "platform/WaveFile.h"

#include <cstring>
#include <fstream>

#include "platform/Paths.h"

namespace platform {

namespace {

constexpr std::uint16_t kFormatPcm = 1;
constexpr std::uint16_t kFormatExtensible = 0xFFFE;

std::uint32_t ReadUint32(const std::vector<char>& bytes, std::size_t at)
{
    return static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[at])) |
           static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[at + 1])) << 8 |
           static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[at + 2])) << 16 |
           static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[at + 3])) << 24;
}

std::uint16_t ReadUint16(const std::vector<char>& bytes, std::size_t at)
{
    return static_cast<std::uint16_t>(static_cast<unsigned char>(bytes[at]) |
                                      static_cast<unsigned char>(bytes[at + 1]) << 8);
}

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

bool TagAt(const std::vector<char>& bytes, std::size_t at, const char* tag)
{
    return std::memcmp(bytes.data() + at, tag, 4) == 0;
}

struct FormatChunk {
    bool found = false;
    std::uint16_t encoding = 0;
    PcmFormat format;
};

FormatChunk ParseFormat(const std::vector<char>& bytes, std::size_t at, std::uint32_t size)
{
    FormatChunk chunk;
    if (size < 16) {
        return chunk;
    }
    chunk.found = true;
    chunk.encoding = ReadUint16(bytes, at);
    chunk.format.channels = ReadUint16(bytes, at + 2);
    chunk.format.sampleRate = static_cast<int>(ReadUint32(bytes, at + 4));
    chunk.format.bitsPerSample = ReadUint16(bytes, at + 14);
    // The extensible form names its encoding in the first two bytes of its
    // sub-format.
    if (chunk.encoding == kFormatExtensible && size >= 26) {
        chunk.encoding = ReadUint16(bytes, at + 24);
    }
    return chunk;
}

} // namespace

WaveFileError ReadWaveFile(const std::string& path, PcmSound& sound)
{
    std::ifstream file(MapPath(path), std::ios::binary | std::ios::ate);
    if (!file) {
        return WaveFileError::NotFound;
    }
    const std::streamoff size = file.tellg();
    if (size < 0) {
        return WaveFileError::NotFound;
    }
    std::vector<char> bytes(static_cast<std::size_t>(size));
    file.seekg(0);
    if (!file.read(bytes.data(), size)) {
        return WaveFileError::NotFound;
    }
    if (bytes.size() < 12 || !TagAt(bytes, 0, "RIFF") || !TagAt(bytes, 8, "WAVE")) {
        return WaveFileError::NotWave;
    }
    FormatChunk format;
    std::size_t dataAt = 0;
    std::size_t dataSize = 0;
    bool dataFound = false;
    std::size_t at = 12;
    while (at + 8 <= bytes.size()) {
        const std::uint32_t size = ReadUint32(bytes, at + 4);
        const std::size_t body = at + 8;
        const std::size_t available = bytes.size() - body;
        if (TagAt(bytes, at, "fmt ")) {
            if (size > available) {
                return WaveFileError::NotWave;
            }
            format = ParseFormat(bytes, body, size);
        } else if (TagAt(bytes, at, "data") && !dataFound) {
            dataFound = true;
            dataAt = body;
            dataSize = std::min<std::size_t>(size, available);
        }
        if (size > available) {
            break;
        }
        at = body + size + (size & 1);
    }
    if (!format.found || !dataFound) {
        return WaveFileError::NotWave;
    }
    if (format.encoding != kFormatPcm || !IsSupportedPcmFormat(format.format)) {
        return WaveFileError::Unsupported;
    }
    const std::size_t block = static_cast<std::size_t>(format.format.BlockSize());
    dataSize -= dataSize % block;
    sound.format = format.format;
    sound.samples.assign(reinterpret_cast<const std::byte*>(bytes.data() + dataAt),
                         reinterpret_cast<const std::byte*>(bytes.data() + dataAt + dataSize));
    return WaveFileError::None;
}

bool IsSupportedPcmFormat(const PcmFormat& format)
{
    return (format.channels == 1 || format.channels == 2) &&
           (format.bitsPerSample == 8 || format.bitsPerSample == 16) && format.sampleRate >= 1000 &&
           format.sampleRate <= 192000;
}

WaveFileHeader MakeWaveFileHeader(const PcmFormat& format, std::uint32_t dataLength)
{
    WaveFileHeader header{};
    std::memcpy(header.data(), "RIFF", 4);
    PutUint32(header.data() + 4, dataLength + 36);
    std::memcpy(header.data() + 8, "WAVEfmt ", 8);
    PutUint32(header.data() + 16, 16);
    PutUint16(header.data() + 20, kFormatPcm);
    PutUint16(header.data() + 22, static_cast<std::uint16_t>(format.channels));
    PutUint32(header.data() + 24, static_cast<std::uint32_t>(format.sampleRate));
    PutUint32(header.data() + 28, static_cast<std::uint32_t>(format.BytesPerSecond()));
    PutUint16(header.data() + 32, static_cast<std::uint16_t>(format.BlockSize()));
    PutUint16(header.data() + 34, static_cast<std::uint16_t>(format.bitsPerSample));
    std::memcpy(header.data() + 36, "data", 4);
    PutUint32(header.data() + 40, dataLength);
    return header;
}

} // namespace platform
