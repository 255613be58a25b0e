#pragma once

#include "platform/Types.h"

// Internal: what a backend reports about its windows on the display, and
// what it asks of the window layer. GUI thread.
namespace platform::detail {

void NativeWindowMinimized(HWND window);
void NativeWindowRestored(HWND window);
// The display lost the window's picture: show the whole surface again.
void NativeWindowExposed(HWND window);
void NativeWindowMoved(HWND window, int x, int y);
void NativeWindowCloseRequested(HWND window);

// Whether a press at `point` (window coordinates) of a top-level window
// lands on a caption, which the display's window manager may then move the
// window by: the deepest window there answers WM_NCHITTEST with HTCAPTION,
// and the window takes input (no modal box over it, no capture).
bool CaptionAt(HWND topLevel, POINT point);

// Shows every top-level window's surface changes on the display; backends
// call it before they wait for events.
void PresentPendingWindows();

} // namespace platform::detail
