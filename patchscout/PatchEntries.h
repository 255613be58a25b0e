#pragma once

#include <filesystem>
#include <string>

#include "PatchscoutSettings.h"
#include "patchtrust/PatchList.h"

// The list being built by one call; nothing of it outlives the call.
struct PatchListBuild {
    const PatchscoutSettings& settings;
    std::string clientVersion;
    patchtrust::PatchList list;
    bool failed = false; // a listed file could not be read
};

// Lists the file unless the client's copy of it is equal.
void Upgrade_AddPatchEntry(PatchListBuild& build, const std::filesystem::path& file, const std::string& relative);

// 1 when both files can be read and hold the same bytes, else 0. Files of
// different lengths are not read.
int Upgrade_FilesEqual(const std::filesystem::path& first, const std::filesystem::path& second);

// A client version names a folder on the server and the version the list
// upgrades from: a version of four numbers (patchtrust/InstalledVersion.h).
bool IsClientVersion(const char* version);
