#include "SenoneLogWindow.h"

#include <cstdint>
#include <fstream>
#include <iterator>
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

// Skips one frame; false at the end of the log or in a damaged frame.
bool SkipFrame(std::istream& log, long senones)
{
    std::int16_t scored = 0;
    if (!log.read(reinterpret_cast<char*>(&scored), sizeof scored) || scored <= 0 || scored > senones) {
        return false;
    }
    // All scored: the scores alone. Otherwise a one-byte step to each
    // scored senone's index, then the scores.
    const long bytes = scored == senones ? 2L * scored : 3L * scored;
    return static_cast<bool>(log.seekg(bytes, std::ios::cur)) && log.peek() != std::char_traits<char>::eof();
}

} // namespace

bool SenoneLogWindow(const std::string& path, int firstFrame, std::string& window)
{
    std::ifstream log(path, std::ios::binary);
    std::string header;
    long senones = 0;
    if (firstFrame < 0 || !log || !ReadHeader(log, header, senones)) {
        return false;
    }
    for (int frame = 0; frame < firstFrame; ++frame) {
        if (!SkipFrame(log, senones)) {
            return false;
        }
    }
    std::string frames((std::istreambuf_iterator<char>(log)), std::istreambuf_iterator<char>());
    if (frames.empty()) {
        return false;
    }
    window = std::move(header) + frames;
    return true;
}

} // namespace lhengine
