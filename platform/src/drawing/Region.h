#pragma once

#include <vector>

#include "platform/Types.h"

// Internal: a region as one span of pixels per row, which is all that the
// rectangles and rounded rectangles of this layer need.
namespace platform::detail {

struct Span {
    int left = 0;  // first pixel inside
    int right = 0; // first pixel outside; right <= left: the row is empty
};

struct Region {
    int top = 0;
    std::vector<Span> rows; // rows[i] is row top + i

    bool Contains(int x, int y) const;
    RECT Box() const;
    void Offset(int dx, int dy);
};

Region RectangleRegion(int left, int top, int right, int bottom);
// The rounded shape spanning the continuous box (left, top) .. (right,
// bottom) with corner ellipses of the given size; a pixel is inside when its
// centre is.
Region RoundedRegion(double left, double top, double right, double bottom, int ellipseWidth, int ellipseHeight);

} // namespace platform::detail
