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

// Shows every top-level window's surface changes on the display; backends
// call it before they wait for events.
void PresentPendingWindows();

} // namespace platform::detail
