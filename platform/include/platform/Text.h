#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "platform/Export.h"

// Text conversions. Screen text is UTF-16; "8-bit" text (recognition texts,
// paths passed to the recognition libraries) is UTF-8 on this platform.
// Invalid input is replaced (U+FFFD), never a crash.
namespace platform {

QUORVELLAN_EXPORT std::u16string Utf8ToUtf16(std::string_view text);
QUORVELLAN_EXPORT std::string Utf16ToUtf8(std::u16string_view text);

// Length of a NUL-terminated UTF-16 text, reading at most maxUnits units.
QUORVELLAN_EXPORT std::size_t Utf16Length(const char16_t* text, std::size_t maxUnits);

// Copies into a fixed buffer of `capacity` units including the NUL, cutting
// the text if needed (never in the middle of a surrogate pair). Returns the
// units written without the NUL.
QUORVELLAN_EXPORT std::size_t CopyUtf16(char16_t* destination, std::size_t capacity, std::u16string_view text);
QUORVELLAN_EXPORT std::size_t CopyUtf8(char* destination, std::size_t capacity, std::string_view text);

QUORVELLAN_EXPORT std::u16string ToUtf16(int value);

} // namespace platform
