#pragma once

#include <string>
#include <vector>

namespace clipvoice {

// Decoded 16-bit little-endian samples, channels interleaved.
struct PcmStream {
    long sampleRate = 0;
    int channels = 0;
    std::vector<unsigned char> bytes;
};

// Writes a PCM WAV file with the canonical 44-byte header. The file is
// written beside its target and then renamed over it, so a reader never
// sees half a file. False when it cannot be written or is too long.
bool WriteWavFile(const char* path, const PcmStream& pcm);

} // namespace clipvoice
