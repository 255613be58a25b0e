/*
 * Exposes regions through handles: each constructor builds a Region and registers it as a
 * RegionObject, and every query looks the handle up again, answering FALSE or an empty RECT when
 * the handle is unknown.
 */
#include "platform/Regions.h"

#include "GdiObjects.h"

namespace platform {

using namespace detail;

namespace {

HRGN RegisterRegion(Region region)
{
    auto object = std::make_shared<RegionObject>();
    object->region = std::move(region);
    return static_cast<HRGN>(RegisterObject(std::move(object)));
}

} // namespace

HRGN CreateRectRgn(int left, int top, int right, int bottom)
{
    return RegisterRegion(RectangleRegion(left, top, right, bottom));
}

HRGN CreateRoundRectRgn(int left, int top, int right, int bottom, int ellipseWidth, int ellipseHeight)
{
    // The integer right and bottom are reduced by one before being used as the continuous box's
    // far edges.
    return RegisterRegion(RoundedRegion(left, top, right - 1, bottom - 1, ellipseWidth, ellipseHeight));
}

BOOL PtInRegion(HRGN region, int x, int y)
{
    auto object = FindRegion(region);
    return object && object->region.Contains(x, y) ? TRUE : FALSE;
}

RECT GetRegionBox(HRGN region)
{
    auto object = FindRegion(region);
    return object ? object->region.Box() : RECT{};
}

BOOL OffsetRgn(HRGN region, int dx, int dy)
{
    auto object = FindRegion(region);
    // An unknown handle changes nothing and reports failure.
    if (!object) {
        return FALSE;
    }
    object->region.Offset(dx, dy);
    return TRUE;
}

} // namespace platform
