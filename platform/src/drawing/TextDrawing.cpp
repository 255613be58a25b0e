/*
 * Implements the text calls on top of device contexts and font faces: a font handle wraps an
 * opened face, DrawText lays text out into lines with LayOutLines and draws each through DrawLine,
 * and the extent and metric queries read the face of the context's selected font. DrawLine turns
 * logical coordinates into surface coordinates with the context origin, optionally fills the
 * background, alpha-blends each rendered glyph inside the clip and reports the touched area
 * through MarkDrawn. Each call returns 0 or FALSE when the context, its font face or a needed
 * pointer is missing.
 */
#include "platform/TextDrawing.h"

#include <algorithm>

#include "DeviceContext.h"
#include "TextLayout.h"
#include "platform/Text.h"

namespace platform {

using namespace detail;

namespace {

FontFace* FaceOf(DeviceContext& context)
{
    // A context with no selected font, or a font without a face, gives no face, and the text calls
    // then fail.
    if (!context.font || !context.font->face) {
        return nullptr;
    }
    return context.font->face.get();
}

// x / 255, exact for every product of two bytes.
constexpr std::uint32_t DivideBy255(std::uint32_t x)
{
    // Rounded division: for x = 255 * 255 = 65025, x + 128 = 65153, 65153 >> 8 = 254, and (65153 +
    // 254) >> 8 = 255.
    return (x + 128 + ((x + 128) >> 8)) >> 8;
}

void BlendGlyph(Surface& surface, const RECT& clip, const Glyph& glyph, int x, int y, std::uint32_t colour)
{
    // The glyph box is clipped first; coverage is still indexed relative to the glyph's own origin
    // (x, y).
    const int left = std::max(x, static_cast<int>(clip.left));
    const int right = std::min(x + glyph.width, static_cast<int>(clip.right));
    const int top = std::max(y, static_cast<int>(clip.top));
    const int bottom = std::min(y + glyph.height, static_cast<int>(clip.bottom));
    if (left >= right || top >= bottom) {
        return;
    }
    const std::uint32_t red = (colour >> 16) & 0xFF;
    const std::uint32_t green = (colour >> 8) & 0xFF;
    const std::uint32_t blue = colour & 0xFF;
    for (int row = top; row < bottom; ++row) {
        const std::uint8_t* coverage = glyph.coverage.data() + static_cast<std::size_t>(row - y) * glyph.width;
        std::uint32_t* target = surface.Row(row);
        for (int column = left; column < right; ++column) {
            const std::uint32_t alpha = coverage[column - x];
            if (alpha == 0) {
                continue;
            }
            // Full coverage writes the colour directly and skips the blend.
            if (alpha == 255) {
                target[column] = colour;
                continue;
            }
            const std::uint32_t pixel = target[column];
            const std::uint32_t inverse = 255 - alpha;
            // Each channel is colour * alpha + old * (255 - alpha) over 255; e.g. 255 over 0 at
            // alpha 128 gives 32640, which divides to 128.
            const std::uint32_t r = DivideBy255(red * alpha + ((pixel >> 16) & 0xFF) * inverse);
            const std::uint32_t g = DivideBy255(green * alpha + ((pixel >> 8) & 0xFF) * inverse);
            const std::uint32_t b = DivideBy255(blue * alpha + (pixel & 0xFF) * inverse);
            target[column] = (r << 16) | (g << 8) | b;
        }
    }
}

// Draws one line with its top-left corner at (x, y) in logical coordinates.
void DrawLine(DeviceContext& context, FontFace& face, const std::u32string& text, int width, int x, int y,
              const RECT& clip)
{
    Surface& surface = *context.surface;
    const int surfaceX = x + context.origin.x;
    const int surfaceY = y + context.origin.y;
    if (context.backgroundMode == OPAQUE) {
        // The opaque background spans the given line width and one line height, clipped.
        const RECT box = Intersect(RECT{surfaceX, surfaceY, surfaceX + width, surfaceY + face.Height()}, clip);
        FillSurface(surface, box, ToPixel(context.backgroundColour));
    }
    const std::uint32_t colour = ToPixel(context.textColour);
    // Glyphs hang from the baseline: glyph.top is their height above it and glyph.left their
    // offset from the pen.
    const int baseline = surfaceY + face.Ascent();
    int pen = surfaceX;
    for (char32_t c : text) {
        const Glyph& glyph = face.Render(c);
        // Zero-width glyphs are not blended but still advance the pen.
        if (glyph.width > 0) {
            BlendGlyph(surface, clip, glyph, pen + glyph.left, baseline - glyph.top, colour);
        }
        pen += glyph.advance;
    }
    // The reported area runs from one line height before the start to one line height past the
    // final pen position, clipped.
    context.MarkDrawn(Intersect(RECT{surfaceX - face.Height(), surfaceY, pen + face.Height(), surfaceY + face.Height()},
                                clip));
}

} // namespace

HFONT CreateFontIndirect(const LOGFONT& font)
{
    auto face = OpenFontFace(font);
    // Without an opened face no font object is created and the call returns null.
    if (!face) {
        return nullptr;
    }
    auto object = std::make_shared<FontObject>();
    object->face = std::move(face);
    object->request = font;
    return static_cast<HFONT>(RegisterObject(std::move(object)));
}

int DrawText(HDC dc, std::u16string_view text, RECT* rect, UINT format)
{
    DeviceContext* context = FindContext(dc);
    FontFace* face = context == nullptr ? nullptr : FaceOf(*context);
    if (face == nullptr || rect == nullptr) {
        return 0;
    }
    // The rectangle's width matters only for word breaking and for the ellipsis.
    const std::vector<TextLine> lines =
        LayOutLines(*face, DecodeUtf16(text.data(), text.size()), rect->right - rect->left, format);
    const int lineHeight = face->Height();
    const int totalHeight = lineHeight * static_cast<int>(lines.size());
    // Empty text: with DT_CALCRECT the rectangle collapses to its top-left corner.
    if (lines.empty()) {
        if ((format & DT_CALCRECT) != 0) {
            rect->right = rect->left;
            rect->bottom = rect->top;
        }
        return 0;
    }
    // DT_CALCRECT only measures: the rectangle becomes widest line by total height and nothing is
    // drawn.
    if ((format & DT_CALCRECT) != 0) {
        int widest = 0;
        for (const TextLine& line : lines) {
            widest = std::max(widest, line.width);
        }
        rect->right = rect->left + widest;
        rect->bottom = rect->top + totalHeight;
        return totalHeight;
    }
    int top = rect->top;
    const bool singleLine = (format & DT_SINGLELINE) != 0;
    // Vertical placement applies only with DT_SINGLELINE; e.g. top 10, bottom 50 and line height
    // 16 with DT_VCENTER start the line at 10 + 12 = 22.
    if (singleLine && (format & DT_BOTTOM) != 0) {
        top = rect->bottom - lineHeight;
    } else if (singleLine && (format & DT_VCENTER) != 0) {
        top = rect->top + (rect->bottom - rect->top - lineHeight) / 2;
    }
    // A context without a surface still gets the layout's height back, with nothing drawn.
    if (context->surface) {
        // Without DT_NOCLIP drawing is confined to the rectangle in surface coordinates; with it
        // only the context's clip applies.
        const RECT clip = (format & DT_NOCLIP) != 0 ? context->clip : context->ToSurface(*rect);
        int y = top;
        for (const TextLine& line : lines) {
            int x = rect->left;
            // DT_RIGHT wins over DT_CENTER when both are set.
            if ((format & DT_RIGHT) != 0) {
                x = rect->right - line.width;
            } else if ((format & DT_CENTER) != 0) {
                x = rect->left + (rect->right - rect->left - line.width) / 2;
            }
            DrawLine(*context, *face, line.text, line.width, x, y, clip);
            y += lineHeight;
        }
    }
    if (singleLine && (format & (DT_VCENTER | DT_BOTTOM)) != 0) {
        // The result runs from the rectangle's top to the drawn line's bottom; in the centred
        // example that is 22 + 16 - 10 = 28.
        return top + lineHeight - rect->top;
    }
    return totalHeight;
}

int DrawText(HDC dc, const char16_t* text, int count, RECT* rect, UINT format)
{
    if (text == nullptr) {
        return 0;
    }
    // A negative count means the text ends at its first null character.
    const std::size_t length =
        count < 0 ? std::char_traits<char16_t>::length(text) : static_cast<std::size_t>(count);
    return DrawText(dc, std::u16string_view(text, length), rect, format);
}

BOOL TextOut(HDC dc, int x, int y, const char16_t* text, int count)
{
    DeviceContext* context = FindContext(dc);
    FontFace* face = context == nullptr ? nullptr : FaceOf(*context);
    if (face == nullptr || text == nullptr) {
        return FALSE;
    }
    const std::size_t length =
        count < 0 ? std::char_traits<char16_t>::length(text) : static_cast<std::size_t>(count);
    const std::u32string decoded = DecodeUtf16(text, length);
    if (context->surface) {
        // TextOut clips only to the context's clip and sizes any opaque background by the measured
        // line width.
        DrawLine(*context, *face, decoded, LineWidth(*face, decoded), x, y, context->clip);
    }
    return TRUE;
}

BOOL GetTextExtentPoint32(HDC dc, const char16_t* text, int count, SIZE* size)
{
    DeviceContext* context = FindContext(dc);
    FontFace* face = context == nullptr ? nullptr : FaceOf(*context);
    if (face == nullptr || size == nullptr || (text == nullptr && count > 0)) {
        return FALSE;
    }
    // Unlike DrawText and TextOut, a negative count measures nothing and gives width 0.
    const std::size_t length = count < 0 ? 0 : static_cast<std::size_t>(count);
    size->cx = LineWidth(*face, DecodeUtf16(text, length));
    size->cy = face->Height();
    return TRUE;
}

BOOL GetTextExtentPoint32A(HDC dc, const char* text, int count, SIZE* size)
{
    DeviceContext* context = FindContext(dc);
    FontFace* face = context == nullptr ? nullptr : FaceOf(*context);
    if (face == nullptr || size == nullptr || (text == nullptr && count > 0)) {
        return FALSE;
    }
    const std::size_t length = count < 0 ? 0 : static_cast<std::size_t>(count);
    // The UTF-8 bytes go to UTF-16 and then to code points; a null text with count 0 measures an
    // empty string.
    const std::u16string wide = Utf8ToUtf16(std::string_view(text == nullptr ? "" : text, length));
    size->cx = LineWidth(*face, DecodeUtf16(wide.data(), wide.size()));
    size->cy = face->Height();
    return TRUE;
}

BOOL GetTextMetrics(HDC dc, TEXTMETRIC* metrics)
{
    DeviceContext* context = FindContext(dc);
    FontFace* face = context == nullptr ? nullptr : FaceOf(*context);
    if (face == nullptr || metrics == nullptr) {
        return FALSE;
    }
    *metrics = TEXTMETRIC{};
    // Fields not set below stay zero from the reset.
    metrics->tmAscent = face->Ascent();
    metrics->tmDescent = face->Descent();
    metrics->tmHeight = face->Height();
    metrics->tmAveCharWidth = face->AverageCharWidth();
    metrics->tmMaxCharWidth = face->MaxCharWidth();
    metrics->tmWeight = face->Weight();
    return TRUE;
}

std::string ResolvedFontFile(const LOGFONT& font)
{
    return FontFileFor(font);
}

} // namespace platform
