// skinbuild: renders the skin of Parl from its SVG sources.
//   skinbuild build LIST OUTPUT_FOLDER
//       renders every picture that the skin list names into OUTPUT_FOLDER
//   skinbuild preview LIST SKIN_FOLDER PREVIEW_SVG OUTPUT_PNG
//       renders a composite page that places the built pictures of
//       SKIN_FOLDER (referred to by file name) into a PNG
#include <cstdio>
#include <filesystem>
#include <string>

#include "Manifest.h"
#include "SkinBuilder.h"
#include "SvgRenderer.h"
#include "Template.h"

namespace {

std::optional<skinbuild::Manifest> LoadManifest(const std::filesystem::path& listPath)
{
    std::string text;
    if (!skinbuild::ReadWholeFile(listPath, text)) {
        std::fprintf(stderr, "skinbuild: cannot read %s\n", listPath.c_str());
        return std::nullopt;
    }
    const std::filesystem::path folder = listPath.parent_path();
    const auto readFile = [&folder](const std::string& relativePath) -> std::optional<std::string> {
        std::string bytes;
        if (!skinbuild::ReadWholeFile(folder / relativePath, bytes)) {
            return std::nullopt;
        }
        return bytes;
    };
    skinbuild::ManifestResult parsed =
        skinbuild::ParseManifest(text, listPath.filename().string(), folder, readFile);
    if (!parsed.manifest) {
        std::fprintf(stderr, "skinbuild: %s\n", parsed.error.c_str());
    }
    return std::move(parsed.manifest);
}

int Build(const std::filesystem::path& listPath, const std::filesystem::path& outputFolder)
{
    const auto manifest = LoadManifest(listPath);
    if (!manifest) {
        return 1;
    }
    const skinbuild::BuildReport report = skinbuild::BuildSkin(*manifest, outputFolder);
    if (!report.ok) {
        std::fprintf(stderr, "skinbuild: %s\n", report.error.c_str());
        return 1;
    }
    std::printf("skinbuild: %zu pictures (%d written, %d unchanged, %d stale removed)\n",
                manifest->pictures.size(), report.written, report.unchanged, report.removed);
    return 0;
}

int Preview(const std::filesystem::path& listPath, const std::filesystem::path& skinFolder,
            const std::filesystem::path& previewPath, const std::filesystem::path& outputPath)
{
    const auto manifest = LoadManifest(listPath);
    if (!manifest) {
        return 1;
    }
    std::string text;
    if (!skinbuild::ReadWholeFile(previewPath, text)) {
        std::fprintf(stderr, "skinbuild: cannot read %s\n", previewPath.c_str());
        return 1;
    }
    const skinbuild::FilledTemplate filled = skinbuild::FillTemplate(text, manifest->settings);
    if (!filled.ok) {
        std::fprintf(stderr, "skinbuild: %s: %s\n", previewPath.c_str(), filled.error.c_str());
        return 1;
    }
    // The page is read as if it lay in the skin folder, so that it may name
    // the built pictures by their file names.
    const skinbuild::RenderedSvg rendered =
        skinbuild::RenderSvgAtOwnSize(filled.text, skinFolder / previewPath.filename());
    std::string error;
    if (!rendered.image || !skinbuild::WritePng(*rendered.image, outputPath, error)) {
        std::fprintf(stderr, "skinbuild: %s: %s\n", previewPath.c_str(),
                     rendered.image ? error.c_str() : rendered.error.c_str());
        return 1;
    }
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    const std::string command = argc > 1 ? argv[1] : "";
    if (command == "build" && argc == 4) {
        return Build(argv[2], argv[3]);
    }
    if (command == "preview" && argc == 6) {
        return Preview(argv[2], argv[3], argv[4], argv[5]);
    }
    std::fprintf(stderr, "usage: skinbuild build LIST OUTPUT_FOLDER\n"
                         "       skinbuild preview LIST SKIN_FOLDER PREVIEW_SVG OUTPUT_PNG\n");
    return 2;
}
