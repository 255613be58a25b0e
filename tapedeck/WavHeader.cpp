/*
 * Decides from a WAV header's chunk tags whether the samples begin somewhere other than byte 44.
 */
#include "WavHeader.h"

#include <cstring>

namespace tapedeck {

namespace {

bool TagAt(const platform::WaveFileHeader& header, std::size_t at, const char* tag)
{
    return std::memcmp(header.data() + at, tag, 4) == 0;
}

} // namespace

bool SamplesStartElsewhere(const platform::WaveFileHeader& header)
{
    // Twelve RIFF bytes plus a 24-byte format chunk put the "data" tag at byte 36.
    return TagAt(header, 0, "RIFF") && TagAt(header, 8, "WAVE") && TagAt(header, 12, "fmt ") &&
           !TagAt(header, 36, "data");
}

} // namespace tapedeck
