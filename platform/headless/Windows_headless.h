#pragma once

#include "../src/BackendTable.h"

// The headless backend's display: there is none. Window surfaces live in
// the window layer, where tests read and save them; the pointer is wherever
// the last input put it. A minimised window is iconic at once.
namespace platform::HeadlessWindows {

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

} // namespace platform::HeadlessWindows
