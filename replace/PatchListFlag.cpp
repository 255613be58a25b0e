/*
 * Reads an integer from an ini file and clears the patch list's MayIReplace flag, turning null
 * arguments into -1 instead of passing them on.
 */
#include "PatchListFlag.h"

#include "platform/Ini.h"

int ReadIniInt(const char* section, const char* key, const char* iniPath, int* out)
{
    if (section == nullptr || key == nullptr || iniPath == nullptr || out == nullptr) {
        return -1;
    }
    *out = platform::ReadProfileInt(section, key, 0, iniPath);
    return 0;
}

int ResetMayIReplace(const char* iniPath)
{
    if (iniPath == nullptr) {
        return -1;
    }
    return platform::WriteProfileInt("Parl", "MayIReplace", 0, iniPath) ? 0 : -1;
}
