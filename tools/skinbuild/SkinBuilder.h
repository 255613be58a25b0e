#pragma once

#include <filesystem>
#include <string>

#include "Manifest.h"

namespace skinbuild {

struct BuildReport {
    bool ok = false;
    std::string error;
    int written = 0;
    int unchanged = 0;
    int removed = 0;
};

// Renders every picture of the manifest, in its order, into `outputFolder`
// under its exact file name. A file whose bytes would not change is left
// alone; bitmaps in the folder that the manifest does not make are removed,
// so a renamed picture does not survive under its old name. Stops at the
// first picture that fails and names it.
BuildReport BuildSkin(const Manifest& manifest, const std::filesystem::path& outputFolder);

// Reads a whole file; false when it cannot be read.
bool ReadWholeFile(const std::filesystem::path& path, std::string& bytes);

} // namespace skinbuild
