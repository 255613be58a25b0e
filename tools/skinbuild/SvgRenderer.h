#pragma once

#include <filesystem>
#include <optional>
#include <string>

#include "Raster.h"

namespace skinbuild {

struct RenderedSvg {
    std::optional<CoverageImage> image;
    std::string error;
};

// Renders SVG text onto a transparent surface of width x height pixels, the
// document fitted to that viewport. References in the text (images, fonts
// through fontconfig) resolve against `baseFile`, which need not exist; the
// renderer only loads files in its folder or below. Text is laid out by
// Pango with the fonts that fontconfig finds.
RenderedSvg RenderSvg(const std::string& svgText, const std::filesystem::path& baseFile, int width, int height);

// The same at the document's own size in pixels.
RenderedSvg RenderSvgAtOwnSize(const std::string& svgText, const std::filesystem::path& baseFile);

// Writes the picture as a PNG file with its coverage; false and a message
// when the file cannot be written.
bool WritePng(const CoverageImage& image, const std::filesystem::path& path, std::string& error);

} // namespace skinbuild
