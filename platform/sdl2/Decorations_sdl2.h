#pragma once

#include <SDL.h>

// Every window of this layer draws its own frame and caption, so none asks
// the desktop's window manager for decorations. GUI thread.
namespace platform::Sdl2Windows {

// Call after the window is made and before it is first shown.
void AskForNoDecorations(SDL_Window* window);

} // namespace platform::Sdl2Windows
