#pragma once

#include "platform/Export.h"
#include "platform/Types.h"

// SIGINT and SIGTERM ask the program to close as its close button does: the
// signal handler only writes a byte to a pipe; a watcher thread then posts
// WM_CLOSE to the window named by SetTerminationSignalWindow, for the
// outermost loop (PostOuterLoopMessage), so a dialog or message box on
// screen ends first and the window's own quit path saves what it saves. A
// signal that comes before there is a window waits for it. The handlers are
// one-shot: a second signal ends the process at once, for a quit path that
// hangs.
namespace platform {

// GUI thread. False when the pipe or the thread cannot be made (the default
// actions stay then).
QUORVELLAN_EXPORT bool WatchTerminationSignals();
// Any thread. Null: no window (yet).
QUORVELLAN_EXPORT void SetTerminationSignalWindow(HWND window);
// Restores the default actions and joins the watcher. Harmless when not
// watching.
QUORVELLAN_EXPORT void StopTerminationSignalWatch();

} // namespace platform
