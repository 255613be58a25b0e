/*
 * Reads a window's _NET_WM_NAME as UTF-8 over a connection the caller owns and keeps open.
 */
#include "X11WindowTitle.h"

namespace testsupport {

std::optional<std::string> WindowTitle(Display* display, Window window)
{
    // False for only_if_exists creates these atoms when absent, unlike the lookups that must not
    // create atoms.
    const Atom utf8 = XInternAtom(display, "UTF8_STRING", False);
    const Atom netName = XInternAtom(display, "_NET_WM_NAME", False);
    Atom type = None;
    int format = 0;
    unsigned long count = 0;
    unsigned long remaining = 0;
    unsigned char* data = nullptr;
    std::optional<std::string> title;
    // Only UTF8_STRING in 8-bit format yields a title. count is its byte length, so at most 4096
    // bytes (1024 longs) are read.
    if (XGetWindowProperty(display, window, netName, 0, 1024, False, utf8, &type, &format, &count, &remaining, &data) ==
            Success &&
        type == utf8 && format == 8 && data != nullptr) {
        title.emplace(reinterpret_cast<char*>(data), count);
    }
    if (data != nullptr) {
        XFree(data);
    }
    return title;
}

} // namespace testsupport
