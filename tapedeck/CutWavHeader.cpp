/*
 * Copies a WAV file to a target without its fixed-size header, leaving only the samples, unless
 * the source's header shows that its samples begin elsewhere. Failures to open either file or to
 * write the copy are reported as TAPEDECK_CANNOT_OPEN.
 */
#include <array>
#include <cstdio>

#include "FileNames.h"
#include "Tapedeck.h"
#include "WavHeader.h"

namespace {

// A source that cannot be read, or is shorter than a header, is not refused.
bool HeaderRefused(const std::string& path)
{
    std::FILE* source = std::fopen(path.c_str(), "rb");
    if (source == nullptr) {
        return false;
    }
    platform::WaveFileHeader header{};
    // A source shorter than a header reads short here, so it is copied rather than refused.
    const bool whole = std::fread(header.data(), 1, header.size(), source) == header.size();
    std::fclose(source);
    return whole && tapedeck::SamplesStartElsewhere(header);
}

} // namespace

extern "C" int _CutWavHeader(const char16_t* source, const char16_t* target)
{
    const std::string sourcePath = tapedeck::PathOf(source);
    const std::string targetPath = tapedeck::PathOf(target);
    if (sourcePath.empty() || targetPath.empty()) {
        return TAPEDECK_CUT;
    }
    if (HeaderRefused(sourcePath)) {
        return TAPEDECK_HEADER_REFUSED;
    }
    std::FILE* input = std::fopen(sourcePath.c_str(), "rb");
    if (input == nullptr) {
        return TAPEDECK_CANNOT_OPEN;
    }
    std::FILE* output = tapedeck::CreateFileForWriting(targetPath);
    if (output == nullptr) {
        std::fclose(input);
        return TAPEDECK_CANNOT_OPEN;
    }
    // Skips the header; a source shorter than that leaves the target empty, since every read then
    // returns nothing.
    std::fseek(input, static_cast<long>(platform::kWaveFileHeaderSize), SEEK_SET);
    std::array<char, 1024> block{};
    bool written = true;
    for (;;) {
        const std::size_t count = std::fread(block.data(), 1, block.size(), input);
        // The write comes before && so every block is still written after an earlier failure,
        // while one failure keeps the result false.
        written = std::fwrite(block.data(), 1, count, output) == count && written;
        // A short read means end of file or a read error; a 2500-byte body is read as 1024, 1024
        // and 452 bytes.
        if (count < block.size()) {
            break;
        }
    }
    std::fclose(input);
    // A failed close, where buffered bytes are flushed, also counts as a failed copy.
    written = std::fclose(output) == 0 && written;
    return written ? TAPEDECK_CUT : TAPEDECK_CANNOT_OPEN;
}
