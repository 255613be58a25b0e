#pragma once

#include <X11/Xlib.h>

#include <optional>
#include <string>

namespace testsupport {

// A window's title as the desktop shows it (_NET_WM_NAME, UTF-8), or
// nothing when it has none.
std::optional<std::string> WindowTitle(Display* display, Window window);

} // namespace testsupport
