#include "CaptionDrag_sdl2.h"

#include <SDL_syswm.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <algorithm>

#include "../src/windowing/NativeEvents.h"

namespace platform::Sdl2Windows {

namespace {

int IgnoreXError(Display*, XErrorEvent*)
{
    return 0;
}

// The window named by a root window property, or None.
::Window WindowProperty(Display* display, ::Window window, Atom property)
{
    Atom type = None;
    int format = 0;
    unsigned long count = 0;
    unsigned long remaining = 0;
    unsigned char* data = nullptr;
    ::Window found = None;
    if (XGetWindowProperty(display, window, property, 0, 1, False, XA_WINDOW, &type, &format, &count, &remaining,
                           &data) == Success &&
        type == XA_WINDOW && format == 32 && count == 1) {
        found = static_cast<::Window>(*reinterpret_cast<unsigned long*>(data));
    }
    if (data != nullptr) {
        XFree(data);
    }
    return found;
}

bool Supports(Display* display, ::Window root, Atom supported, Atom wanted)
{
    Atom type = None;
    int format = 0;
    unsigned long count = 0;
    unsigned long remaining = 0;
    unsigned char* data = nullptr;
    bool found = false;
    if (XGetWindowProperty(display, root, supported, 0, 4096, False, XA_ATOM, &type, &format, &count, &remaining,
                           &data) == Success &&
        type == XA_ATOM && format == 32) {
        const auto* atoms = reinterpret_cast<unsigned long*>(data);
        found = std::find(atoms, atoms + count, wanted) != atoms + count;
    }
    if (data != nullptr) {
        XFree(data);
    }
    return found;
}

// A running EWMH window manager that moves windows on request. Its check
// window names itself; the properties of one that has ended stay on the
// root window, but its check window is gone.
bool X11WindowManagerMoves(Display* display)
{
    const ::Window root = DefaultRootWindow(display);
    const Atom check = XInternAtom(display, "_NET_SUPPORTING_WM_CHECK", True);
    const Atom supported = XInternAtom(display, "_NET_SUPPORTED", True);
    const Atom moveResize = XInternAtom(display, "_NET_WM_MOVERESIZE", True);
    if (check == None || supported == None || moveResize == None) {
        return false;
    }
    const ::Window manager = WindowProperty(display, root, check);
    if (manager == None) {
        return false;
    }
    XSync(display, False);
    auto* previous = XSetErrorHandler(IgnoreXError);
    const bool alive = WindowProperty(display, manager, check) == manager;
    XSync(display, False);
    XSetErrorHandler(previous);
    return alive && Supports(display, root, supported, moveResize);
}

bool WindowManagerMoves(SDL_Window* window)
{
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (SDL_GetWindowWMInfo(window, &info) == SDL_FALSE) {
        return false;
    }
    if (info.subsystem == SDL_SYSWM_WAYLAND) {
        return true; // only the compositor can move a window there
    }
    return info.subsystem == SDL_SYSWM_X11 && X11WindowManagerMoves(info.info.x11.display);
}

SDL_HitTestResult HitTest(SDL_Window* window, const SDL_Point* point, void* data)
{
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
