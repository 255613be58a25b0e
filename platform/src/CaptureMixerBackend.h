#pragma once

#include <memory>

#include "platform/CaptureMixer.h"

// Internal: the mixer of the real capture device (ALSA), for the sdl2
// backend; null when the system has none.
namespace platform::detail {

std::unique_ptr<CaptureMixer> OpenSystemCaptureMixer();

} // namespace platform::detail
