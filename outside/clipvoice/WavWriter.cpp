#include "WavWriter.h"

#include <cstdint>
#include <cstdio>
#include <limits>

namespace clipvoice {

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

void PutTag(unsigned char* at, const char* tag)
{
    for (int index = 0; index < 4; ++index) {
        at[index] = static_cast<unsigned char>(tag[index]);
    }
}

} // namespace

bool WriteWavFile(const char* path, const PcmStream& pcm)
{
    if (pcm.bytes.size() > std::numeric_limits<std::uint32_t>::max() - 36) {
        return false;
    }
    const auto dataLength = static_cast<std::uint32_t>(pcm.bytes.size());
    const auto blockSize = static_cast<std::uint16_t>(pcm.channels * 2);
    unsigned char header[44];
    PutTag(header, "RIFF");
    PutUint32(header + 4, dataLength + 36);
    PutTag(header + 8, "WAVE");
    PutTag(header + 12, "fmt ");
    PutUint32(header + 16, 16);
    PutUint16(header + 20, 1);
    PutUint16(header + 22, static_cast<std::uint16_t>(pcm.channels));
    PutUint32(header + 24, static_cast<std::uint32_t>(pcm.sampleRate));
    PutUint32(header + 28, static_cast<std::uint32_t>(pcm.sampleRate) * blockSize);
    PutUint16(header + 32, blockSize);
    PutUint16(header + 34, 16);
    PutTag(header + 36, "data");
    PutUint32(header + 40, dataLength);

    const std::string partial = std::string(path) + ".partial";
    std::FILE* file = std::fopen(partial.c_str(), "wb");
    if (file == nullptr) {
        return false;
    }
    bool written = std::fwrite(header, 1, sizeof header, file) == sizeof header &&
                   std::fwrite(pcm.bytes.data(), 1, pcm.bytes.size(), file) == pcm.bytes.size();
    written = std::fclose(file) == 0 && written;
    if (!written || std::rename(partial.c_str(), path) != 0) {
        std::remove(partial.c_str());
        return false;
    }
    return true;
}

} // namespace clipvoice
