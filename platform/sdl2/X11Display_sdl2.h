#pragma once

#include <SDL.h>
#include <X11/Xlib.h>

#include <optional>
#include <vector>

// The X11 side of an SDL window, for what SDL 2 leaves out or does with a
// wait without end. GUI thread. On another video driver there is no X11
// side: X11WindowOf gives nothing and callers fall back on SDL.
namespace platform::Sdl2Windows {

struct X11Window {
    Display* display = nullptr;
    ::Window window = 0;
};

std::optional<X11Window> X11WindowOf(SDL_Window* window);

// Whether a window manager runs on the display now: one that names itself
// by the EWMH check window. The properties of a manager that has ended stay
// on the root window, but its check window is gone.
bool X11WindowManagerRunning(Display* display);
// Whether that manager lists `hint` (an atom name) in _NET_SUPPORTED.
bool X11WindowManagerSupports(Display* display, const char* hint);

// The atoms of an atom-list property (_NET_WM_STATE, _NET_SUPPORTED, ...).
std::vector<Atom> X11AtomList(Display* display, ::Window window, Atom property);

// Whether the window is shown on the screen now (mapped, and its parents).
bool X11Viewable(const X11Window& window);

// X errors while it lives are dropped instead of ending the program (SDL's
// handler passes them to Xlib's, which exits): for requests that may meet
// a window another client has just changed or ended.
class X11ErrorsIgnored {
public:
    explicit X11ErrorsIgnored(Display* display);
    ~X11ErrorsIgnored();
    X11ErrorsIgnored(const X11ErrorsIgnored&) = delete;
    X11ErrorsIgnored& operator=(const X11ErrorsIgnored&) = delete;

private:
    Display* m_display;
    int (*m_previous)(Display*, XErrorEvent*);
};

} // namespace platform::Sdl2Windows
