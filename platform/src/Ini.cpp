#include "platform/Ini.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <fstream>
#include <optional>
#include <sstream>
#include <vector>

#include "platform/FileOperations.h"
#include "platform/Paths.h"
#include "platform/Text.h"

namespace platform {

namespace {

enum class Encoding { Utf8, Utf8WithMark, Utf16Le };

struct IniText {
    std::vector<std::string> lines;
    std::string lineEnd = "\n";
    Encoding encoding = Encoding::Utf8;
};

std::string Trim(const std::string& text)
{
    const auto begin = text.find_first_not_of(" \t\r");
    if (begin == std::string::npos) {
        return {};
    }
    const auto end = text.find_last_not_of(" \t\r");
    return text.substr(begin, end - begin + 1);
}

bool EqualsNoCase(const std::string& left, const std::string& right)
{
    return left.size() == right.size() &&
           std::equal(left.begin(), left.end(), right.begin(), [](char a, char b) {
               return std::tolower(static_cast<unsigned char>(a)) == std::tolower(static_cast<unsigned char>(b));
           });
}

std::optional<IniText> Load(const std::string& path)
{
    std::ifstream file(MapPath(path), std::ios::binary);
    if (!file) {
        return std::nullopt;
    }
    std::stringstream buffer;
    buffer << file.rdbuf();
    std::string raw = buffer.str();
    IniText text;
    if (raw.size() >= 2 && static_cast<unsigned char>(raw[0]) == 0xFF && static_cast<unsigned char>(raw[1]) == 0xFE) {
        std::u16string wide;
        for (std::size_t i = 2; i + 1 < raw.size(); i += 2) {
            wide.push_back(static_cast<char16_t>(static_cast<unsigned char>(raw[i]) |
                                                 (static_cast<unsigned char>(raw[i + 1]) << 8)));
        }
        raw = Utf16ToUtf8(wide);
        text.encoding = Encoding::Utf16Le;
    } else if (raw.size() >= 3 && raw.compare(0, 3, "\xEF\xBB\xBF") == 0) {
        raw.erase(0, 3);
        text.encoding = Encoding::Utf8WithMark;
    }
    if (raw.find("\r\n") != std::string::npos) {
        text.lineEnd = "\r\n";
    }
    std::size_t start = 0;
    while (start < raw.size()) {
        std::size_t end = raw.find('\n', start);
        if (end == std::string::npos) {
            end = raw.size();
        }
        std::string line = raw.substr(start, end - start);
        if (!line.empty() && line.back() == '\r') {
            line.pop_back();
        }
        text.lines.push_back(line);
        start = end + 1;
    }
    return text;
}

bool Save(const std::string& path, const IniText& text)
{
    std::string raw;
    for (const std::string& line : text.lines) {
        raw += line;
        raw += text.lineEnd;
    }
    std::string bytes;
    if (text.encoding == Encoding::Utf16Le) {
        bytes = "\xFF\xFE";
        for (char16_t unit : Utf8ToUtf16(raw)) {
            bytes.push_back(static_cast<char>(unit & 0xFF));
            bytes.push_back(static_cast<char>(unit >> 8));
        }
    } else {
        bytes = (text.encoding == Encoding::Utf8WithMark ? "\xEF\xBB\xBF" : "") + raw;
    }
    // A fresh file beside it, renamed over it: a failed write never leaves half
    // a file, and no link at either name is written through.
    return WriteFileReplacing(path, bytes.data(), bytes.size()) == 0;
}

std::optional<std::string> SectionName(const std::string& line)
{
    const std::string trimmed = Trim(line);
    if (trimmed.size() >= 2 && trimmed.front() == '[') {
        const auto close = trimmed.find(']');
        if (close != std::string::npos) {
            return Trim(trimmed.substr(1, close - 1));
        }
    }
    return std::nullopt;
}

// Splits "key=value"; nullopt for lines without '=' and comments.
std::optional<std::pair<std::string, std::string>> KeyValue(const std::string& line)
{
    const std::string trimmed = Trim(line);
    if (trimmed.empty() || trimmed.front() == ';' || trimmed.front() == '#') {
        return std::nullopt;
    }
    const auto equals = trimmed.find('=');
    if (equals == std::string::npos) {
        return std::nullopt;
    }
    return std::make_pair(Trim(trimmed.substr(0, equals)), Trim(trimmed.substr(equals + 1)));
}

// Index range [first, last) of the lines inside a section (after its header).
std::optional<std::pair<std::size_t, std::size_t>> FindSection(const IniText& text, const std::string& section)
{
    for (std::size_t index = 0; index < text.lines.size(); ++index) {
        auto name = SectionName(text.lines[index]);
        if (name && EqualsNoCase(*name, section)) {
            std::size_t end = index + 1;
            while (end < text.lines.size() && !SectionName(text.lines[end])) {
                ++end;
            }
            return std::make_pair(index + 1, end);
        }
    }
    return std::nullopt;
}

std::optional<std::string> FindValue(const std::string& section, const std::string& key, const std::string& path)
{
    auto text = Load(path);
    if (!text) {
        return std::nullopt;
    }
    auto range = FindSection(*text, section);
    if (!range) {
        return std::nullopt;
    }
    for (std::size_t index = range->first; index < range->second; ++index) {
        auto pair = KeyValue(text->lines[index]);
        if (pair && EqualsNoCase(pair->first, key)) {
            std::string value = pair->second;
            if (value.size() >= 2 && value.front() == '"' && value.back() == '"') {
                value = value.substr(1, value.size() - 2);
            }
            return value;
        }
    }
    return std::nullopt;
}

} // namespace

int ReadProfileInt(const std::string& section, const std::string& key, int defaultValue, const std::string& path)
{
    auto value = FindValue(section, key, path);
    if (!value) {
        return defaultValue;
    }
    std::size_t index = 0;
    bool negative = false;
    if (index < value->size() && ((*value)[index] == '-' || (*value)[index] == '+')) {
        negative = (*value)[index] == '-';
        ++index;
    }
    long long number = 0;
    while (index < value->size() && std::isdigit(static_cast<unsigned char>((*value)[index]))) {
        number = std::min<long long>(number * 10 + ((*value)[index] - '0'), 0xFFFFFFFFLL);
        ++index;
    }
    // Values beyond 32 bits wrap as an unsigned 32-bit number would; the sign
    // is applied in unsigned arithmetic, so -2147483648 reads as INT_MIN.
    auto result = static_cast<std::uint32_t>(number);
    return static_cast<int>(negative ? 0U - result : result);
}

std::string ReadProfileString(const std::string& section, const std::string& key, const std::string& defaultValue,
                              const std::string& path)
{
    return FindValue(section, key, path).value_or(defaultValue);
}

bool WriteProfileString(const std::string& section, const std::string& key, const std::string& value,
                        const std::string& path)
{
    IniText text = Load(path).value_or(IniText{});
    if (!text.lines.empty() && text.lines.back().empty()) {
        text.lines.pop_back(); // the final line end is written again by Save
    }
    const std::string newLine = key + "=" + value;
    auto range = FindSection(text, section);
    if (!range) {
        if (!text.lines.empty() && !Trim(text.lines.back()).empty()) {
            text.lines.push_back("");
        }
        text.lines.push_back("[" + section + "]");
        text.lines.push_back(newLine);
        return Save(path, text);
    }
    std::size_t insertAt = range->first;
    for (std::size_t index = range->first; index < range->second; ++index) {
        auto pair = KeyValue(text.lines[index]);
        if (pair && EqualsNoCase(pair->first, key)) {
            text.lines[index] = pair->first + "=" + value;
            return Save(path, text);
        }
        if (!Trim(text.lines[index]).empty()) {
            insertAt = index + 1;
        }
    }
    text.lines.insert(text.lines.begin() + static_cast<std::ptrdiff_t>(insertAt), newLine);
    return Save(path, text);
}

bool WriteProfileInt(const std::string& section, const std::string& key, int value, const std::string& path)
{
    return WriteProfileString(section, key, std::to_string(value), path);
}

} // namespace platform
