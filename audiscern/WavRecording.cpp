/*
 * Builds a 46-byte WAV header for 16-bit mono PCM at 16000 Hz in front of the captured bytes and
 * writes the whole file in one replacing write.
 */
#include "WavRecording.h"

#include <cstdint>
#include <cstring>
#include <vector>

#include "platform/FileOperations.h"

namespace {

void PutLittleEndian(unsigned char* place, std::uint32_t value, int bytes)
{
    for (int index = 0; index < bytes; ++index) {
        place[index] = static_cast<unsigned char>((value >> (8 * index)) & 0xFF);
    }
}

} // namespace

int WriteWavRecording(const std::string& path, const void* data, std::size_t byteLength)
{
    constexpr std::uint32_t kSampleRate = 16000;
    constexpr std::uint32_t kChannels = 1;
    constexpr std::uint32_t kBitsPerSample = 16;
    constexpr std::uint32_t kBlockSize = kChannels * kBitsPerSample / 8;
    const auto length = static_cast<std::uint32_t>(byteLength);

    std::vector<unsigned char> file(kWavRecordingHeaderBytes + byteLength);
    unsigned char* header = file.data();
    std::memcpy(header + 0, "RIFF", 4);
    // The RIFF size counts everything after its first 8 bytes: 46 - 8 = 38 header bytes plus the
    // data, so 32000 data bytes give 32038.
    PutLittleEndian(header + 4, length + 38, 4);
    std::memcpy(header + 8, "WAVE", 4);
    std::memcpy(header + 12, "fmt ", 4);
    // An 18-byte fmt chunk: format tag 1 (PCM), channel count, rate, byte rate 16000 * 2 = 32000,
    // block size 2, 16 bits, then a zero extension size at offset 36.
    PutLittleEndian(header + 16, 18, 4);
    PutLittleEndian(header + 20, 1, 2);
    PutLittleEndian(header + 22, kChannels, 2);
    PutLittleEndian(header + 24, kSampleRate, 4);
    PutLittleEndian(header + 28, kSampleRate * kBlockSize, 4);
    PutLittleEndian(header + 32, kBlockSize, 2);
    PutLittleEndian(header + 34, kBitsPerSample, 2);
    PutLittleEndian(header + 36, 0, 2);
    std::memcpy(header + 38, "data", 4);
    // The data chunk's size is the captured byte count alone, without any header bytes.
    PutLittleEndian(header + 42, length, 4);
    if (byteLength > 0) {
        std::memcpy(header + kWavRecordingHeaderBytes, data, byteLength);
    }
    return platform::WriteFileReplacing(path, file.data(), file.size());
}
