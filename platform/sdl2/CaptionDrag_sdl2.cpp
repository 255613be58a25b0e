/*
 * Installs an SDL hit-test callback for each window. A point on the window's caption is reported
 * draggable only when the window manager can move the window itself; otherwise the press is
 * delivered to the window as normal input.
 */
#include "CaptionDrag_sdl2.h"

#include <SDL_syswm.h>

#include "X11Display_sdl2.h"
#include "../src/windowing/NativeEvents.h"

namespace platform::Sdl2Windows {

namespace {

bool WindowManagerMoves(SDL_Window* window)
{
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    // Without the system window information, the press stays with the window.
    if (SDL_GetWindowWMInfo(window, &info) == SDL_FALSE) {
        return false;
    }
    if (info.subsystem == SDL_SYSWM_WAYLAND) {
        return true; // only the compositor can move a window there
    }
    if (info.subsystem != SDL_SYSWM_X11) {
        return false;
    }
    Display* display = info.info.x11.display;
    return X11WindowManagerRunning(display) && X11WindowManagerSupports(display, "_NET_WM_MOVERESIZE");
}

SDL_HitTestResult HitTest(SDL_Window* window, const SDL_Point* point, void* data)
{
    // The handle arrives as the callback's data, set by LetCaptionDragWindow.
    const HWND handle = static_cast<HWND>(data);
    if (detail::CaptionAt(handle, POINT{point->x, point->y}) && WindowManagerMoves(window)) {
        return SDL_HITTEST_DRAGGABLE;
    }
    return SDL_HITTEST_NORMAL;
}

} // namespace

void LetCaptionDragWindow(SDL_Window* window, HWND handle)
{
    SDL_SetWindowHitTest(window, HitTest, handle);
}

} // namespace platform::Sdl2Windows
