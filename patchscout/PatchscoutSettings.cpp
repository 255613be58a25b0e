/*
 * Reads the list maker's settings from its ini file, fills in defaults for missing keys, and
 * shapes the root and key paths so they can be joined as they stand.
 */
#include "PatchscoutSettings.h"

#include <dlfcn.h>

#include "Patchscout.h"
#include "platform/Ini.h"
#include "platform/Paths.h"

namespace {

constexpr const char* kSection = "Patchscout";

} // namespace

std::string LibraryFolder()
{
    Dl_info info{};
    // dladdr on one of this library's own functions reports the file it was loaded from; "." is
    // the fallback.
    if (::dladdr(reinterpret_cast<void*>(&_Upgrade_GetPatchIniFile), &info) == 0 || info.dli_fname == nullptr) {
        return ".";
    }
    const std::string path = info.dli_fname;
    const std::size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? "." : path.substr(0, slash);
}

PatchscoutSettings ReadPatchscoutSettings(const std::string& settingsPath)
{
    PatchscoutSettings settings;
    settings.lastVersionNumber = platform::ReadProfileString(kSection, "LastVersionNumber", "0.0.0.0", settingsPath);
    settings.root = platform::MapPath(platform::ReadProfileString(kSection, "Root", "", settingsPath));
    // A root without a trailing separator gets "/", so version names can be appended directly.
    if (settings.root.empty() || (settings.root.back() != '/' && settings.root.back() != '\\')) {
        settings.root += '/';
    }
    settings.updateHost = platform::ReadProfileString(kSection, "UpdateHost", "127.0.0.1", settingsPath);
    settings.updatePort = platform::ReadProfileInt(kSection, "UpdatePort", 80, settingsPath);
    settings.signingKeyPath = platform::ReadProfileString(kSection, "SigningKey", "", settingsPath);
    // A relative key path is taken from the settings file's folder: "keys/sign.key" beside
    // "/opt/p/Patchscout.ini" becomes "/opt/p/keys/sign.key".
    if (!settings.signingKeyPath.empty() && settings.signingKeyPath.front() != '/') {
        const std::size_t slash = settingsPath.find_last_of('/');
        const std::string folder = slash == std::string::npos ? "." : settingsPath.substr(0, slash);
        settings.signingKeyPath = folder + "/" + settings.signingKeyPath;
    }
    return settings;
}
