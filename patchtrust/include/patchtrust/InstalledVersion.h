#pragma once

#include <string>
#include <string_view>

// Versions, and the version an installation holds. The patch installer
// records the version of every upgrade it has installed in "version.ini" of
// the installation's Release folder ([Parl] Version=); the upgrade check asks
// the update page for what is newer than that, and falls back on the
// program's built-in version while nothing was recorded. Any thread.
namespace patchtrust {

inline constexpr const char* kBuiltInVersion = "2.0.0.0";
inline constexpr const char* kInstalledVersionFile = "version.ini";
inline constexpr const char* kInstalledVersionSection = "Parl";
inline constexpr const char* kInstalledVersionKey = "Version";

// The longest field of a version, in digits: every field fits 32 bits.
inline constexpr std::size_t kVersionFieldDigits = 9;

// Exactly four decimal fields separated by dots ("2.0.0.1"), each of one to
// nine digits without a leading zero ("0" itself is one): the text goes into
// the update page's address and names a version folder there, so one
// version has one text.
bool IsVersionText(std::string_view text);

// 1 when a is newer, -1 when b is newer, 0 when they are equal; both must
// be versions (IsVersionText), anything else orders before every version.
int CompareVersionTexts(std::string_view a, std::string_view b);

// The version an installation holds, from what its version.ini records
// (empty when nothing is): the record when it is a version not older than
// the built-in one, else the built-in version.
std::string InstalledVersionOf(std::string_view recorded);

} // namespace patchtrust
