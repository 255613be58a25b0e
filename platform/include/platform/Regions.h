#pragma once

#include "platform/Export.h"
#include "platform/GraphicsTypes.h"

// Regions: sets of pixels. Windows take them as their shape (SetWindowRgn,
// WindowTree.h); drawing code hit-tests with them. GUI thread only; an
// unknown handle is refused (FALSE / null).
namespace platform {

// The right and bottom edges are outside, as on the original platform.
QUORVELLAN_EXPORT HRGN CreateRectRgn(int left, int top, int right, int bottom);
// A rectangle whose corners are cut by quarter ellipses ellipseWidth wide
// and ellipseHeight high; a pixel belongs to it when its centre lies inside
// the rounded shape spanning (left, top) .. (right - 1, bottom - 1).
QUORVELLAN_EXPORT HRGN CreateRoundRectRgn(int left, int top, int right, int bottom, int ellipseWidth,
                                          int ellipseHeight);
QUORVELLAN_EXPORT BOOL PtInRegion(HRGN region, int x, int y);
// The bounding box; an empty rectangle for an empty or unknown region.
QUORVELLAN_EXPORT RECT GetRegionBox(HRGN region);
QUORVELLAN_EXPORT BOOL OffsetRgn(HRGN region, int dx, int dy);

} // namespace platform
