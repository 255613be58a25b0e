/*
 * Reads the X server's stacking of top-level windows and its keyboard focus, naming each window by
 * a title on it or on a window inside it, so a window manager's frame counts as its client. Each
 * call opens its own Connection, which drops X errors while it lives.
 */
#include "DisplayStacking.h"

#include <algorithm>
#include <optional>

#include "X11WindowTitle.h"

namespace testsupport {

namespace {

int IgnoreXError(Display*, XErrorEvent*)
{
    // Returning 0 drops the error, where Xlib's default handler would end the test process.
    return 0;
}

// A connection of its own, on which errors are dropped: the window manager
// makes and ends windows while they are looked at.
class Connection {
public:
    Connection() : m_display(XOpenDisplay(nullptr)), m_previous(XSetErrorHandler(IgnoreXError)) {}
    ~Connection()
    {
        if (m_display != nullptr) {
            XSync(m_display, False);
            XCloseDisplay(m_display);
        }
        XSetErrorHandler(m_previous);
    }
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    Display* get() const { return m_display; }

private:
    Display* m_display;
    int (*m_previous)(Display*, XErrorEvent*);
};

std::vector<Window> ChildrenOf(Display* display, Window window)
{
    Window root = None;
    Window parent = None;
    Window* children = nullptr;
    unsigned count = 0;
    std::vector<Window> found;
    // A failed query or a window without children gives an empty list; the array Xlib returns is
    // freed here.
    if (XQueryTree(display, window, &root, &parent, &children, &count) != 0 && children != nullptr) {
        found.assign(children, children + count);
        XFree(children);
    }
    return found;
}

// The title of `window` or of the first titled window inside it.
std::optional<std::string> HeldTitle(Display* display, Window window)
{
    // The search goes depth-first through children in XQueryTree order, bottom first, so the
    // lowest titled descendant wins.
    if (auto title = WindowTitle(display, window); title) {
        return title;
    }
    for (Window child : ChildrenOf(display, window)) {
        if (auto title = HeldTitle(display, child); title) {
            return title;
        }
    }
    return std::nullopt;
}

bool Viewable(Display* display, Window window)
{
    XWindowAttributes attributes;
    return XGetWindowAttributes(display, window, &attributes) != 0 && attributes.map_state == IsViewable;
}

} // namespace

std::vector<std::string> StackedTitles()
{
    Connection connection;
    Display* display = connection.get();
    std::vector<std::string> titles;
    if (display == nullptr) {
        return titles;
    }
    for (Window window : ChildrenOf(display, DefaultRootWindow(display))) {
        // Unmapped windows are skipped, so hidden windows do not count as stacked.
        if (!Viewable(display, window)) {
            continue;
        }
        if (auto title = HeldTitle(display, window); title) {
            titles.push_back(*title);
        }
    }
    return titles;
}

bool StackedAbove(const std::string& upper, const std::string& lower)
{
    const std::vector<std::string> titles = StackedTitles();
    const auto upperAt = std::find(titles.begin(), titles.end(), upper);
    const auto lowerAt = std::find(titles.begin(), titles.end(), lower);
    // Later in the list means higher, because XQueryTree lists bottom first; when a title appears
    // twice, the lowest copy of each is compared.
    return upperAt != titles.end() && lowerAt != titles.end() && upperAt > lowerAt;
}

std::string FocusedTitle()
{
    Connection connection;
    Display* display = connection.get();
    if (display == nullptr) {
        return {};
    }
    Window focus = None;
    int revert = 0;
    XGetInputFocus(display, &focus, &revert);
    // PointerRoot means the focus follows the pointer, which leaves no window to name.
    if (focus == None || focus == PointerRoot) {
        return {};
    }
    return HeldTitle(display, focus).value_or(std::string());
}

bool RaiseWindowTitled(const std::string& title)
{
    Connection connection;
    Display* display = connection.get();
    if (display == nullptr) {
        return false;
    }
    for (Window window : ChildrenOf(display, DefaultRootWindow(display))) {
        // Comparing the optional with a string is false when no title was found; the first
        // viewable match from the bottom is raised.
        if (Viewable(display, window) && HeldTitle(display, window) == title) {
            XRaiseWindow(display, window);
            XSync(display, False);
            return true;
        }
    }
    return false;
}

} // namespace testsupport
