/*
 * Marks SDL windows on X11 as dialogs of their owners, and keeps them stacked and focused over
 * those owners. MarkAsDialog sets the transient-for hint, the dialog window type and, for a modal
 * window, the modal state. BringForward lets SDL raise the window when a window manager runs;
 * without one it stacks the window above its owner and sets the input focus itself.
 * HandKeyboardBack gives the focus back to the owner, but only when no manager runs. A window that
 * is not an X11 window gets the plain SDL calls instead.
 */
#include "DialogStacking_sdl2.h"

#include <X11/Xatom.h>

#include <vector>

#include "X11Display_sdl2.h"

namespace platform::Sdl2Windows {

namespace {

// Xlib takes format-32 property data as an array of C long, so the atoms are copied into unsigned
// long values; PropModeReplace drops any earlier value.
void SetAtomList(Display* display, ::Window window, Atom property, const std::vector<Atom>& atoms)
{
    std::vector<unsigned long> values(atoms.begin(), atoms.end());
    XChangeProperty(display, window, property, XA_ATOM, 32, PropModeReplace,
                    reinterpret_cast<unsigned char*>(values.data()), static_cast<int>(values.size()));
}

// The parent window on the X server: the root, or a window manager's frame.
::Window ParentOf(const X11Window& window)
{
    ::Window root = None;
    ::Window parent = None;
    ::Window* children = nullptr;
    unsigned count = 0;
    // XQueryTree returns zero on failure; None then differs from the root, so StackAbove raises
    // the window instead.
    if (XQueryTree(window.display, window.window, &root, &parent, &children, &count) == 0) {
        return None;
    }
    // The child list goes unused, but Xlib allocates it and it must be freed.
    if (children != nullptr) {
        XFree(children);
    }
    return parent;
}

// Only siblings can be stacked against each other: two windows that no
// manager has put into frames.
void StackAbove(const X11Window& window, const std::optional<X11Window>& owner)
{
    const ::Window root = DefaultRootWindow(window.display);
    // Sibling stacking needs both windows to be direct children of the root, so a window a manager
    // has framed fails the test; the owner must also be viewable, or the configure request would
    // fail.
    if (owner && ParentOf(window) == root && ParentOf(*owner) == root && X11Viewable(*owner)) {
        XWindowChanges changes{};
        changes.sibling = owner->window;
        changes.stack_mode = Above;
        // CWSibling with Above places the window directly over the owner in the root's stacking
        // order.
        XConfigureWindow(window.display, window.window, CWSibling | CWStackMode, &changes);
    } else {
        XRaiseWindow(window.display, window.window);
    }
}

void Focus(const X11Window& window)
{
    // Setting the focus on a window that is not viewable is an X error, so that case is skipped.
    if (X11Viewable(window)) {
        // The focus falls back to the root window, where keys go to the
        // window under the pointer, rather than to nowhere.
        XSetInputFocus(window.display, window.window, RevertToParent, CurrentTime);
    }
}

} // namespace

void MarkAsDialog(SDL_Window* window, SDL_Window* owner, bool modal)
{
    const auto x11 = X11WindowOf(window);
    const auto ownerX11 = X11WindowOf(owner);
    // If either window is not an X11 window, and so also when `owner` is null, SDL's own modal
    // call is used, whatever `modal` is.
    if (!x11 || !ownerX11) {
        SDL_SetWindowModalFor(window, owner);
        return;
    }
    Display* display = x11->display;
    XSetTransientForHint(display, x11->window, ownerX11->window);
    const Atom type = XInternAtom(display, "_NET_WM_WINDOW_TYPE", False);
    SetAtomList(display, x11->window, type, {XInternAtom(display, "_NET_WM_WINDOW_TYPE_DIALOG", False)});
    if (modal) {
        const Atom state = XInternAtom(display, "_NET_WM_STATE", False);
        // The existing state list is read and extended so that states already set on the window
        // are kept.
        std::vector<Atom> states = X11AtomList(display, x11->window, state);
        states.push_back(XInternAtom(display, "_NET_WM_STATE_MODAL", False));
        SetAtomList(display, x11->window, state, states);
    }
    // The flush sends the hints to the server before the window is mapped.
    XFlush(display);
}

void BringForward(SDL_Window* window, SDL_Window* owner)
{
    const auto x11 = X11WindowOf(window);
    // Not on X11: SDL raises the window, and only an owned window is also given the keyboard.
    if (!x11) {
        SDL_RaiseWindow(window);
        if (owner != nullptr) {
            SDL_SetWindowInputFocus(window);
        }
        return;
    }
    // Either window may have been destroyed or unmapped meanwhile; X errors from the requests
    // below are dropped for this scope.
    const X11ErrorsIgnored changedMeanwhile(x11->display);
    if (X11WindowManagerRunning(x11->display)) {
        SDL_RaiseWindow(window); // asks the manager to raise and activate it
        if (owner != nullptr) {
            Focus(*x11);
        }
        return;
    }
    // Without a manager the window goes above its owner, or to the top when it has none, and it
    // always takes the focus.
    StackAbove(*x11, owner == nullptr ? std::nullopt : X11WindowOf(owner));
    Focus(*x11);
}

void HandKeyboardBack(SDL_Window* window, SDL_Window* owner)
{
    const auto x11 = X11WindowOf(window);
    const auto ownerX11 = X11WindowOf(owner);
    // A window manager hands the focus on by itself, so there is nothing to do while one runs.
    if (!x11 || !ownerX11 || X11WindowManagerRunning(x11->display)) {
        return;
    }
    const X11ErrorsIgnored changedMeanwhile(x11->display);
    ::Window focus = None;
    int revert = 0;
    XGetInputFocus(x11->display, &focus, &revert);
    // The focus is handed back only if this window holds it, so focus the user put elsewhere stays
    // there.
    if (focus == x11->window) {
        Focus(*ownerX11);
    }
}

} // namespace platform::Sdl2Windows
