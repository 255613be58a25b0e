#include <cstring>
#include <optional>
#include <string>

#include "FolderWalk.h"
#include "PatchEntries.h"
#include "PatchscoutSettings.h"
#include "Patchscout.h"
#include "patchtrust/InstalledVersion.h"
#include "patchtrust/PatchSigning.h"

namespace {

std::optional<std::string> BuildSignedList(const char* clientVersion)
{
    if (!IsClientVersion(clientVersion)) {
        return std::nullopt;
    }
    const PatchscoutSettings settings = ReadPatchscoutSettings(LibraryFolder() + "/Patchscout.ini");
    // The newest version names its folder and goes into the signed list.
    if (!patchtrust::IsVersionText(settings.lastVersionNumber) || settings.updatePort < 1 ||
        settings.updatePort > 65535) {
        return std::nullopt;
    }
    patchtrust::SecretKey key{};
    if (settings.signingKeyPath.empty() || !patchtrust::ReadSecretKeyFile(settings.signingKeyPath, key)) {
        return std::nullopt;
    }
    PatchListBuild build{settings, clientVersion, {}, false};
    build.list.version = settings.lastVersionNumber;
    // Signed with the list, so that it is laid only on a tree of the version
    // it was made for.
    build.list.fromVersion = clientVersion;
    // A version folder that cannot be listed gives a list without entries.
    Upgrade_WalkFolder(
        settings.root + settings.lastVersionNumber,
        [&build](const std::filesystem::path& file, const std::string& relative) {
            Upgrade_AddPatchEntry(build, file, relative);
        },
        true);
    if (build.failed) {
        return std::nullopt;
    }
    return patchtrust::WriteSignedPatchList(build.list, key);
}

} // namespace

int _Upgrade_GetPatchIniFile(char* out, int outSize, const char* clientVersion)
{
    if (out != nullptr && outSize > 0) {
        std::memset(out, 0, static_cast<std::size_t>(outSize));
    }
    const auto text = BuildSignedList(clientVersion);
    if (!text || text->size() >= static_cast<std::size_t>(INT32_MAX)) {
        return 0;
    }
    const int needed = static_cast<int>(text->size()) + 1;
    if (out == nullptr) {
        return needed;
    }
    if (outSize < needed) {
        return 0;
    }
    std::memcpy(out, text->c_str(), static_cast<std::size_t>(needed));
    return needed;
}
