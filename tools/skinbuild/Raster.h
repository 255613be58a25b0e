#pragma once

#include <cstdint>
#include <vector>

namespace skinbuild {

// An opaque picture: rows from the top, three bytes per pixel in the order
// red, green, blue.
struct Raster {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgb;

    Raster() = default;
    Raster(int w, int h) : width(w), height(h), rgb(static_cast<std::size_t>(w) * h * 3, 255) {}

    std::uint8_t* At(int x, int y) { return rgb.data() + (static_cast<std::size_t>(y) * width + x) * 3; }
    const std::uint8_t* At(int x, int y) const { return rgb.data() + (static_cast<std::size_t>(y) * width + x) * 3; }
};

// A picture with coverage: rows from the top, one 32-bit pixel each in
// cairo's native layout (alpha in the high byte, colour premultiplied).
struct CoverageImage {
    int width = 0;
    int height = 0;
    std::vector<std::uint32_t> argb;
};

} // namespace skinbuild
