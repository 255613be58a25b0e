#pragma once

#include <string>

struct PatchscoutSettings {
    std::string lastVersionNumber; // as read, the list's Version
    std::string newestVersion;     // its first 10 characters, the folder name
    std::string root;              // ends with "/"
    std::string updateHost;
    int updatePort = 80;
    std::string signingKeyPath;    // empty when not set
};

// The folder of this library file, without a trailing separator.
std::string LibraryFolder();
PatchscoutSettings ReadPatchscoutSettings(const std::string& settingsPath);
