#pragma once

#include <sys/types.h>

#include <optional>
#include <string>
#include <vector>

namespace testsupport {

// A light window manager (openbox) on $DISPLAY for the life of the object,
// as a learner's desktop has one. Running() is false when it could not
// start (not installed: tools/install-deps.sh installs it).
class WindowManagerSession {
public:
    WindowManagerSession();
    ~WindowManagerSession();
    WindowManagerSession(const WindowManagerSession&) = delete;
    WindowManagerSession& operator=(const WindowManagerSession&) = delete;

    bool Running() const { return m_running; }

private:
    pid_t m_pid = -1;
    bool m_running = false;
};

// A top-level window as the window manager keeps it, read from the X
// server: the client window it manages, by its title.
struct ManagedWindow {
    unsigned long id = 0;
    int x = 0; // where its contents lie on the screen
    int y = 0;
    int width = 0;
    int height = 0;
    std::vector<long> motifHints;       // _MOTIF_WM_HINTS: flags, functions, decorations, ...
    std::vector<long> frameExtents;     // _NET_FRAME_EXTENTS: left, right, top, bottom
    std::vector<long> transientFor;     // WM_TRANSIENT_FOR: the window it belongs to
    std::vector<std::string> types;     // _NET_WM_WINDOW_TYPE
    std::vector<std::string> states;    // _NET_WM_STATE
};

// The window in the manager's client list whose title is `title`.
std::optional<ManagedWindow> FindManagedWindow(const std::string& title);

} // namespace testsupport
