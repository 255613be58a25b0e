#pragma once

#include <SDL.h>

// Showing and hiding a window without waiting for the display. SDL 2's
// X11 driver waits, with no limit, until the X server reports a window
// mapped; under a window manager that report comes only once the manager
// has taken the window, and a manager still starting (at the start of a
// session) may not answer until some other event reaches it: the program
// would hang. Here the map is asked for and the program goes on; SDL learns
// that the window is shown from the MapNotify in its event queue and sends
// SDL_WINDOWEVENT_SHOWN then. GUI thread.
namespace platform::Sdl2Windows {

// Maps and raises the window; on another video driver, SDL_ShowWindow.
void ShowWithoutWaiting(SDL_Window* window);

// Hides a window shown with ShowWithoutWaiting, whether or not SDL has
// heard yet that it is shown (SDL_HideWindow does nothing before that).
void HideWithoutWaiting(SDL_Window* window);

} // namespace platform::Sdl2Windows
