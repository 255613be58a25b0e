/*
 * Streams PCM samples into a "<target>.partial" file behind a zeroed 44-byte header. Finish then
 * seeks back, fills in the header from the byte count and format, and renames the file over the
 * target. m_failed is sticky: after any failed write, Write and Finish answer false, and Abandon
 * or the destructor deletes the partial file.
 */
#include "WavWriter.h"

#include <limits>

namespace clipvoice {

namespace {

constexpr std::size_t kHeaderBytes = 44;
// The RIFF size field holds the data length plus 36, so the data must stay 36 bytes under the
// 32-bit maximum.
constexpr std::uint64_t kMaximumData = std::numeric_limits<std::uint32_t>::max() - 36;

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

WavWriter::WavWriter(std::string target) : m_target(std::move(target)), m_partial(m_target + ".partial") {}

WavWriter::~WavWriter()
{
    Abandon();
}

bool WavWriter::Open()
{
    m_file = std::fopen(m_partial.c_str(), "wb");
    if (m_file == nullptr) {
        return false;
    }
    std::setvbuf(m_file, nullptr, _IOFBF, 1 << 16);
    // Room for the header, written when the length is known.
    const unsigned char placeholder[kHeaderBytes] = {};
    m_failed = std::fwrite(placeholder, 1, kHeaderBytes, m_file) != kHeaderBytes;
    return !m_failed;
}

void WavWriter::SetFormat(long sampleRate, int channels)
{
    m_sampleRate = sampleRate;
    m_channels = channels;
}

bool WavWriter::Write(const unsigned char* samples, std::size_t bytes)
{
    if (m_file == nullptr || m_failed) {
        return false;
    }
    // The count grows before the check, so a block that would pass the limit fails and leaves the
    // writer failed.
    m_dataBytes += bytes;
    m_failed = m_dataBytes > kMaximumData || std::fwrite(samples, 1, bytes, m_file) != bytes;
    return !m_failed;
}

bool WavWriter::WriteHeader()
{
    const auto dataLength = static_cast<std::uint32_t>(m_dataBytes);
    // Two bytes per sample per channel: 44100 Hz stereo gives a block of 4 and a byte rate of
    // 176400 at offset 28.
    const auto blockSize = static_cast<std::uint16_t>(m_channels * 2);
    unsigned char header[kHeaderBytes];
    PutTag(header, "RIFF");
    PutUint32(header + 4, dataLength + 36);
    PutTag(header + 8, "WAVE");
    PutTag(header + 12, "fmt ");
    PutUint32(header + 16, 16);
    PutUint16(header + 20, 1);
    PutUint16(header + 22, static_cast<std::uint16_t>(m_channels));
    PutUint32(header + 24, static_cast<std::uint32_t>(m_sampleRate));
    PutUint32(header + 28, static_cast<std::uint32_t>(m_sampleRate) * blockSize);
    PutUint16(header + 32, blockSize);
    PutUint16(header + 34, 16);
    PutTag(header + 36, "data");
    PutUint32(header + 40, dataLength);
    return std::fseek(m_file, 0, SEEK_SET) == 0 && std::fwrite(header, 1, kHeaderBytes, m_file) == kHeaderBytes;
}

bool WavWriter::Finish()
{
    // m_channels stays zero until SetFormat, so a writer that never got a format cannot finish.
    if (m_file == nullptr || m_failed || m_channels == 0) {
        return false;
    }
    bool written = WriteHeader();
    // The file is closed even when the header failed. m_file is then cleared, so the destructor's
    // Abandon leaves the finished file alone.
    written = std::fclose(m_file) == 0 && written;
    m_file = nullptr;
    if (!written || std::rename(m_partial.c_str(), m_target.c_str()) != 0) {
        std::remove(m_partial.c_str());
        return false;
    }
    return true;
}

void WavWriter::Abandon()
{
    if (m_file != nullptr) {
        std::fclose(m_file);
        m_file = nullptr;
        std::remove(m_partial.c_str());
    }
}

} // namespace clipvoice
