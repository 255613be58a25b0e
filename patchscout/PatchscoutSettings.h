#pragma once

#include <string>

struct PatchscoutSettings {
    // The list's Version and the name of its folder below the root, whole: a
    // name cut short could be another version's folder.
    std::string lastVersionNumber;
    std::string root;              // ends with "/"
    std::string updateHost;
    int updatePort = 80;
    std::string signingKeyPath;    // empty when not set
};

// The folder of this library file, without a trailing separator.
std::string LibraryFolder();
PatchscoutSettings ReadPatchscoutSettings(const std::string& settingsPath);
