/*
 * Scroll bar arithmetic in pixels: thumb placement, clamping, and turning thumb drags and wheel
 * deltas into positions.
 */
#include "widgets/ScrollGeometry.h"

#include <algorithm>

ThumbGeometry ComputeThumb(int barHeight, int barBottom, int position, int range)
{
    if (range <= 0) {
        return ThumbGeometry{};
    }
    // Example: barHeight 200, range 50, position 10 gives unit 4, height max(4, 20) = 20 and top
    // min(200 - 20, 40) = 40.
    const double unit = static_cast<double>(barHeight) / range;
    const double height = std::max(unit, static_cast<double>(kMinimumThumbHeight));
    const double top = std::min(static_cast<double>(barBottom) - height, unit * position);
    return ThumbGeometry{static_cast<int>(top), static_cast<int>(height)};
}

int ClampScrollPosition(int position, int range)
{
    // A range that shrank to 0 (content that now fits) leaves position 0,
    // never -1.
    return std::clamp(position, 0, std::max(0, range - 1));
}

int PositionForThumbOffset(int offset, int barHeight, int range)
{
    if (range <= 0 || barHeight <= 0) {
        return 0;
    }
    const double unit = static_cast<double>(barHeight) / range;
    // On that bar an offset of 40 gives position 10; an offset above the bar gives -1, which the
    // final clamp turns into 0.
    const double position = std::clamp(offset / unit, -1.0, static_cast<double>(range));
    return ClampScrollPosition(static_cast<int>(position), range);
}

int PositionAfterWheel(int position, int wheelDelta, int range)
{
    // Integer division truncates: a delta of 120 moves 12 up, -120 moves 12 down, and 9 moves
    // nothing.
    return ClampScrollPosition(position + wheelDelta / -10, range);
}

int RangeForOverflow(int overflow)
{
    return overflow > 0 ? overflow : 0;
}
