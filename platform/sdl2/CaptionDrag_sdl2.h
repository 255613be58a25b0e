#pragma once

#include <SDL.h>

#include "platform/Types.h"

// Moving a borderless window by its own caption. Where a window manager
// can move windows (every Wayland compositor; on X11 one that offers
// _NET_WM_MOVERESIZE), a press on a caption is handed to it, which then
// moves the window as it moves its own; elsewhere the press reaches the
// window and the window layer moves it (WM_NCLBUTTONDOWN). GUI thread.
namespace platform::Sdl2Windows {

void LetCaptionDragWindow(SDL_Window* window, HWND handle);

} // namespace platform::Sdl2Windows
