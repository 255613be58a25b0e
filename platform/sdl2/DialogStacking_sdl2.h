#pragma once

#include <SDL.h>

// An owned window (a dialog, a message box) stands above its owner and has
// the keyboard while it is open. A window manager keeps it so once it knows
// the window is a dialog of that owner; without one nothing stacks or
// focuses windows but the program, so the backend calls BringForward again
// whenever the owner is pressed, exposed or given the focus. GUI thread.
namespace platform::Sdl2Windows {

// Tells the window manager that `window` is a dialog of `owner`, modal when
// the owner waits for it. Call before the window is first shown.
void MarkAsDialog(SDL_Window* window, SDL_Window* owner, bool modal);

// Stacks the shown `window` just above `owner` (at the top without one)
// and gives it the keyboard: an owned window always, an unowned one where
// no window manager does it.
void BringForward(SDL_Window* window, SDL_Window* owner);

// Before an owned window that has the keyboard goes: without a window
// manager nobody would give it back to the owner.
void HandKeyboardBack(SDL_Window* window, SDL_Window* owner);

} // namespace platform::Sdl2Windows
