#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

namespace clipvoice {

// Writes a PCM WAV file (16-bit samples, canonical 44-byte header) as the
// samples arrive. The file is written beside its target and renamed over it
// by Finish, so a reader never sees half a file; Abandon removes it.
class WavWriter {
public:
    explicit WavWriter(std::string target);
    ~WavWriter(); // abandons an unfinished file
    WavWriter(const WavWriter&) = delete;
    WavWriter& operator=(const WavWriter&) = delete;

    bool Open();
    // The format must be set before the first samples.
    void SetFormat(long sampleRate, int channels);
    bool Write(const unsigned char* samples, std::size_t bytes);
    // Completes the header and puts the file in place; false when that fails
    // or the samples do not fit a WAV file.
    bool Finish();
    void Abandon();

    std::uint64_t DataBytes() const { return m_dataBytes; }

private:
    bool WriteHeader();

    std::string m_target;
    std::string m_partial;
    std::FILE* m_file = nullptr;
    long m_sampleRate = 0;
    int m_channels = 0;
    std::uint64_t m_dataBytes = 0;
    bool m_failed = false;
};

} // namespace clipvoice
