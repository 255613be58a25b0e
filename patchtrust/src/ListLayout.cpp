/*
 * Checks the values a patch list may hold and formats an unsigned list in the exact layout the
 * reader walks: CRLF line ends, a [Parl] header, sections [Patch0] to [PatchN-1], then [Patch]
 * with Count, each followed by a blank line. The writer and the reader both apply IsEntryValid to
 * each entry, so every written entry passes the reader's value checks.
 */
#include "ListLayout.h"

#include <algorithm>
#include <limits>

#include "patchtrust/InstalledVersion.h"
#include "patchtrust/PatchSigning.h"

namespace patchtrust::layout {

namespace {

bool IsControl(char character)
{
    const auto code = static_cast<unsigned char>(character);
    // Control means below space, or DEL.
    return code < 0x20 || code == 0x7F;
}

bool IsPathPart(std::string_view part)
{
    // Each part must be non-empty and not "." or "..", and may hold no slash, backslash or colon.
    return !part.empty() && part != "." && part != ".." &&
           part.find_first_of("/\\:") == std::string_view::npos;
}

} // namespace

bool IsPlainValue(std::string_view value)
{
    return !value.empty() && value.size() <= kValueLimit && value.front() != ' ' && value.back() != ' ' &&
           std::none_of(value.begin(), value.end(), [](char c) { return IsControl(c) || c == '"'; });
}

bool IsUrl(std::string_view value)
{
    return IsPlainValue(value) && value.substr(0, 7) == "http://" && value.size() > 7 &&
           value.find(' ') == std::string_view::npos;
}

bool IsFileName(std::string_view value)
{
    return IsPlainValue(value) && IsPathPart(value);
}

bool IsClientPath(std::string_view value)
{
    // For example, "..\data\" passes: rest is "data\", its one part is "data", and removing 5
    // characters leaves rest empty. "..\a\\" fails on its empty second part.
    if (!IsPlainValue(value) || value.substr(0, 3) != "..\\" || value.back() != '\\') {
        return false;
    }
    std::string_view rest = value.substr(3);
    while (!rest.empty()) {
        const std::size_t separator = rest.find('\\');
        if (!IsPathPart(rest.substr(0, separator))) {
            return false;
        }
        // The value ends in a backslash, so every remaining part ends in one. separator is
        // therefore never npos, and remove_prefix stays in range.
        rest.remove_prefix(separator + 1);
    }
    return true;
}

std::optional<std::int64_t> ParseCanonicalNumber(std::string_view text, std::int64_t limit)
{
    // At most 18 digits keeps value * 10 + digit below the int64 maximum before the limit check.
    // Leading zeros are refused so each number has one spelling: "007" fails, "0" passes.
    if (text.empty() || text.size() > 18 || (text.size() > 1 && text.front() == '0')) {
        return std::nullopt;
    }
    std::int64_t value = 0;
    for (char c : text) {
        if (c < '0' || c > '9') {
            return std::nullopt;
        }
        value = value * 10 + (c - '0');
    }
    if (value > limit) {
        return std::nullopt;
    }
    return value;
}

bool ParseHexBytes(std::string_view text, unsigned char* bytes, std::size_t size)
{
    // Only lowercase digits and an exact length of two digits per byte pass.
    if (text.size() != size * 2) {
        return false;
    }
    auto digit = [](char c) -> int {
        if (c >= '0' && c <= '9') {
            return c - '0';
        }
        if (c >= 'a' && c <= 'f') {
            return c - 'a' + 10;
        }
        return -1;
    };
    for (std::size_t i = 0; i < size; ++i) {
        const int high = digit(text[2 * i]);
        const int low = digit(text[2 * i + 1]);
        if (high < 0 || low < 0) {
            return false;
        }
        bytes[i] = static_cast<unsigned char>(high * 16 + low);
    }
    return true;
}

bool IsEntryValid(const PatchEntry& entry)
{
    // The int32 bound on length matches the limit the reader passes to ParseCanonicalNumber.
    return IsUrl(entry.url) && IsFileName(entry.fileName) && IsClientPath(entry.clientPath) && entry.length >= 0 &&
           entry.length <= std::numeric_limits<std::int32_t>::max();
}

std::optional<std::string> FormatUnsigned(const PatchList& list)
{
    // The writer checks the version texts before anything is signed; the reader checks them only
    // after the signature holds.
    if (!IsVersionText(list.version) || (!list.fromVersion.empty() && !IsVersionText(list.fromVersion))) {
        return std::nullopt;
    }
    std::string text = "[Parl]\r\nVersion=" + list.version + "\r\n";
    if (!list.fromVersion.empty()) {
        text += "FromVersion=" + list.fromVersion + "\r\n";
    }
    text += "MayIReplace=0\r\n\r\n";
    // Entries are numbered from 0 in order, as the reader's loop requires.
    for (std::size_t index = 0; index < list.entries.size(); ++index) {
        const PatchEntry& entry = list.entries[index];
        if (!IsEntryValid(entry)) {
            return std::nullopt;
        }
        text += "[Patch" + std::to_string(index) + "]\r\n";
        text += "Url=" + entry.url + "\r\n";
        text += "FileName=" + entry.fileName + "\r\n";
        text += "ClientPath=" + entry.clientPath + "\r\n";
        text += "Length=" + std::to_string(entry.length) + "\r\n";
        text += "Sha256=" + ToHex(entry.sha256.data(), entry.sha256.size()) + "\r\n\r\n";
    }
    // The text ends in a blank line, so the [Signature] section can be appended directly.
    text += "[Patch]\r\nCount=" + std::to_string(list.entries.size()) + "\r\n\r\n";
    return text;
}

} // namespace patchtrust::layout
