#pragma once

#include <string>

#include "platform/Export.h"
#include "platform/GraphicsTypes.h"

// Painting on invalidation. A window collects an update area; the message
// queue delivers WM_PAINT to it when nothing else is waiting (parents before
// their children), or UpdateWindow paints at once. Invalidating a window
// invalidates the overlapped parts of its visible children too, so children
// always paint after, and over, their parent. GUI thread only.
namespace platform {

// A null rectangle means the whole client area. Nothing happens for a
// window that is not visible (showing it repaints it whole).
QUORVELLAN_EXPORT BOOL InvalidateRect(HWND window, const RECT* rect, BOOL erase);
QUORVELLAN_EXPORT BOOL ValidateRect(HWND window, const RECT* rect);
// The bounding box of the update area (empty when none). TRUE when not empty.
QUORVELLAN_EXPORT BOOL GetUpdateRect(HWND window, RECT* rect);
// Sends WM_PAINT at once to the window and then to its children, where they
// have an update area.
QUORVELLAN_EXPORT BOOL UpdateWindow(HWND window);

// Takes the update area (validating it), sends WM_ERASEBKGND first when it
// was invalidated with erase, and returns a context clipped to the area.
// ps->fErase is TRUE when the background still needs erasing (WM_ERASEBKGND
// answered 0).
QUORVELLAN_EXPORT HDC BeginPaint(HWND window, PAINTSTRUCT* ps);
QUORVELLAN_EXPORT BOOL EndPaint(HWND window, const PAINTSTRUCT* ps);

// A context on the window's visible client area (clipped to nothing while
// the window is hidden, but measuring works). Give it back with ReleaseDC.
QUORVELLAN_EXPORT HDC GetDC(HWND window);
QUORVELLAN_EXPORT int ReleaseDC(HWND window, HDC dc);

// Shows on the display what the windows painted since they were last
// shown; the message loop does it before it waits for events.
QUORVELLAN_EXPORT void FlushPaintingToDisplay();

// What the window shows: its part of its top-level window's surface. Any
// backend; the headless backend's screen is nothing else.
QUORVELLAN_EXPORT COLORREF GetWindowPixel(HWND window, int x, int y); // client coordinates; CLR_INVALID outside
// Writes the window's picture as PNG (".png") or BMP. A shaped top-level
// window's PNG is transparent outside its shape.
QUORVELLAN_EXPORT bool SaveWindowImage(HWND window, const std::string& path);

} // namespace platform
