#include "SenoneLogWindow.h"

#include <cstdint>
#include <fstream>
#include <sstream>

namespace lhengine {

namespace {

constexpr std::uint32_t kByteOrderMark = 0x11223344;
// A header line is short; a longer one means the file is no senone log.
constexpr std::size_t kMaxHeaderLine = 4096;

// Reads the header into `header`, with the senone count it declares.
bool ReadHeader(std::istream& log, std::string& header, long& senones)
{
    senones = 0;
    std::string line;
    if (!std::getline(log, line) || line != "s3") {
        return false;
    }
    header = line + "\n";
    while (std::getline(log, line) && line.size() < kMaxHeaderLine) {
        header += line + "\n";
        if (line == "endhdr") {
            std::uint32_t mark = 0;
            if (!log.read(reinterpret_cast<char*>(&mark), sizeof mark) || mark != kByteOrderMark) {
                return false;
            }
            header.append(reinterpret_cast<const char*>(&mark), sizeof mark);
            return senones > 0;
        }
        std::istringstream field(line);
        std::string key;
        field >> key;
        if (key == "n_sen" && !(field >> senones)) {
            return false;
        }
    }
    return false;
}

// Steps over one whole frame from `offset`; false at the end of the log or
// in a frame cut short or damaged.
bool SkipFrame(std::istream& log, long senones, std::streamoff size, std::streamoff& offset)
{
    std::int16_t scored = 0;
    if (!log.seekg(offset) || !log.read(reinterpret_cast<char*>(&scored), sizeof scored) || scored <= 0 ||
        scored > senones) {
        return false;
    }
    // All scored: the scores alone. Otherwise a one-byte step to each
    // scored senone's index, then the scores.
    const std::streamoff end = offset + static_cast<std::streamoff>(sizeof scored) +
                               (scored == senones ? 2L * scored : 3L * scored);
    if (end > size) {
        return false;
    }
    offset = end;
    return true;
}

} // namespace

bool SenoneLogWindow(const std::string& path, int firstFrame, int maxFrames, std::string& window)
{
    std::ifstream log(path, std::ios::binary | std::ios::ate);
    const std::streamoff size = log ? static_cast<std::streamoff>(log.tellg()) : 0;
    std::string header;
    long senones = 0;
    if (firstFrame < 0 || !log || !log.seekg(0) || !ReadHeader(log, header, senones)) {
        return false;
    }
    std::streamoff offset = log.tellg();
    for (int frame = 0; frame < firstFrame; ++frame) {
        if (!SkipFrame(log, senones, size, offset)) {
            return false;
        }
    }
    // The frames from there to the last whole one: a log still being
    // written may end in part of a frame.
    const std::streamoff start = offset;
    for (int frame = 0; frame < maxFrames && SkipFrame(log, senones, size, offset); ++frame) {
    }
    if (offset == start) {
        return false;
    }
    log.clear();
    std::string frames(static_cast<std::size_t>(offset - start), '\0');
    if (!log.seekg(start) || !log.read(frames.data(), static_cast<std::streamsize>(frames.size()))) {
        return false;
    }
    window = std::move(header) + frames;
    return true;
}

} // namespace lhengine
