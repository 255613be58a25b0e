/*
 * Runs a window manager as a child process for as long as a WindowManagerSession lives, and reads
 * back how that manager keeps top-level windows. Every helper opens its own Xlib connection to the
 * default display. The constructor forks and execs the manager. It polls until the root window
 * carries _NET_SUPPORTING_WM_CHECK, then maps probe windows until one appears in the manager's
 * client list; only then is Running() true. The destructor sends SIGTERM and falls back to
 * SIGKILL. FindManagedWindow looks up a client by title and collects its geometry and several of
 * its properties.
 */
#include "WindowManagerSession.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <thread>

#include "ChildProcess.h"
#include "X11WindowTitle.h"

namespace testsupport {

namespace {

// The values of a 32-bit property (longs, as Xlib hands them out).
// Names are looked up without being made: a test must not create the atoms
// whose absence it may be testing.
std::vector<long> LongProperty(Display* display, Window window, const char* name, Atom type)
{
    std::vector<long> values;
    // With True for only_if_exists, an unknown name gives None instead of creating the atom, so
    // the result is simply empty.
    const Atom property = XInternAtom(display, name, True);
    if (property == None) {
        return values;
    }
    Atom actualType = None;
    int format = 0;
    unsigned long count = 0;
    unsigned long remaining = 0;
    unsigned char* data = nullptr;
    // Asks for up to 1024 values of the requested type; a missing property or a type mismatch
    // leaves data null or the format other than 32, and the vector stays empty.
    if (XGetWindowProperty(display, window, property, 0, 1024, False, type, &actualType, &format, &count, &remaining,
                           &data) == Success &&
        format == 32 && data != nullptr) {
        const auto* longs = reinterpret_cast<long*>(data);
        values.assign(longs, longs + count);
    }
    // Whatever Xlib allocated is freed, also when the format check rejected it.
    if (data != nullptr) {
        XFree(data);
    }
    return values;
}

// Ids the server cannot name are skipped, so the result can be shorter than the input.
std::vector<std::string> AtomNames(Display* display, const std::vector<long>& atoms)
{
    std::vector<std::string> names;
    for (long atom : atoms) {
        if (char* name = XGetAtomName(display, static_cast<Atom>(atom)); name != nullptr) {
            names.emplace_back(name);
            XFree(name);
        }
    }
    return names;
}

// True as soon as the root window carries a supporting check window; with no display it is false.
bool ManagerAnswers()
{
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr) {
        return false;
    }
    const bool answers =
        !LongProperty(display, DefaultRootWindow(display), "_NET_SUPPORTING_WM_CHECK", XA_WINDOW).empty();
    XCloseDisplay(display);
    return answers;
}

// A missing _NET_CLIENT_LIST gives an empty vector, so the window counts as not managed.
bool Manages(Display* display, Window window)
{
    const auto clients = LongProperty(display, DefaultRootWindow(display), "_NET_CLIENT_LIST", XA_WINDOW);
    return std::find(clients.begin(), clients.end(), static_cast<long>(window)) != clients.end();
}

// Whether the manager has come to its steady loop: it manages a window
// mapped now. A manager still starting may leave a request unanswered until
// the next one arrives, so a probe that waits too long is followed by
// another.
bool ManagerTakesWindows(std::chrono::steady_clock::time_point deadline)
{
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr) {
        return false;
    }
    // Every probe is kept so that all of them can be destroyed at the end, including those the
    // manager never took.
    std::vector<Window> probes;
    bool managed = false;
    // Each round maps a fresh 1x1 probe and checks the client list every 20 ms for up to 500 ms,
    // which is 25 checks. If the probe is still unmanaged, the next round maps another one, until
    // the caller's deadline passes.
    while (!managed && std::chrono::steady_clock::now() < deadline) {
        probes.push_back(XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0, 1, 1, 0, 0, 0));
        XMapWindow(display, probes.back());
        XFlush(display);
        for (int waited = 0; waited < 500 && !managed; waited += 20) {
            std::this_thread::sleep_for(std::chrono::milliseconds(20)); // another process: poll it
            managed = Manages(display, probes.back());
        }
    }
    // XSync waits until the server has processed the destroys before the connection is closed.
    for (Window probe : probes) {
        XDestroyWindow(display, probe);
    }
    XSync(display, False);
    XCloseDisplay(display);
    return managed;
}

} // namespace

