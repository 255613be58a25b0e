#pragma once

#include <string>

#include "platform/Export.h"

// The backend behind windows, drawing, sound and message boxes is chosen once
// at start-up. Portable code never names a backend beyond this choice.
namespace platform {

enum class BackendKind { Sdl2, Headless };

// Chooses from the environment variable QUORVELLAN_BACKEND ("sdl2" or
// "headless"), else from key Backend of section [Platform] in "platform.ini"
// in the working folder, else sdl2; then starts that backend. Headless runs
// may also set VirtualTime=1 there. GUI thread, once.
// Both return false when the backend cannot serve: sdl2 finds no display
// (it then says so on standard error, with what to do instead). A program
// ends then rather than run with windows nobody can see.
QUORVELLAN_EXPORT bool StartConfiguredBackend();
QUORVELLAN_EXPORT bool StartBackend(BackendKind kind);
QUORVELLAN_EXPORT void StopBackend();
QUORVELLAN_EXPORT BackendKind CurrentBackend();

// The settings file of this layer, in the working folder.
QUORVELLAN_EXPORT std::string PlatformSettingsPath();

} // namespace platform
