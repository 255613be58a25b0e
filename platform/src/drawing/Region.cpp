/*
 * Implements the one-span-per-row region: point tests, bounding box and translation, plus builders
 * for plain and rounded rectangles. Rows are stored contiguously from `top`, so lookups index them
 * by y - top, and a row whose right is not past its left counts as empty. RoundedRegion samples
 * each pixel row at its centre and narrows that row's span by the corner ellipse's horizontal
 * inset at that height.
 */
#include "Region.h"

#include <algorithm>
#include <cmath>

namespace platform::detail {

bool Region::Contains(int x, int y) const
{
    // A row above `top` gives a negative index and one past the last row an index at or beyond
    // size; both are outside.
    const int index = y - top;
    if (index < 0 || index >= static_cast<int>(rows.size())) {
        return false;
    }
    const Span& span = rows[static_cast<std::size_t>(index)];
    return x >= span.left && x < span.right;
}

RECT Region::Box() const
{
    RECT box{};
    bool any = false;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const Span& span = rows[i];
        // Empty rows are skipped, so leading and trailing empty rows don't stretch the box; an
        // all-empty region yields a zero RECT.
        if (span.right <= span.left) {
            continue;
        }
        const int y = top + static_cast<int>(i);
        if (!any) {
            box = RECT{span.left, y, span.right, y + 1};
            any = true;
        } else {
            box.left = std::min(box.left, span.left);
            box.right = std::max(box.right, span.right);
            // Rows are visited in order, so the last non-empty row sets the bottom.
            box.bottom = y + 1;
        }
    }
    return box;
}

void Region::Offset(int dx, int dy)
{
    top += dy;
    for (Span& span : rows) {
        span.left += dx;
        span.right += dx;
    }
}

Region RectangleRegion(int left, int top, int right, int bottom)
{
    Region region;
    region.top = top;
    if (right > left && bottom > top) {
        // A degenerate rectangle keeps `top` but has no rows, so Contains is false everywhere for
        // it.
        region.rows.assign(static_cast<std::size_t>(bottom - top), Span{left, right});
    }
    return region;
}

Region RoundedRegion(double left, double top, double right, double bottom, int ellipseWidth, int ellipseHeight)
{
    Region region;
    // Pixel row y is inside when its centre y + 0.5 lies in the box; e.g. top 2.0 gives ceil(1.5)
    // = 2 and bottom 5.0 gives floor(4.5) = 4, so rows 2 to 4.
    const int firstRow = static_cast<int>(std::ceil(top - 0.5));
    const int lastRow = static_cast<int>(std::floor(bottom - 0.5)); // inclusive
    region.top = firstRow;
    if (right <= left || bottom <= top || lastRow < firstRow) {
        return region;
    }
    // Radii are clamped to half the box, so opposite corner ellipses can't overlap.
    const double radiusX = std::clamp(ellipseWidth / 2.0, 0.0, (right - left) / 2.0);
    const double radiusY = std::clamp(ellipseHeight / 2.0, 0.0, (bottom - top) / 2.0);
    for (int y = firstRow; y <= lastRow; ++y) {
        const double centreY = y + 0.5;
        double inset = 0.0;
        double distance = 0.0;
        if (centreY < top + radiusY) {
            distance = top + radiusY - centreY;
        } else if (centreY > bottom - radiusY) {
            distance = centreY - (bottom - radiusY);
        }
        if (distance > 0.0 && radiusY > 0.0) {
            const double ratio = distance / radiusY;
            // The inset follows the ellipse: with radiusX 10 at ratio 0.6 the inset is 10 * (1 -
            // 0.8) = 2; a ratio of 1 or more gives radiusX + 1.
            inset = ratio >= 1.0 ? radiusX + 1.0 : radiusX * (1.0 - std::sqrt(1.0 - ratio * ratio));
        }
        const double from = left + inset;
        const double to = right - inset;
        Span span;
        if (to >= from) {
            // Ends are chosen by pixel centres: from 2.3 gives ceil(1.8) = 2 and to 7.6 gives
            // floor(7.1) + 1 = 8, so pixels 2 to 7.
            span.left = static_cast<int>(std::ceil(from - 0.5));
            span.right = static_cast<int>(std::floor(to - 0.5)) + 1;
        }
        // A row with no span still gets an empty Span, keeping rows[i] aligned with row top + i.
        region.rows.push_back(span);
    }
    return region;
}

} // namespace platform::detail
