#pragma once

#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace skinbuild {

// Where a picture takes its backdrop from: the finished picture `picture`,
// whose pixels from (x, y) on lie under this one.
struct Underlay {
    std::string picture;
    int x = 0;
    int y = 0;
};

// One bitmap file to render: its exact file name and size, the template and
// the parameters that fill it.
struct PictureSpec {
    std::string fileName;
    int width = 0;
    int height = 0;
    bool whiteKey = false;
    std::filesystem::path templatePath;
    std::map<std::string, std::string> parameters;
    std::optional<Underlay> underlay;
    std::string origin; // "skin.list:12", for messages
};

struct Manifest {
    std::map<std::string, std::string> settings;
    std::vector<PictureSpec> pictures;
};

struct ManifestResult {
    std::optional<Manifest> manifest;
    std::string error;
};

// Reads a file named in the manifest, relative to the manifest's folder;
// nothing when it cannot be read.
using ManifestFileReader = std::function<std::optional<std::string>(const std::string& relativePath)>;

// Parses the skin list and expands every entry into the files it stands for
// (a push button into its four state pictures, a check button into seven, a
// counted entry into one picture per number). The first error stops parsing
// and names its line. Template paths are made absolute against `folder`.
ManifestResult ParseManifest(const std::string& text, const std::string& listName,
                             const std::filesystem::path& folder, const ManifestFileReader& readFile);

} // namespace skinbuild
