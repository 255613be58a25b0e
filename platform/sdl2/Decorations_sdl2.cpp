#include "Decorations_sdl2.h"

#include <X11/Xatom.h>
#include <X11/Xutil.h>

#include "X11Display_sdl2.h"

namespace platform::Sdl2Windows {

namespace {

// The Motif hints' fields: flags, functions, decorations, input mode,
// status; the flag says the decorations field is meant.
constexpr long kMotifHintsDecorations = 1L << 1;

} // namespace

// SDL sets a borderless window's _MOTIF_WM_HINTS only when the X server
// already knows that name; on a fresh server (a manager that starts later,
// or one that never looked the name up) it marks the window a dialog of the
// whole desktop instead (WM_TRANSIENT_FOR the root window), which managers
// give a title bar of their own. So the hints are set here by name, and that
// mark taken off; an owned window is marked for its owner afterwards.
// Wayland's borderless windows need nothing more.
void AskForNoDecorations(SDL_Window* window)
{
    const auto x11 = X11WindowOf(window);
    if (!x11) {
        return;
    }
    Display* display = x11->display;
    const ::Window xwindow = x11->window;
    const Atom hints = XInternAtom(display, "_MOTIF_WM_HINTS", False);
    long values[5] = {kMotifHintsDecorations, 0, 0, 0, 0};
    XChangeProperty(display, xwindow, hints, hints, 32, PropModeReplace, reinterpret_cast<unsigned char*>(values), 5);
    ::Window transientFor = None;
    if (XGetTransientForHint(display, xwindow, &transientFor) != 0 && transientFor == DefaultRootWindow(display)) {
        XDeleteProperty(display, xwindow, XA_WM_TRANSIENT_FOR);
    }
    XFlush(display);
}

} // namespace platform::Sdl2Windows
