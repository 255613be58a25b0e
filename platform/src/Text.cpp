/*
 * Converts text between UTF-8 and UTF-16, replacing each malformed sequence or unpaired surrogate
 * with U+FFFD. It also copies strings into fixed-size, zero-terminated buffers without splitting a
 * character at the cut. Both converters first decode to a code point and then re-encode it through
 * the private Append helpers.
 */
#include "platform/Text.h"

#include <algorithm>

namespace platform {

namespace {

constexpr char32_t kReplacement = 0xFFFD;

// Code points from 0x10000 up become a surrogate pair. For U+1F600, 0xF600 splits into 0x3D (high
// ten bits) and 0x200 (low ten bits), giving 0xD83D 0xDE00. The only caller passes values no
// higher than 0x10FFFF, because DecodeUtf8 caps them.
void AppendUtf16(std::u16string& out, char32_t codePoint)
{
    if (codePoint < 0x10000) {
        out.push_back(static_cast<char16_t>(codePoint));
    } else {
        codePoint -= 0x10000;
        out.push_back(static_cast<char16_t>(0xD800 + (codePoint >> 10)));
        out.push_back(static_cast<char16_t>(0xDC00 + (codePoint & 0x3FF)));
    }
}

// Picks 1 to 4 bytes by range. For example, U+00E9 is below 0x800, so it becomes 0xC3 0xA9
// (0xC0|3, then 0x80|0x29).
void AppendUtf8(std::string& out, char32_t codePoint)
{
    if (codePoint < 0x80) {
        out.push_back(static_cast<char>(codePoint));
    } else if (codePoint < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (codePoint >> 6)));
        out.push_back(static_cast<char>(0x80 | (codePoint & 0x3F)));
    } else if (codePoint < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | (codePoint >> 12)));
        out.push_back(static_cast<char>(0x80 | ((codePoint >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (codePoint & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (codePoint >> 18)));
        out.push_back(static_cast<char>(0x80 | ((codePoint >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((codePoint >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (codePoint & 0x3F)));
    }
}

// Decodes one UTF-8 sequence at text[index]; advances index.
char32_t DecodeUtf8(std::string_view text, std::size_t& index)
{
    const auto lead = static_cast<unsigned char>(text[index++]);
    if (lead < 0x80) {
        return lead;
    }
    int length = 0;
    char32_t codePoint = 0;
    if ((lead & 0xE0) == 0xC0) {
        length = 1;
        codePoint = lead & 0x1F;
    } else if ((lead & 0xF0) == 0xE0) {
        length = 2;
        codePoint = lead & 0x0F;
    } else if ((lead & 0xF8) == 0xF0) {
        length = 3;
        codePoint = lead & 0x07;
    } else {
        return kReplacement;
    }
    // A missing byte or a non-continuation byte ends the sequence without consuming that byte, so
    // the next call decodes it as a new lead byte. Only the bytes already read are replaced, by
    // one U+FFFD.
    for (int i = 0; i < length; ++i) {
        if (index >= text.size() || (static_cast<unsigned char>(text[index]) & 0xC0) != 0x80) {
            return kReplacement;
        }
        codePoint = (codePoint << 6) | (static_cast<unsigned char>(text[index++]) & 0x3F);
    }
    // Rejects overlong forms, values past U+10FFFF and surrogates. For example, 0xC0 0x80 decodes
    // to 0, which is below the two-byte minimum of 0x80, so it yields U+FFFD.
    static constexpr char32_t kSmallest[] = {0, 0x80, 0x800, 0x10000};
    if (codePoint < kSmallest[length] || codePoint > 0x10FFFF || (codePoint >= 0xD800 && codePoint <= 0xDFFF)) {
        return kReplacement;
    }
    return codePoint;
}

} // namespace

std::u16string Utf8ToUtf16(std::string_view text)
{
    std::u16string out;
    // One UTF-16 unit per input byte is always enough: 1, 2 and 3-byte sequences give one unit,
    // and 4-byte sequences give two.
    out.reserve(text.size());
    std::size_t index = 0;
    while (index < text.size()) {
        AppendUtf16(out, DecodeUtf8(text, index));
    }
    return out;
}

std::string Utf16ToUtf8(std::u16string_view text)
{
    std::string out;
    out.reserve(text.size());
    for (std::size_t index = 0; index < text.size(); ++index) {
        char32_t unit = text[index];
        // A high surrogate takes the next unit only if that unit is a low surrogate. Otherwise the
        // high surrogate alone becomes U+FFFD and the next unit is handled on its own. A lone low
        // surrogate also becomes U+FFFD.
        if (unit >= 0xD800 && unit <= 0xDBFF) {
            if (index + 1 < text.size() && text[index + 1] >= 0xDC00 && text[index + 1] <= 0xDFFF) {
                unit = 0x10000 + ((unit - 0xD800) << 10) + (text[index + 1] - 0xDC00);
                ++index;
            } else {
                unit = kReplacement;
            }
        } else if (unit >= 0xDC00 && unit <= 0xDFFF) {
            unit = kReplacement;
        }
        AppendUtf8(out, unit);
    }
    return out;
}

std::size_t Utf16Length(const char16_t* text, std::size_t maxUnits)
{
    std::size_t length = 0;
    // Stops at the first zero unit or after maxUnits units, whichever comes first, so the text
    // need not be terminated within maxUnits.
    while (length < maxUnits && text[length] != u'\0') {
        ++length;
    }
    return length;
}

std::size_t CopyUtf16(char16_t* destination, std::size_t capacity, std::u16string_view text)
{
    if (capacity == 0) {
        return 0;
    }
    // One slot is kept for the terminator, and a capacity of 0 leaves destination untouched. If
    // the cut would keep a high surrogate but drop its low half, that unit is dropped too, so the
    // copy ends on a whole character.
    std::size_t count = std::min(text.size(), capacity - 1);
    if (count > 0 && count < text.size() && text[count - 1] >= 0xD800 && text[count - 1] <= 0xDBFF) {
        --count;
    }
    std::copy_n(text.data(), count, destination);
    destination[count] = u'\0';
    return count;
}

std::size_t CopyUtf8(char* destination, std::size_t capacity, std::string_view text)
{
    if (capacity == 0) {
        return 0;
    }
    std::size_t count = std::min(text.size(), capacity - 1);
    // Never cut inside a multi-byte sequence.
    if (count < text.size()) {
        // Backs up while the first byte not copied is a continuation byte, so the cut falls on a
        // lead byte. For example, "é" (0xC3 0xA9) with capacity 2 gives count 1; text[1] is a
        // continuation byte, so count drops to 0 and nothing is copied.
        while (count > 0 && (static_cast<unsigned char>(text[count]) & 0xC0) == 0x80) {
            --count;
        }
    }
    std::copy_n(text.data(), count, destination);
    destination[count] = '\0';
    return count;
}

std::u16string ToUtf16(int value)
{
    const std::string digits = std::to_string(value);
    // to_string gives only ASCII digits and '-', so widening each char gives the same text in
    // UTF-16.
    return std::u16string(digits.begin(), digits.end());
}

} // namespace platform
