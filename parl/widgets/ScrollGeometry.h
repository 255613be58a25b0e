#pragma once

// The arithmetic of the skinned scroll bar. The position is a pixel offset
// in 0 .. range - 1, and 0 when the range is 0 (the content fits).

struct ThumbGeometry {
    int top = 0;
    int height = 0;
};

inline constexpr int kMinimumThumbHeight = 20;

// The thumb on a bar of the given height whose bottom edge is `barBottom`:
// one range unit is barHeight / range pixels, the thumb at least 20 high and
// never past the bottom. Empty when the range is 0.
ThumbGeometry ComputeThumb(int barHeight, int barBottom, int position, int range);

// Keeps a position within 0 .. range - 1 (0 for an empty range).
int ClampScrollPosition(int position, int range);

// The position for a thumb whose top should be `offset` pixels below the
// bar's top, clamped.
int PositionForThumbOffset(int offset, int barHeight, int range);

// One wheel step: a notch of 120 forward moves 12 pixels up. Clamped.
int PositionAfterWheel(int position, int wheelDelta, int range);

// The range for content `overflow` pixels taller than the visible area.
int RangeForOverflow(int overflow);
