/*
 * Makes one opaque RGB picture from a drawing with alpha by blending each pixel over the matching
 * pixel of a backdrop region, or over white when there is no backdrop.
 */
#include "Composer.h"

namespace skinbuild {

namespace {

// Source-over for one channel whose colour is already multiplied by alpha: the base keeps (255 -
// alpha)/255 of itself, rounded. Alpha 128, colour 100, base 255 gives (127*255 + 127)/255 = 127,
// so 227; the sum is capped at 255.
std::uint8_t Over(std::uint32_t premultiplied, std::uint32_t alpha, std::uint8_t base)
{
    const std::uint32_t value = premultiplied + ((255 - alpha) * base + 127) / 255;
    return static_cast<std::uint8_t>(value > 255 ? 255 : value);
}

} // namespace

ComposedPicture ComposePicture(const CoverageImage& drawing, const Raster* backdrop, int x, int y, bool whiteKey)
{
    ComposedPicture result;
    if (backdrop != nullptr) {
        if (whiteKey) {
            result.error = "a white-keyed picture lies on white, not on another picture";
            return result;
        }
        if (x < 0 || y < 0 || x + drawing.width > backdrop->width || y + drawing.height > backdrop->height) {
            result.error = "the region under the picture lies outside its backdrop";
            return result;
        }
    }
    Raster picture(drawing.width, drawing.height);
    for (int row = 0; row < drawing.height; ++row) {
        for (int column = 0; column < drawing.width; ++column) {
            // Each ARGB word holds alpha, red, green and blue from the high byte to the low, and
            // each row is width words long.
            const std::uint32_t pixel = drawing.argb[static_cast<std::size_t>(row) * drawing.width + column];
            const std::uint32_t alpha = pixel >> 24;
            static const std::uint8_t white[3] = {255, 255, 255};
            const std::uint8_t* base = backdrop != nullptr ? backdrop->At(x + column, y + row) : white;
            std::uint8_t* out = picture.At(column, row);
            out[0] = Over((pixel >> 16) & 0xFF, alpha, base[0]);
            out[1] = Over((pixel >> 8) & 0xFF, alpha, base[1]);
            out[2] = Over(pixel & 0xFF, alpha, base[2]);
            // 254 is the nearest grey to the key colour. Pixels of alpha 0 skip this nudge, so the
            // white they leave stays the key.
            if (whiteKey && alpha > 0 && out[0] == 255 && out[1] == 255 && out[2] == 255) {
                out[0] = out[1] = out[2] = 254;
            }
        }
    }
    result.picture = std::move(picture);
    return result;
}

} // namespace skinbuild
