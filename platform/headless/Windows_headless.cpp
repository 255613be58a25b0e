#include "Windows_headless.h"

namespace platform::HeadlessWindows {

namespace {
constexpr SIZE kScreen{1920, 1080};
}

void Create(HWND, const detail::NativeWindowSpec&) {}
void Destroy(HWND) {}
void Show(HWND, int) {}
void Move(HWND, const RECT&) {}
void SetTitle(HWND, const std::u16string&) {}
void SetShape(HWND, const detail::Region*, int, int) {}
void Present(HWND, const detail::Surface&, const RECT&) {}

bool CursorPosition(POINT&)
{
    return false;
}

void CaptureMouse(bool) {}

SIZE ScreenSize()
{
    return kScreen;
}

} // namespace platform::HeadlessWindows
