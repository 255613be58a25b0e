#pragma once

#include <cctype>
#include <string_view>

// The version an installation holds. The patch installer records the version
// of every upgrade it has installed in "version.ini" of the installation's
// Release folder ([Parl] Version=); the upgrade check asks the update page
// for what is newer than that, and falls back on the program's built-in
// version while nothing was recorded.
namespace patchtrust {

inline constexpr const char* kInstalledVersionFile = "version.ini";
inline constexpr const char* kInstalledVersionSection = "Parl";
inline constexpr const char* kInstalledVersionKey = "Version";

// Up to four decimal fields separated by dots ("2.0.0.1"), nothing else: the
// text goes into the update page's address.
inline bool IsVersionText(std::string_view text)
{
    if (text.empty() || text.size() > 64 || text.front() == '.' || text.back() == '.') {
        return false;
    }
    int dots = 0;
    for (std::size_t at = 0; at < text.size(); ++at) {
        const char character = text[at];
        if (character == '.') {
            if (text[at - 1] == '.' || ++dots > 3) {
                return false;
            }
        } else if (!std::isdigit(static_cast<unsigned char>(character))) {
            return false;
        }
    }
    return true;
}

} // namespace patchtrust
