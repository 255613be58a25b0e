/*
 * Implements rectangle clipping for device contexts, where the clip is a single rectangle kept in
 * surface coordinates. IntersectClipRect narrows it, GetClipBox reports it back in logical
 * coordinates, and SelectClipRgn with a null region restores fullClip.
 */
#include "DeviceContext.h"
#include "platform/Drawing.h"

namespace platform {

using namespace detail;

namespace {

int KindOf(const RECT& clip)
{
    return IsEmpty(clip) ? NULLREGION : SIMPLEREGION;
}

} // namespace

int IntersectClipRect(HDC dc, int left, int top, int right, int bottom)
{
    DeviceContext* context = FindContext(dc);
    if (context == nullptr) {
        return 0;
    }
    // Logical coordinates become surface coordinates by adding the context origin, which is the
    // space the clip is stored in.
    const RECT narrowed = Offset(RECT{left, top, right, bottom}, context->origin.x, context->origin.y);
    context->clip = Intersect(context->clip, narrowed);
    return KindOf(context->clip);
}

int GetClipBox(HDC dc, RECT* box)
{
    const DeviceContext* context = FindContext(dc);
    if (context == nullptr || box == nullptr) {
        return 0;
    }
    *box = IsEmpty(context->clip) ? RECT{}
                                  : Offset(context->clip, -context->origin.x, -context->origin.y);
    return KindOf(context->clip);
}

int SelectClipRgn(HDC dc, HRGN region)
{
    DeviceContext* context = FindContext(dc);
    // Only a null region, meaning reset to the full clip, is accepted; any real region handle
    // returns 0.
    if (context == nullptr || region != nullptr) {
        return 0;
    }
    context->clip = context->fullClip;
    return KindOf(context->clip);
}

} // namespace platform
