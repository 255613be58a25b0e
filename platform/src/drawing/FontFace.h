#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/GraphicsTypes.h"

// Internal: a font at one pixel size, with its glyphs rendered once and kept.
// The rasteriser behind it lives in platform/fonts/ (SDL_ttf and fontconfig);
// everything else of the drawing layer sees only this interface.
namespace platform::detail {

// One rendered glyph. Pixel (left + column, baseline - top + row) of the
// coverage mask is drawn when the pen stands at x on the baseline.
struct Glyph {
    int advance = 0;
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> coverage; // width * height, 0..255
};

class FontFace {
public:
    virtual ~FontFace() = default;

    virtual int Ascent() const = 0;
    virtual int Descent() const = 0; // positive: pixels below the baseline
    int Height() const { return Ascent() + Descent(); }
    virtual int AverageCharWidth() const = 0;
    virtual int MaxCharWidth() const = 0;
    virtual int Weight() const = 0;

    // Whole-pixel advance of a code point (fallback font when this face
    // lacks it). Control characters advance 0.
    virtual int Advance(char32_t codePoint) = 0;
    // The rendered glyph; kept for the face's life.
    virtual const Glyph& Render(char32_t codePoint) = 0;
};

// Null only when no font at all can be opened. Faces are shared between
// equal requests and live until the process ends.
std::shared_ptr<FontFace> OpenFontFace(const LOGFONT& request);
std::string FontFileFor(const LOGFONT& request);

} // namespace platform::detail
