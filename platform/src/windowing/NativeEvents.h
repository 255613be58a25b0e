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

// The window a disabled top-level window waits for: the newest shown,
// enabled window it owns (a dialog or message box running its modal loop),
// or, when that is disabled in turn, the one that waits for; null when
// `topLevel` is enabled or owns no such window. The display should keep it
// above its owner with the keyboard.
HWND ModalWindowOf(HWND topLevel);

// Shows every top-level window's surface changes on the display; backends
// call it before they wait for events.
void PresentPendingWindows();

} // namespace platform::detail
