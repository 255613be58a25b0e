#include "Mapping_sdl2.h"

#include "X11Display_sdl2.h"

namespace platform::Sdl2Windows {

void ShowWithoutWaiting(SDL_Window* window)
{
    const auto x11 = X11WindowOf(window);
    if (!x11) {
        SDL_ShowWindow(window);
        return;
    }
    XMapRaised(x11->display, x11->window);
    XFlush(x11->display);
}

void HideWithoutWaiting(SDL_Window* window)
{
    const auto x11 = X11WindowOf(window);
    if (!x11 || (SDL_GetWindowFlags(window) & SDL_WINDOW_SHOWN) != 0) {
        // SDL_HideWindow waits only for a window the X server has mapped,
        // and its unmap is reported at once, manager or not.
        SDL_HideWindow(window);
        return;
    }
    // Withdrawing tells a manager that has not yet answered the map to
    // drop it.
    XWithdrawWindow(x11->display, x11->window, DefaultScreen(x11->display));
    XFlush(x11->display);
}

} // namespace platform::Sdl2Windows
