/*
 * Reads an ini key as an int clamped to the int range, and writes the MayIReplace flag, through
 * the platform's profile-string functions.
 */
#include "upgrade/PatchListIni.h"

#include <algorithm>
#include <cstdlib>
#include <limits>
#include <string>

#include "platform/Ini.h"

int ReadIniInt(const char* section, const char* key, const char* iniPath, int* out)
{
    if (key == nullptr || iniPath == nullptr || out == nullptr) {
        return -1;
    }
    // A null section reads as the empty section name, and a missing key as "0". The number is then
    // clamped, so 99999999999 ends as INT_MAX.
    const std::string value = platform::ReadProfileString(section != nullptr ? section : "", key, "0", iniPath);
    // atoi's reading, without its undefined result for a value out of range.
    const long number = value.empty() ? 0 : std::strtol(value.c_str(), nullptr, 10);
    *out = static_cast<int>(std::clamp<long>(number, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
    return 0;
}

int WriteMayIReplace(const char* iniPath, int value)
{
    if (iniPath == nullptr) {
        return -1;
    }
    // The value is written as decimal text, e.g. 1 as "1".
    return platform::WriteProfileString("Parl", "MayIReplace", std::to_string(value), iniPath) ? 0 : -1;
}
