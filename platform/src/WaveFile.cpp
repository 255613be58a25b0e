/*
 * Reads PCM WAV files by walking their RIFF chunks, and builds the 44-byte header used to write
 * one. WaveFileReader::Open finds the "fmt " chunk and the first "data" chunk, then keeps the open
 * file, format, data offset and frame count. ReadFrames reads whole frames at any position from
 * that state, and ReadWaveFile uses both to load a whole file into memory. A file that parses but
 * is not 1- or 2-channel, 8- or 16-bit PCM reports Unsupported rather than NotWave.
 */
#include "platform/WaveFile.h"

#include <algorithm>
#include <cstring>

#include "platform/FileReading.h"

namespace platform {

namespace {

constexpr std::uint16_t kFormatPcm = 1;
constexpr std::uint16_t kFormatExtensible = 0xFFFE;
// Real files hold a handful of chunks; a file of countless empty ones (or a
// hole of zeros) is not walked to its end.
constexpr int kMostChunks = 64;
// The part of a "fmt " chunk that is read: up to the sub-format's encoding.
constexpr std::size_t kFormatBytesRead = 26;

// Little-endian readers and writers, matching the byte order of RIFF fields.
std::uint32_t ReadUint32(const unsigned char* at)
{
    return static_cast<std::uint32_t>(at[0]) | static_cast<std::uint32_t>(at[1]) << 8 |
           static_cast<std::uint32_t>(at[2]) << 16 | static_cast<std::uint32_t>(at[3]) << 24;
}

std::uint16_t ReadUint16(const unsigned char* at)
{
    return static_cast<std::uint16_t>(at[0] | at[1] << 8);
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

// Compares exactly four bytes; the tag is not treated as a terminated string.
bool TagIs(const unsigned char* at, const char* tag)
{
    return std::memcmp(at, tag, 4) == 0;
}

struct FormatChunk {
    bool found = false;
    std::uint16_t encoding = 0;
    PcmFormat format;
};

// `body` holds the first bytes of a chunk of `size` bytes.
FormatChunk ParseFormat(const unsigned char* body, std::uint32_t size)
{
    FormatChunk chunk;
    // Fewer than 16 bytes cannot hold encoding, channels, rate and bit depth, so the chunk counts
    // as not found.
    if (size < 16) {
        return chunk;
    }
    chunk.found = true;
    chunk.encoding = ReadUint16(body);
    chunk.format.channels = ReadUint16(body + 2);
    chunk.format.sampleRate = static_cast<int>(ReadUint32(body + 4));
    chunk.format.bitsPerSample = ReadUint16(body + 14);
    // The extensible form names its encoding in the first two bytes of its
    // sub-format.
    if (chunk.encoding == kFormatExtensible && size >= kFormatBytesRead) {
        chunk.encoding = ReadUint16(body + 24);
    }
    return chunk;
}

} // namespace

// The reader is reset first, so a failed Open leaves no file, format or frames from an earlier
// one.
WaveFileError WaveFileReader::Open(const std::string& path)
{
    *this = WaveFileReader{};
    auto file = std::make_shared<BoundedFile>();
    if (file->Open(path, UINT64_MAX) != FileReadResult::Ok) {
        return WaveFileError::NotFound;
    }
    const std::uint64_t size = file->Size();
    unsigned char riff[12];
    if (size < sizeof riff || file->ReadAt(0, riff, sizeof riff) != sizeof riff || !TagIs(riff, "RIFF") ||
        !TagIs(riff + 8, "WAVE")) {
        return WaveFileError::NotWave;
    }
    FormatChunk format;
    std::uint64_t dataAt = 0;
    std::uint64_t dataSize = 0;
    bool dataFound = false;
    std::uint64_t at = 12;
    // Each chunk is an 8-byte head (tag, then little-endian size) followed by its body, padded to
    // an even length.
    for (int chunk = 0; chunk < kMostChunks && at + 8 <= size; ++chunk) {
        unsigned char head[8];
        if (file->ReadAt(at, head, sizeof head) != sizeof head) {
            return WaveFileError::NotWave;
        }
        const std::uint32_t chunkSize = ReadUint32(head + 4);
        const std::uint64_t body = at + 8;
        const std::uint64_t available = size - body;
        if (TagIs(head, "fmt ")) {
            // A "fmt " chunk that runs past the end of the file makes the whole file NotWave. A
            // short "data" chunk is instead kept, clipped to the bytes present.
            if (chunkSize > available) {
                return WaveFileError::NotWave;
            }
            // Zero-filled, and only up to 26 bytes are read. A 16-byte chunk therefore leaves the
            // sub-format bytes zero, and ParseFormat ignores them because it checks the size.
            unsigned char formatBytes[kFormatBytesRead] = {};
            const std::size_t wanted = std::min<std::size_t>(chunkSize, sizeof formatBytes);
            if (file->ReadAt(body, formatBytes, wanted) != wanted) {
                return WaveFileError::NotWave;
            }
            format = ParseFormat(formatBytes, chunkSize);
        } else if (TagIs(head, "data") && !dataFound) {
            dataFound = true;
            dataAt = body;
            dataSize = std::min<std::uint64_t>(chunkSize, available);
        }
        // A chunk claiming more than the file holds ends the walk, since nothing after it can be
        // located.
        if (chunkSize > available) {
            break;
        }
        // For example, a 17-byte chunk whose head is at 36 has its body at 44, so the next head is
        // at 44 + 17 + 1 = 62.
        at = body + chunkSize + (chunkSize & 1);
    }
    if (!format.found || !dataFound) {
        return WaveFileError::NotWave;
    }
    if (format.encoding != kFormatPcm || !IsSupportedPcmFormat(format.format)) {
        return WaveFileError::Unsupported;
    }
    m_file = std::move(file);
    m_format = format.format;
    m_dataOffset = dataAt;
    // A trailing partial frame is dropped: 1001 data bytes of 16-bit stereo (block 4) give 250
    // frames.
    m_frames = dataSize / static_cast<std::uint64_t>(m_format.BlockSize());
    return WaveFileError::None;
}

std::size_t WaveFileReader::ReadFrames(std::uint64_t first, std::byte* destination, std::size_t frames) const
{
    if (m_file == nullptr || first >= m_frames) {
        return 0;
    }
    const auto block = static_cast<std::size_t>(m_format.BlockSize());
    // Clamps the request to the frames left. The result is bytes read divided by block, so a short
    // read reports only whole frames.
    const auto wanted = static_cast<std::size_t>(std::min<std::uint64_t>(frames, m_frames - first));
    return m_file->ReadAt(m_dataOffset + first * block, destination, wanted * block) / block;
}

WaveFileError ReadWaveFile(const std::string& path, PcmSound& sound)
{
    WaveFileReader reader;
    if (const WaveFileError error = reader.Open(path); error != WaveFileError::None) {
        return error;
    }
    const auto block = static_cast<std::uint64_t>(reader.Format().BlockSize());
    // The limit applies to the data's byte count and is checked before anything is allocated.
    if (reader.FrameCount() * block > kLargestWholeWaveSamples) {
        return WaveFileError::TooLarge;
    }
    const auto frames = static_cast<std::size_t>(reader.FrameCount());
    sound.format = reader.Format();
    sound.samples.resize(frames * block);
    // Shrinks the buffer to the frames ReadFrames actually returned.
    sound.samples.resize(reader.ReadFrames(0, sound.samples.data(), frames) * block);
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
    // The RIFF size counts everything after its own field: 4 bytes of "WAVE", 24 for the fmt chunk
    // and 8 for the data head. That is dataLength + 36, so 1000 data bytes give 1036.
    PutUint32(header.data() + 4, dataLength + 36);
    std::memcpy(header.data() + 8, "WAVEfmt ", 8);
    // A 16-byte fmt body, the plain PCM form with no extension.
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