WindowManagerSession::WindowManagerSession()
{
    // In the child, stdout and stderr go to /dev/null and the manager replaces the process; if
    // exec fails, _exit(127) ends the child without running the parent's destructors.
    m_pid = ::fork();
    if (m_pid == 0) {
        const int quiet = ::open("/dev/null", O_WRONLY);
        ::dup2(quiet, STDOUT_FILENO);
        ::dup2(quiet, STDERR_FILENO);
        ::execlp("openbox", "openbox", "--sm-disable", static_cast<char*>(nullptr));
        ::_exit(127);
    }
    // When fork fails, m_pid stays negative, Running() stays false and the destructor signals
    // nothing.
    if (m_pid < 0) {
        return;
    }
    // A real process: wait until it has taken the screen, or has ended.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    // Polls every 50 ms. A child that has already exited, for example after a failed exec, is
    // reaped here and m_pid is reset to -1, so the destructor never signals that pid.
    while (!m_running && std::chrono::steady_clock::now() < deadline) {
        if (::waitpid(m_pid, nullptr, WNOHANG) == m_pid) {
            m_pid = -1;
            return;
        }
        m_running = ManagerAnswers();
        if (!m_running) {
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
    }
    // The probe phase shares the same 30 s deadline, so a slow start leaves less time for it.
    m_running = m_running && ManagerTakesWindows(deadline);
}

WindowManagerSession::~WindowManagerSession()
{
    // m_pid is positive only for a child that was not reaped during start-up.
    if (m_pid > 0) {
        ::kill(m_pid, SIGTERM);
        // If WaitForChild gives -1 within 10000 ms, the child is killed with SIGKILL and reaped
        // with a blocking waitpid.
        if (WaitForChild(m_pid, 10000) == -1) {
            ::kill(m_pid, SIGKILL);
            ::waitpid(m_pid, nullptr, 0);
        }
    }
}

// Walks the client list in order and takes the first match. A client without a title yields
// nullopt, which compares unequal to any string, so it is skipped.
std::optional<ManagedWindow> FindManagedWindow(const std::string& title)
{
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr) {
        return std::nullopt;
    }
    std::optional<ManagedWindow> found;
    const Window root = DefaultRootWindow(display);
    for (long client : LongProperty(display, root, "_NET_CLIENT_LIST", XA_WINDOW)) {
        const auto window = static_cast<Window>(client);
        if (WindowTitle(display, window) != title) {
            continue;
        }
        ManagedWindow managed;
        managed.id = window;
        XWindowAttributes attributes;
        Window child = None;
        // The geometry is filled in only when the attributes can be read; otherwise it stays 0.
        // XTranslateCoordinates maps the client's own origin to root coordinates, so x and y give
        // the contents' position on screen and not the frame's.
        if (XGetWindowAttributes(display, window, &attributes) != 0) {
            managed.width = attributes.width;
            managed.height = attributes.height;
            XTranslateCoordinates(display, window, root, 0, 0, &managed.x, &managed.y, &child);
        }
        // AnyPropertyType accepts whatever type the hints were stored with; only the 32-bit format
        // is checked. Each list is empty when its property is absent.
        managed.motifHints = LongProperty(display, window, "_MOTIF_WM_HINTS", AnyPropertyType);
        managed.transientFor = LongProperty(display, window, "WM_TRANSIENT_FOR", XA_WINDOW);
        managed.frameExtents = LongProperty(display, window, "_NET_FRAME_EXTENTS", XA_CARDINAL);
        managed.types = AtomNames(display, LongProperty(display, window, "_NET_WM_WINDOW_TYPE", XA_ATOM));
        managed.states = AtomNames(display, LongProperty(display, window, "_NET_WM_STATE", XA_ATOM));
        found = managed;
        break;
    }
    XCloseDisplay(display);
    return found;
}

} // namespace testsupport
