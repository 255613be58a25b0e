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
QUORVELLAN_EXPORT BackendKind StartConfiguredBackend();
QUORVELLAN_EXPORT void StartBackend(BackendKind kind);
QUORVELLAN_EXPORT void StopBackend();
QUORVELLAN_EXPORT BackendKind CurrentBackend();

// The settings file of this layer, in the working folder.
QUORVELLAN_EXPORT std::string PlatformSettingsPath();

} // namespace platform
