#include "platform/Ini.h"

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <optional>

#include "IniCache.h"
#include "IniText.h"
#include "platform/FileOperations.h"

namespace platform {

namespace {

using detail::IniText;

std::optional<std::string> FindValue(const std::string& section, const std::string& key, const std::string& path)
{
    const auto values = detail::CachedIniValues(path);
    if (values == nullptr) {
        return std::nullopt;
    }
    const auto foundSection = values->find(detail::LoweredIni(section));
    if (foundSection == values->end()) {
        return std::nullopt;
    }
    const auto foundKey = foundSection->second.find(detail::LoweredIni(key));
    if (foundKey == foundSection->second.end()) {
        return std::nullopt;
    }
    return foundKey->second;
}

bool Save(const std::string& path, const IniText& text)
{
    const std::string bytes = detail::EncodeIni(text);
    // A fresh file beside it, renamed over it: a failed write never leaves half
    // a file, and no link at either name is written through.
    const bool saved = WriteFileReplacing(path, bytes.data(), bytes.size()) == 0;
    detail::ForgetIniFile(path);
    return saved;
}

// The file's lines for a change: none when it is missing; false when it is
// there but refused, so that a file that could not be read is never
// replaced by one that holds only the new key.
bool LoadForChange(const std::string& path, IniText& text)
{
    BoundedFile file;
    std::string raw;
    const FileReadResult result = detail::ReadIniBytes(path, file, file.Open(path, detail::kLargestIniFile), raw);
    text = detail::DecodeIni(std::move(raw));
    return result == FileReadResult::Ok || result == FileReadResult::Missing;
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
    IniText text;
    if (!LoadForChange(path, text)) {
        return false;
    }
    if (!text.lines.empty() && text.lines.back().empty()) {
        text.lines.pop_back(); // the final line end is written again by Save
    }
    const std::string newLine = key + "=" + value;
    auto range = detail::FindSection(text, section);
    if (!range) {
        if (!text.lines.empty() && !detail::TrimIni(text.lines.back()).empty()) {
            text.lines.push_back("");
        }
        text.lines.push_back("[" + section + "]");
        text.lines.push_back(newLine);
        return Save(path, text);
    }
    std::size_t insertAt = range->first;
    for (std::size_t index = range->first; index < range->second; ++index) {
        auto pair = detail::KeyValue(text.lines[index]);
        if (pair && detail::LoweredIni(pair->first) == detail::LoweredIni(key)) {
            text.lines[index] = pair->first + "=" + value;
            return Save(path, text);
        }
        if (!detail::TrimIni(text.lines[index]).empty()) {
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
