#pragma once

#include <memory>

#include "GdiObjects.h"
#include "platform/Drawing.h"

// Internal: what a device context holds, and the context handles.
namespace platform::detail {

struct DeviceContext {
    bool memory = true;
    HWND window = nullptr;               // window contexts
    std::shared_ptr<Surface> surface;    // where drawing goes; null: nothing is drawn
    POINT origin{};                      // surface position of logical (0, 0)
    RECT clip{};                         // surface coordinates
    RECT fullClip{};                     // the clip before any narrowing
    RECT drawn{};                        // surface area touched since creation
    std::shared_ptr<BitmapObject> bitmap;
    std::shared_ptr<PenObject> pen;
    std::shared_ptr<BrushObject> brush;
    std::shared_ptr<FontObject> font;
    COLORREF textColour = RGB(0, 0, 0);
    COLORREF backgroundColour = RGB(255, 255, 255);
    int backgroundMode = OPAQUE;

    // Surface rectangle for a logical one, clipped; empty when nothing shows.
    RECT ToSurface(const RECT& logical) const;
    void MarkDrawn(const RECT& surfaceRect);
};

DeviceContext* FindContext(HDC dc);

// A context drawing on a window's part of its top-level surface. `clip` is
// in surface coordinates.
HDC CreateWindowContext(HWND window, std::shared_ptr<Surface> surface, POINT origin, RECT clip);
// Ends a window context; returns the surface area drawn through it.
RECT FinishWindowContext(HDC dc);

// Surface-level primitives shared by the drawing files.
void FillSurface(Surface& surface, const RECT& area, std::uint32_t pixel);

} // namespace platform::detail
