/*
 * Turns an ini file's bytes into lines and back, and indexes those lines into the look-up tables
 * readers use. DecodeIni strips a byte-order mark and records it, along with the line end, in
 * IniText, so EncodeIni can write the same form back. IndexIni builds its tables from SectionName
 * and KeyValue. FindSection gives the line range that a writer edits in place. ReadIniBytes turns
 * an open result and a read into a final result, reporting every failure except a missing file.
 */
#include "IniText.h"

#include <cctype>
#include <cstdio>

#include "platform/Text.h"

namespace platform::detail {

std::string TrimIni(const std::string& text)
{
    // Spaces, tabs and carriage returns count as blank, so "  a b \r" trims to "a b" and an
    // all-blank line to an empty string.
    const auto begin = text.find_first_not_of(" \t\r");
    if (begin == std::string::npos) {
        return {};
    }
    const auto end = text.find_last_not_of(" \t\r");
    return text.substr(begin, end - begin + 1);
}

std::string LoweredIni(std::string text)
{
    for (char& character : text) {
        // The cast to unsigned char keeps bytes above 0x7F out of tolower's undefined negative
        // range; only ASCII letters change under the C locale.
        character = static_cast<char>(std::tolower(static_cast<unsigned char>(character)));
    }
    return text;
}

std::optional<std::string> SectionName(const std::string& line)
{
    const std::string trimmed = TrimIni(line);
    // A header needs a closing bracket; text after it is ignored, so "[ Main ] ;x" names "Main"
    // and "[Main" names nothing.
    if (trimmed.size() >= 2 && trimmed.front() == '[') {
        const auto close = trimmed.find(']');
        if (close != std::string::npos) {
            return TrimIni(trimmed.substr(1, close - 1));
        }
    }
    return std::nullopt;
}

std::optional<std::pair<std::string, std::string>> KeyValue(const std::string& line)
{
    const std::string trimmed = TrimIni(line);
    // A comment must start the trimmed line; a ';' later on stays part of the value.
    if (trimmed.empty() || trimmed.front() == ';' || trimmed.front() == '#') {
        return std::nullopt;
    }
    const auto equals = trimmed.find('=');
    if (equals == std::string::npos) {
        return std::nullopt;
    }
    // Only the first '=' splits, so "a=b=c" gives key "a" and value "b=c", and "=x" gives an empty
    // key.
    return std::make_pair(TrimIni(trimmed.substr(0, equals)), TrimIni(trimmed.substr(equals + 1)));
}

std::optional<std::pair<std::size_t, std::size_t>> FindSection(const IniText& text, const std::string& section)
{
    const std::string wanted = LoweredIni(section);
    for (std::size_t index = 0; index < text.lines.size(); ++index) {
        auto name = SectionName(text.lines[index]);
        // Names match without regard to case, and only the first header of that name counts.
        if (name && LoweredIni(*name) == wanted) {
            std::size_t end = index + 1;
            // The range ends at the next header or at the end of the file, so an empty last
            // section yields an empty range just past its header.
            while (end < text.lines.size() && !SectionName(text.lines[end])) {
                ++end;
            }
            return std::make_pair(index + 1, end);
        }
    }
    return std::nullopt;
}

IniText DecodeIni(std::string raw)
{
    IniText text;
    if (raw.size() >= 2 && static_cast<unsigned char>(raw[0]) == 0xFF && static_cast<unsigned char>(raw[1]) == 0xFE) {
        std::u16string wide;
        wide.reserve(raw.size() / 2);
        // The loop condition drops an odd trailing byte. Each unit is read low byte first.
        for (std::size_t i = 2; i + 1 < raw.size(); i += 2) {
            wide.push_back(static_cast<char16_t>(static_cast<unsigned char>(raw[i]) |
                                                 (static_cast<unsigned char>(raw[i + 1]) << 8)));
        }
        raw = Utf16ToUtf8(wide);
        text.encoding = IniEncoding::Utf16Le;
    } else if (raw.size() >= 3 && raw.compare(0, 3, "\xEF\xBB\xBF") == 0) {
        raw.erase(0, 3);
        text.encoding = IniEncoding::Utf8WithMark;
    }
    // One CRLF anywhere makes every line be written back with CRLF.
    if (raw.find("\r\n") != std::string::npos) {
        text.lineEnd = "\r\n";
    }
    std::size_t start = 0;
    while (start < raw.size()) {
        std::size_t end = raw.find('\n', start);
        if (end == std::string::npos) {
            // A last line without a line end still counts; a final '\n' adds no empty line, and an
            // empty file gives no lines.
            end = raw.size();
        }
        std::string line = raw.substr(start, end - start);
        if (!line.empty() && line.back() == '\r') {
            line.pop_back();
        }
        text.lines.push_back(std::move(line));
        start = end + 1;
    }
    return text;
}

std::string EncodeIni(const IniText& text)
{
    std::string raw;
    for (const std::string& line : text.lines) {
        raw += line;
        // Every line, the last included, is followed by the line end.
        raw += text.lineEnd;
    }
    if (text.encoding != IniEncoding::Utf16Le) {
        return (text.encoding == IniEncoding::Utf8WithMark ? "\xEF\xBB\xBF" : "") + raw;
    }
    std::string bytes = "\xFF\xFE";
    for (char16_t unit : Utf8ToUtf16(raw)) {
        bytes.push_back(static_cast<char>(unit & 0xFF));
        bytes.push_back(static_cast<char>(unit >> 8));
    }
    return bytes;
}

IniValues IndexIni(const IniText& text)
{
    IniValues values;
    IniSection* current = nullptr; // null before the first section and in a repeated one
    for (const std::string& line : text.lines) {
        if (auto name = SectionName(line)) {
            auto [entry, first] = values.try_emplace(LoweredIni(*name));
            // Keys that appear before any header, or in a second section of a name already seen,
            // are skipped.
            current = first ? &entry->second : nullptr;
            continue;
        }
        auto pair = current != nullptr ? KeyValue(line) : std::nullopt;
        if (!pair) {
            continue;
        }
        std::string value = std::move(pair->second);
        // Quotes are removed only when both ends have one, so "\"\"" becomes empty and "\"a" stays
        // as it is.
        if (value.size() >= 2 && value.front() == '"' && value.back() == '"') {
            value = value.substr(1, value.size() - 2);
        }
        // try_emplace keeps the first value when a key repeats.
        current->try_emplace(LoweredIni(pair->first), std::move(value));
    }
    return values;
}

FileReadResult ReadIniBytes(const std::string& path, const BoundedFile& file, FileReadResult opened, std::string& raw)
{
    raw.clear();
    if (opened == FileReadResult::Ok && !file.ReadAll(raw)) {
        opened = FileReadResult::Unreadable;
    }
    // A missing file is the one failure reported silently; every other failure is reported and
    // still returned.
    if (opened == FileReadResult::TooLarge) {
        std::fprintf(stderr, "%s: %llu bytes, more than an ini file may hold (%llu); read as absent\n", path.c_str(),
                     static_cast<unsigned long long>(file.Size()), static_cast<unsigned long long>(kLargestIniFile));
    } else if (opened != FileReadResult::Ok && opened != FileReadResult::Missing) {
        std::fprintf(stderr, "%s: %s; read as absent\n", path.c_str(), DescribeFileReadResult(opened));
    }
    return opened;
}

} // namespace platform::detail
