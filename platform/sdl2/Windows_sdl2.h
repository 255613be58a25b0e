#pragma once

#include "../src/BackendTable.h"

// The sdl2 backend's display: one SDL window per shown top-level window,
// the loop waiter that waits on SDL events, and the translation of SDL
// events into window-layer input. GUI thread, but for the loop's wake.
namespace platform::Sdl2Windows {

// Starts the video subsystem on a real display (X11 or Wayland) and
// installs the loop waiter. False, with what to do instead on standard
// error, when there is no display: windows nobody can see help no one.
bool Start();
void Stop();

void Create(HWND window, const detail::NativeWindowSpec& spec);
void Destroy(HWND window);
void Show(HWND window, int command);
void Move(HWND window, const RECT& screenRect);
void SetTitle(HWND window, const std::u16string& title);
void SetShape(HWND window, const detail::Region* shape, int width, int height);
void Present(HWND window, const detail::Surface& surface, const RECT& area);
bool CursorPosition(POINT& point);
void CaptureMouse(bool captured);
SIZE ScreenSize();

} // namespace platform::Sdl2Windows
