/*
 * Stores registry-style keys as folders under a per-user root, and each key's values as lines in
 * the Values section of a values.ini file inside that key's folder. KeyFolder turns a key path
 * that uses backslash or slash separators into a folder below RegistryFolder. Every read, write
 * and delete goes through KeyFolder, so a refused path or an unset root fails before any file is
 * touched. Writes create the folder chain on demand, and a delete removes one key folder only when
 * it holds no sub-key folder.
 */
#include "platform/Registry.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <optional>

#include "platform/FileOperations.h"
#include "platform/Ini.h"
#include "platform/Paths.h"

namespace platform {

namespace {

constexpr const char* kValuesFile = "values.ini";
constexpr const char* kValuesSection = "Values";

// The key's folder, or nothing when a part of the path is refused.
std::optional<std::string> KeyFolder(const std::string& keyPath)
{
    // An empty root, which means no usable environment variable, makes every key path invalid.
    std::string folder = RegistryFolder();
    if (folder.empty()) {
        return std::nullopt;
    }
    std::size_t start = 0;
    bool anyPart = false;
    // The bound includes size() so that the part after the last separator is taken, and an empty
    // path runs the loop once with an empty part. Empty parts are skipped, so "\\A//B\\" gives
    // root + "/A/B".
    while (start <= keyPath.size()) {
        std::size_t end = keyPath.find_first_of("\\/", start);
        if (end == std::string::npos) {
            end = keyPath.size();
        }
        const std::string part = keyPath.substr(start, end - start);
        if (!part.empty()) {
            // The values file name is refused as a part, so a key folder can never collide with
            // its parent key's values file.
            if (!IsPlainFileName(part) || part == kValuesFile) {
                return std::nullopt;
            }
            folder += "/" + part;
            anyPart = true;
        }
        start = end + 1;
    }
    // A path made only of separators, or an empty one, would name the root itself, which is never
    // a key.
    if (!anyPart) {
        return std::nullopt;
    }
    return folder;
}

bool HasSubFolder(const std::string& folder)
{
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
        // Iteration errors end the loop as if the folder were empty. is_directory follows links,
        // so the symlink test keeps linked folders from counting as sub-keys.
        if (entry.is_directory(error) && !entry.is_symlink(error)) {
            return true;
        }
    }
    return false;
}

} // namespace

std::string RegistryFolder()
{
    // A non-empty override is used as given, even when relative, while the XDG and HOME fallbacks
    // must be absolute.
    if (const char* folder = std::getenv("QUORVELLAN_REGISTRY_DIR"); folder != nullptr && *folder != '\0') {
        return folder;
    }
    // Per user, like the rest of the settings: a learner can write it.
    const char* configHome = std::getenv("XDG_CONFIG_HOME");
    if (configHome != nullptr && configHome[0] == '/') {
        return std::string(configHome) + "/quorvellan/registry";
    }
    const char* home = std::getenv("HOME");
    if (home != nullptr && home[0] == '/') {
        return std::string(home) + "/.config/quorvellan/registry";
    }
    return {};
}

bool ReadRegistryValue(const std::string& keyPath, const std::string& valueName, std::string& value)
{
    const auto folder = KeyFolder(keyPath);
    // An empty value name is refused, and value is left untouched on every failure.
    if (!folder || valueName.empty()) {
        return false;
    }
    // A value's text cannot hold a line end, so this marker never is one.
    const std::string missing = "\n";
    std::string read = ReadProfileString(kValuesSection, valueName, missing, *folder + "/" + kValuesFile);
    if (read == missing) {
        return false;
    }
    value = std::move(read);
    return true;
}

bool WriteRegistryValue(const std::string& keyPath, const std::string& valueName, const std::string& value)
{
    const auto folder = KeyFolder(keyPath);
    // Line ends are refused so that a stored value can never equal ReadRegistryValue's missing
    // marker or split into two lines of the file.
    if (!folder || valueName.empty() || value.find_first_of("\r\n") != std::string::npos) {
        return false;
    }
    return CreateFolderChain(*folder) &&
           WriteProfileString(kValuesSection, valueName, value, *folder + "/" + kValuesFile);
}

RegistryDeleteResult DeleteRegistryKey(const std::string& keyPath)
{
    const auto folder = KeyFolder(keyPath);
    if (!folder) {
        return RegistryDeleteResult::Failed;
    }
    struct stat info {};
    // lstat does not follow links, so a symlink or a plain file at the key path reports Missing.
    if (::lstat(folder->c_str(), &info) != 0 || !S_ISDIR(info.st_mode)) {
        return RegistryDeleteResult::Missing;
    }
    if (HasSubFolder(*folder)) {
        return RegistryDeleteResult::HasSubKeys;
    }
    // The values file may be absent, so this result is ignored. Any other leftover entry makes
    // RemoveEmptyFolder fail, which gives Failed.
    DeleteFile(*folder + "/" + kValuesFile);
    return RemoveEmptyFolder(*folder) ? RegistryDeleteResult::Deleted : RegistryDeleteResult::Failed;
}

} // namespace platform
