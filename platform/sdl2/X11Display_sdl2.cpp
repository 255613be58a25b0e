/*
 * Answers questions about the X11 windows behind SDL windows. X11WindowOf gets the display and
 * window from SDL's window-manager info, and the other functions take those to read window
 * properties, detect a running manager through the _NET_SUPPORTING_WM_CHECK convention, and test
 * whether a window is viewable. X11ErrorsIgnored syncs with the server and swaps in a handler that
 * drops errors, so requests on windows that may be gone do not reach the default Xlib handler,
 * which exits the program.
 */
#include "X11Display_sdl2.h"

#include <SDL_syswm.h>
#include <X11/Xatom.h>

#include <algorithm>
#include <vector>

namespace platform::Sdl2Windows {

namespace {

// Returning 0 simply drops the error.
int IgnoreXError(Display*, XErrorEvent*)
{
    return 0;
}

// The window named by a window property, or None.
::Window WindowProperty(Display* display, ::Window window, Atom property)
{
    Atom type = None;
    int format = 0;
    unsigned long count = 0;
    unsigned long remaining = 0;
    unsigned char* data = nullptr;
    ::Window found = None;
    // One 32-bit item of type WINDOW is read; anything else gives None.
    if (XGetWindowProperty(display, window, property, 0, 1, False, XA_WINDOW, &type, &format, &count, &remaining,
                           &data) == Success &&
        type == XA_WINDOW && format == 32 && count == 1) {
        // Format-32 data arrives as an array of C long.
        found = static_cast<::Window>(*reinterpret_cast<unsigned long*>(data));
    }
    if (data != nullptr) {
        XFree(data);
    }
    return found;
}

} // namespace

std::optional<X11Window> X11WindowOf(SDL_Window* window)
{
    SDL_SysWMinfo info;
    // SDL_GetWindowWMInfo needs the caller's SDL version filled in.
    SDL_VERSION(&info.version);
    if (window == nullptr || SDL_GetWindowWMInfo(window, &info) == SDL_FALSE || info.subsystem != SDL_SYSWM_X11) {
        return std::nullopt;
    }
    return X11Window{info.info.x11.display, info.info.x11.window};
}

bool X11WindowManagerRunning(Display* display)
{
    const ::Window root = DefaultRootWindow(display);
    // With only_if_exists True, an atom nobody has interned means no manager ever announced
    // itself.
    const Atom check = XInternAtom(display, "_NET_SUPPORTING_WM_CHECK", True);
    if (check == None) {
        return false;
    }
    // The root's property names the manager's check window, and that window must name itself in
    // turn; a property left by a manager that has gone names a window that is missing or does not.
    // Errors are ignored because that window may not exist.
    const ::Window manager = WindowProperty(display, root, check);
    if (manager == None) {
        return false;
    }
    const X11ErrorsIgnored gone(display);
    return WindowProperty(display, manager, check) == manager;
}

bool X11WindowManagerSupports(Display* display, const char* hint)
{
    const Atom supported = XInternAtom(display, "_NET_SUPPORTED", True);
    const Atom wanted = XInternAtom(display, hint, True);
    if (supported == None || wanted == None) {
        return false;
    }
    const std::vector<Atom> atoms = X11AtomList(display, DefaultRootWindow(display), supported);
    return std::find(atoms.begin(), atoms.end(), wanted) != atoms.end();
}

std::vector<Atom> X11AtomList(Display* display, ::Window window, Atom property)
{
    Atom type = None;
    int format = 0;
    unsigned long count = 0;
    unsigned long remaining = 0;
    unsigned char* data = nullptr;
    std::vector<Atom> atoms;
    // Up to 4096 32-bit items are read; any more are left off.
    if (XGetWindowProperty(display, window, property, 0, 4096, False, XA_ATOM, &type, &format, &count, &remaining,
                           &data) == Success &&
        type == XA_ATOM && format == 32 && data != nullptr) {
        const auto* values = reinterpret_cast<unsigned long*>(data);
        atoms.assign(values, values + count);
    }
    if (data != nullptr) {
        XFree(data);
    }
    return atoms;
}

bool X11Viewable(const X11Window& window)
{
    // Errors are ignored, so a destroyed window reads as not viewable.
    const X11ErrorsIgnored gone(window.display);
    XWindowAttributes attributes;
    return XGetWindowAttributes(window.display, window.window, &attributes) != 0 &&
           attributes.map_state == IsViewable;
}

X11ErrorsIgnored::X11ErrorsIgnored(Display* display) : m_display(display)
{
    // The sync sends errors from earlier requests to the previous handler before this one takes
    // over.
    XSync(m_display, False);
    m_previous = XSetErrorHandler(IgnoreXError);
}

X11ErrorsIgnored::~X11ErrorsIgnored()
{
    // The sync lets errors from requests made in the scope arrive while they are still ignored,
    // and only then is the old handler restored.
    XSync(m_display, False);
    XSetErrorHandler(m_previous);
}

} // namespace platform::Sdl2Windows
