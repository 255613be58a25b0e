/*
 * Implements the drawing calls on device contexts: block copies, scaled colour-keyed copies,
 * filled and outlined shapes, rectangle fills and single pixels. Each call looks up its contexts
 * by handle and moves logical coordinates into surface coordinates by adding the context origin.
 * It then clips against the context clip, writes into the shared Surface, and records the touched
 * area with MarkDrawn, so that FinishWindowContext can report it. Unknown handles give a failure
 * value, while a context without a surface or an empty request succeeds without drawing.
 */
#include <cstring>

#include "DeviceContext.h"
#include "platform/Drawing.h"

namespace platform {

using namespace detail;

namespace {

// New bitmaps wider or taller than this are refused by CreateCompatibleBitmap.
constexpr int kLargestBitmapSide = 16384;

// Fills the shape given as spans (surface coordinates) with the brush and
// outlines it with the pen: a pixel is on the outline when a neighbour
// within the pen's width, left, right, above or below, lies outside.
void FillAndOutline(DeviceContext& context, const Region& shape)
{
    Surface& surface = *context.surface;
    const bool fill = context.brush && !context.brush->hollow;
    const bool outline = context.pen && context.pen->style != PS_NULL;
    const std::uint32_t fillPixel = fill ? ToPixel(context.brush->colour) : 0;
    const std::uint32_t penPixel = outline ? ToPixel(context.pen->colour) : 0;
    const int penWidth = outline ? context.pen->width : 0;
    const RECT clip = context.clip;
    // Row index counts from shape.top, so neighbouring rows are index plus or minus distance,
    // checked against the row count.
    const int rowCount = static_cast<int>(shape.rows.size());
    for (int index = 0; index < rowCount; ++index) {
        const int y = shape.top + index;
        if (y < clip.top || y >= clip.bottom) {
            continue;
        }
        const Span& span = shape.rows[static_cast<std::size_t>(index)];
        // The inner span starts inset by the pen width on each side and is narrowed to every
        // neighbour row within that width. With pen width 1 and all rows spanning [10, 20), a
        // middle row keeps inner [11, 19), so it gets pen on [10, 11) and [19, 20) and fill on
        // [11, 19).
        int innerLeft = span.left + penWidth;
        int innerRight = span.right - penWidth;
        for (int distance = 1; distance <= penWidth; ++distance) {
            for (int neighbour : {index - distance, index + distance}) {
                if (neighbour < 0 || neighbour >= rowCount) {
                    // On the first or last rows the inner span collapses. The pen then covers the
                    // whole row: for span [10, 20) with width 1 it paints [10, 11) and [11, 20),
                    // and the fill paints nothing.
                    innerRight = innerLeft; // the row is on the top or bottom edge
                    continue;
                }
                const Span& other = shape.rows[static_cast<std::size_t>(neighbour)];
                innerLeft = std::max(innerLeft, other.left);
                innerRight = std::min(innerRight, other.right);
            }
        }
        // Narrow shapes can push innerLeft past innerRight; collapsing them keeps the pen and fill
        // ranges from overlapping.
        if (innerRight < innerLeft) {
            innerRight = innerLeft;
        }
        std::uint32_t* row = surface.Row(y);
        // The row range is already known to be inside the clip vertically; this clamps
        // horizontally to clip.left and clip.right before writing.
        auto paint = [&](int from, int to, std::uint32_t pixel) {
            from = std::max(from, static_cast<int>(clip.left));
            to = std::min(to, static_cast<int>(clip.right));
            FillPixels(row + from, to - from, pixel);
        };
        if (outline) {
            paint(span.left, std::min(innerLeft, span.right), penPixel);
            paint(std::max(innerRight, span.left), span.right, penPixel);
        }
        if (fill) {
            paint(outline ? innerLeft : span.left, outline ? innerRight : span.right, fillPixel);
        }
    }
    // Only the part of the shape's bounding box inside the clip is recorded as drawn.
    context.MarkDrawn(Intersect(shape.Box(), clip));
}

// The part of a destination block that both contexts cover, in destination
// surface coordinates, and the offset from source to destination.
struct BlitArea {
    RECT destination{};
    int dx = 0;
    int dy = 0;
};

// Offsetting the source clip by (dx, dy) puts it in destination surface coordinates, so both clips
// can be intersected with the block. For example, with both origins at 0, x = 5 and sourceX = 2
// give dx = 3, and source column c lands on destination column c + 3.
BlitArea ClipBlit(const DeviceContext& destination, int x, int y, int width, int height,
                  const DeviceContext& source, int sourceX, int sourceY)
{
    BlitArea area;
    const int destinationX = x + destination.origin.x;
    const int destinationY = y + destination.origin.y;
    area.dx = destinationX - (sourceX + source.origin.x);
    area.dy = destinationY - (sourceY + source.origin.y);
    RECT block{destinationX, destinationY, destinationX + width, destinationY + height};
    block = Intersect(block, destination.clip);
    block = Intersect(block, Offset(source.clip, area.dx, area.dy));
    area.destination = block;
    return area;
}

} // namespace

HBITMAP CreateCompatibleBitmap(HDC, int width, int height)
{
    // The device context argument is ignored; the bitmap is a fresh Surface of the given size.
    if (width < 1 || height < 1 || width > kLargestBitmapSide || height > kLargestBitmapSide) {
        return nullptr;
    }
    return RegisterBitmap(std::make_shared<Surface>(width, height));
}

SIZE GetBitmapSize(HBITMAP bitmap)
{
    auto object = FindBitmap(bitmap);
    if (!object || !object->surface) {
        return SIZE{};
    }
    return SIZE{object->surface->width, object->surface->height};
}

BOOL BitBlt(HDC destination, int x, int y, int width, int height, HDC source, int sourceX, int sourceY,
            DWORD rasterOperation)
{
    DeviceContext* target = FindContext(destination);
    DeviceContext* origin = FindContext(source);
    // SRCCOPY is the only raster operation supported; anything else fails, like an unknown handle.
    if (target == nullptr || origin == nullptr || rasterOperation != SRCCOPY) {
        return FALSE;
    }
    // Nothing to copy still counts as success.
    if (!target->surface || !origin->surface || width <= 0 || height <= 0) {
        return TRUE;
    }
    const BlitArea area = ClipBlit(*target, x, y, width, height, *origin, sourceX, sourceY);
    if (IsEmpty(area.destination)) {
        return TRUE;
    }
    Surface& to = *target->surface;
    const Surface& from = *origin->surface;
    const int columns = area.destination.right - area.destination.left;
    const bool sameSurface = &to == &from;
    // Within one surface, copy rows in the order that never reads a row
    // already overwritten.
    const bool upwards = sameSurface && area.dy > 0;
    for (int step = 0; step < area.destination.bottom - area.destination.top; ++step) {
        const int row = upwards ? area.destination.bottom - 1 - step : area.destination.top + step;
        std::memmove(to.Row(row) + area.destination.left, from.Row(row - area.dy) + area.destination.left - area.dx,
                     static_cast<std::size_t>(columns) * sizeof(std::uint32_t));
    }
    target->MarkDrawn(area.destination);
    return TRUE;
}

BOOL TransparentBlt(HDC destination, int x, int y, int width, int height, HDC source, int sourceX, int sourceY,
                    int sourceWidth, int sourceHeight, COLORREF transparent)
{
    DeviceContext* target = FindContext(destination);
    DeviceContext* origin = FindContext(source);
    if (target == nullptr || origin == nullptr || width <= 0 || height <= 0 || sourceWidth <= 0 ||
        sourceHeight <= 0) {
        return FALSE;
    }
    if (!target->surface || !origin->surface) {
        return TRUE;
    }
    // The destination block is clipped, but firstX and firstY keep the unclipped start, so scaling
    // offsets are measured from the requested corner.
    const RECT block = target->ToSurface(RECT{x, y, x + width, y + height});
    if (IsEmpty(block)) {
        return TRUE;
    }
    Surface& to = *target->surface;
    const Surface& from = *origin->surface;
    const std::uint32_t key = ToPixel(transparent);
    const int firstX = x + target->origin.x;
    const int firstY = y + target->origin.y;
    for (int row = block.top; row < block.bottom; ++row) {
        // Nearest-neighbour scaling by integer division: with height 10 and sourceHeight 5,
        // destination row offset 7 reads source row offset 7 * 5 / 10 = 3.
        const int fromY = sourceY + origin->origin.y + (row - firstY) * sourceHeight / height;
        // Source pixels outside the source clip are skipped, leaving the destination pixel as it
        // was.
        if (fromY < origin->clip.top || fromY >= origin->clip.bottom) {
            continue;
        }
        const std::uint32_t* sourceRow = from.Row(fromY);
        std::uint32_t* targetRow = to.Row(row);
        for (int column = block.left; column < block.right; ++column) {
            const int fromX = sourceX + origin->origin.x + (column - firstX) * sourceWidth / width;
            if (fromX < origin->clip.left || fromX >= origin->clip.right) {
                continue;
            }
            const std::uint32_t pixel = sourceRow[fromX];
            // Pixels equal to the colour key are not copied, so the destination shows through.
            if (pixel != key) {
                targetRow[column] = pixel;
            }
        }
    }
    // The whole clipped block is recorded as drawn, including keyed or skipped pixels.
    target->MarkDrawn(block);
    return TRUE;
}

BOOL Rectangle(HDC dc, int left, int top, int right, int bottom)
{
    DeviceContext* context = FindContext(dc);
    if (context == nullptr) {
        return FALSE;
    }
    // Degenerate or inverted rectangles, and contexts without a surface, succeed without drawing.
    if (context->surface && right > left && bottom > top) {
        FillAndOutline(*context, RectangleRegion(left + context->origin.x, top + context->origin.y,
                                                 right + context->origin.x, bottom + context->origin.y));
    }
    return TRUE;
}

BOOL RoundRect(HDC dc, int left, int top, int right, int bottom, int ellipseWidth, int ellipseHeight)
{
    DeviceContext* context = FindContext(dc);
    if (context == nullptr) {
        return FALSE;
    }
    if (context->surface && right > left && bottom > top) {
        // The corners are passed as doubles so RoundedRegion receives fractional-capable
        // coordinates with the origin applied.
        const double originX = context->origin.x;
        const double originY = context->origin.y;
        FillAndOutline(*context, RoundedRegion(left + originX, top + originY, right + originX, bottom + originY,
                                               ellipseWidth, ellipseHeight));
    }
    return TRUE;
}

int FillRect(HDC dc, const RECT* rect, HBRUSH brush)
{
    DeviceContext* context = FindContext(dc);
    auto object = FindObjectAs<BrushObject>(brush);
    if (context == nullptr || rect == nullptr || !object) {
        return 0;
    }
    // A hollow brush succeeds without painting.
    if (!context->surface || object->hollow) {
        return 1;
    }
    // ToSurface gives an empty area when there is no surface, so the fill and MarkDrawn then do
    // nothing.
    const RECT area = context->ToSurface(*rect);
    FillSurface(*context->surface, area, ToPixel(object->colour));
    context->MarkDrawn(area);
    return 1;
}

COLORREF SetPixel(HDC dc, int x, int y, COLORREF colour)
{
    DeviceContext* context = FindContext(dc);
    if (context == nullptr) {
        return CLR_INVALID;
    }
    const RECT area = context->ToSurface(RECT{x, y, x + 1, y + 1});
    // An empty area covers both a pixel outside the clip and a context with no surface. This guard
    // is what keeps the surface dereference below from being reached without a surface.
    if (IsEmpty(area)) {
        return CLR_INVALID;
    }
    context->surface->Row(area.top)[area.left] = ToPixel(colour);
    context->MarkDrawn(area);
    // The requested colour is returned as given, not read back from the surface.
    return colour;
}

COLORREF GetPixel(HDC dc, int x, int y)
{
    DeviceContext* context = FindContext(dc);
    if (context == nullptr) {
        return CLR_INVALID;
    }
    const RECT area = context->ToSurface(RECT{x, y, x + 1, y + 1});
    if (IsEmpty(area)) {
        return CLR_INVALID;
    }
    return ToColour(context->surface->Row(area.top)[area.left]);
}

} // namespace platform
