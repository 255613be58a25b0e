#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "patchtrust/PatchList.h"

// The rules shared by the list's writer and reader.
namespace patchtrust::layout {

inline constexpr std::string_view kLineEnd = "\r\n";
inline constexpr std::string_view kSignatureSection = "[Signature]\r\n";
inline constexpr std::string_view kSignatureKey = "Ed25519=";

// A value every private-profile reader reads as it stands.
bool IsPlainValue(std::string_view value);
bool IsUrl(std::string_view value);
bool IsFileName(std::string_view value);
bool IsClientPath(std::string_view value);
// Decimal digits without a sign or leading zeros, at most `limit`.
std::optional<std::int64_t> ParseCanonicalNumber(std::string_view text, std::int64_t limit);
bool ParseHexBytes(std::string_view text, unsigned char* bytes, std::size_t size);
bool IsEntryValid(const PatchEntry& entry);

// Unsigned text of the list, MayIReplace=0, up to the [Signature] line; the
// FromVersion line only when the list has one. Nothing when a version is
// not a version or a value breaks its rule.
std::optional<std::string> FormatUnsigned(const PatchList& list);

} // namespace patchtrust::layout
