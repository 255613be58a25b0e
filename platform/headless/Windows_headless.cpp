/*
 * Supplies the display functions of the headless backend table. Most of them do nothing, the
 * cursor position is never known, and the screen size is fixed at 1920 by 1080.
 */
#include "Windows_headless.h"

#include "../src/windowing/NativeEvents.h"
#include "platform/ShowCommands.h"

namespace platform::HeadlessWindows {

namespace {
constexpr SIZE kScreen{1920, 1080};
}

void Create(HWND, const detail::NativeWindowSpec&) {}
void Destroy(HWND) {}
// The simulated display does at once what a window manager does later.
void Show(HWND window, int command)
{
    // Only minimising has an effect, and it is reported at once; every other show command is
    // ignored.
    if (command == SW_MINIMIZE) {
        detail::NativeWindowMinimized(window);
    }
}
void Move(HWND, const RECT&) {}
void SetTitle(HWND, const std::u16string&) {}
void SetShape(HWND, const detail::Region*, int, int) {}
void Present(HWND, const detail::Surface&, const RECT&) {}

bool CursorPosition(POINT&)
{
    // Always returns false and leaves the point unchanged.
    return false;
}

void CaptureMouse(bool) {}

SIZE ScreenSize()
{
    return kScreen;
}

} // namespace platform::HeadlessWindows
