/*
 * Cuts a course source into numbered, trimmed, meaningful lines and rejects the first line that is
 * not well-formed UTF-8. The returned views point into the caller's text, so that text must
 * outlive them. Also counts a text's UTF-16 units and reads a file as raw bytes.
 */
#include "SourceLines.h"

#include <fstream>
#include <sstream>

namespace course {

namespace {

// Length of the UTF-8 sequence led by `lead`, 0 when it cannot lead one.
int SequenceLength(unsigned char lead)
{
    if (lead < 0x80) {
        return 1;
    }
    // 0xC0 and 0xC1 could only start overlong two-byte forms, and 0x80 to 0xBF are continuation
    // bytes, so none of them can lead.
    if (lead >= 0xC2 && lead <= 0xDF) {
        return 2;
    }
    if ((lead & 0xF0) == 0xE0) {
        return 3;
    }
    if (lead >= 0xF0 && lead <= 0xF4) {
        return 4;
    }
    return 0;
}

} // namespace

std::string_view TrimBlanks(std::string_view text)
{
    const auto first = text.find_first_not_of(" \t");
    if (first == std::string_view::npos) {
        return {};
    }
    const auto last = text.find_last_not_of(" \t");
    return text.substr(first, last - first + 1);
}

bool IsValidUtf8(std::string_view text)
{
    std::size_t index = 0;
    while (index < text.size()) {
        const auto lead = static_cast<unsigned char>(text[index]);
        const int length = SequenceLength(lead);
        if (length == 0 || index + length > text.size()) {
            return false;
        }
        // Keeps the lead's payload bits: the mask 0x7F >> length is 0x1F, 0x0F or 0x07 for 2, 3 or
        // 4 bytes.
        char32_t codePoint = length == 1 ? lead : lead & (0x7F >> length);
        for (int offset = 1; offset < length; ++offset) {
            const auto next = static_cast<unsigned char>(text[index + offset]);
            if ((next & 0xC0) != 0x80) {
                return false;
            }
            codePoint = (codePoint << 6) | (next & 0x3F);
        }
        // Two-byte overlongs were already refused by their lead. Example: E0 80 80 decodes to 0,
        // below 0x800, and is refused; F4 90 80 80 gives 0x110000, past the limit.
        const bool overlong = (length == 3 && codePoint < 0x800) || (length == 4 && codePoint < 0x10000);
        if (overlong || codePoint > 0x10FFFF || (codePoint >= 0xD800 && codePoint <= 0xDFFF)) {
            return false;
        }
        index += length;
    }
    return true;
}

std::size_t Utf16Units(std::string_view utf8)
{
    std::size_t units = 0;
    for (char character : utf8) {
        const auto byte = static_cast<unsigned char>(character);
        if ((byte & 0xC0) != 0x80) {
            // Counts each non-continuation byte once and four-byte leads twice, for a surrogate
            // pair: "你" gives 1, a four-byte emoji gives 2. Assumes valid UTF-8.
            units += byte >= 0xF0 ? 2 : 1;
        }
    }
    return units;
}

bool SplitSourceLines(std::string_view text, const std::string& file, std::vector<NumberedLine>& lines,
                      SourceError& error)
{
    // The mark is dropped before counting, so the first line is still number 1.
    if (text.starts_with("\xEF\xBB\xBF")) {
        text.remove_prefix(3);
    }
    lines.clear();
    int number = 0;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string_view::npos) {
            end = text.size();
        }
        std::string_view line = text.substr(start, end - start);
        // A final '\n' leaves start equal to the size, so no empty trailing line is counted.
        start = end + 1;
        ++number;
        if (line.ends_with('\r')) {
            line.remove_suffix(1);
        }
        // Every physical line is validated, blank and comment lines included.
        if (!IsValidUtf8(line)) {
            error = {file, number, "the line is not valid UTF-8 text"};
            return false;
        }
        line = TrimBlanks(line);
        if (line.empty() || line.front() == '#') {
            continue;
        }
        lines.push_back({number, line});
    }
    return true;
}

bool ReadTextFile(const std::string& path, std::string& contents)
{
    // Binary mode keeps CR bytes for SplitSourceLines to strip.
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        return false;
    }
    std::ostringstream buffer;
    buffer << file.rdbuf();
    contents = buffer.str();
    return !file.bad();
}

} // namespace course
