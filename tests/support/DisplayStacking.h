#pragma once

#include <string>
#include <vector>

namespace testsupport {

// The top-level windows of $DISPLAY as the X server stacks them, read with
// XQueryTree: bottom first, each shown one by the title of the client window
// it is or holds (a window manager's frame stands for the window in it).
// Windows without a title are left out.
std::vector<std::string> StackedTitles();

// Whether `upper` stands above `lower` in StackedTitles(); false when
// either is not shown.
bool StackedAbove(const std::string& upper, const std::string& lower);

// The title of the window that has the X keyboard focus (the client window
// in a frame that has it), or empty: none, the pointer's window, or one
// without a title.
std::string FocusedTitle();

// Raises the window titled `title` (its frame, under a window manager)
// above all others, as another program on the desktop may; false when no
// such window is shown.
bool RaiseWindowTitled(const std::string& title);

} // namespace testsupport
