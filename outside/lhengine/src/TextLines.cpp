/*
 * Small splitters for the text parsers. The string_view results point into the text passed in,
 * which must outlive them; SplitWords returns owned strings instead.
 */
#include "TextLines.h"

namespace lhengine {

std::vector<std::string_view> SplitLines(std::string_view text)
{
    std::vector<std::string_view> lines;
    std::size_t start = 0;
    // Empty text yields no lines, and a final newline adds no empty line. Blank lines in between
    // are kept: "a\n\nb" gives "a", "", "b".
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string_view::npos) {
            end = text.size();
        }
        std::string_view line = text.substr(start, end - start);
        // Only one carriage return is removed, so CRLF endings read like LF.
        if (!line.empty() && line.back() == '\r') {
            line.remove_suffix(1);
        }
        lines.push_back(line);
        start = end + 1;
    }
    return lines;
}

std::vector<std::string_view> SplitOn(std::string_view text, char separator)
{
    std::vector<std::string_view> fields;
    std::size_t start = 0;
    // Always yields at least one field: "" gives one empty field, and "a,,b" gives "a", "", "b".
    for (;;) {
        const std::size_t end = text.find(separator, start);
        if (end == std::string_view::npos) {
            fields.push_back(text.substr(start));
            return fields;
        }
        fields.push_back(text.substr(start, end - start));
        start = end + 1;
    }
}

std::vector<std::string> SplitWords(std::string_view text)
{
    std::vector<std::string> words;
    std::size_t index = 0;
    while (index < text.size()) {
        while (index < text.size() && (text[index] == ' ' || text[index] == '\t')) {
            ++index;
        }
        const std::size_t start = index;
        while (index < text.size() && text[index] != ' ' && text[index] != '\t') {
            ++index;
        }
        if (index > start) {
            words.emplace_back(text.substr(start, index - start));
        }
    }
    return words;
}

std::string_view Trim(std::string_view text)
{
    // Only blanks and tabs are removed, the same characters SplitWords splits on.
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) {
        text.remove_prefix(1);
    }
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) {
        text.remove_suffix(1);
    }
    return text;
}

} // namespace lhengine
