// A window manager that takes the screen and then holds every request of
// the windows on it (map, move, restack) until it is told to answer, or of
// itself once its patience is spent, as a manager still starting may. Then
// it does what was asked, and all later requests at once.
//
// Usage: HesitantWindowManager PATIENCE_MS. Commands on standard input, one
// a line: "hold" (hold again, with the same patience), "answer". Reports on
// standard output: "ready" (it manages the screen), "busy" (another manager
// does; it ends), "held" (a map request is held), "answered",
// "answered-of-itself". It ends at the end of its input.
#include <X11/Xlib.h>
#include <poll.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

bool g_refused = false;

int NoteError(Display*, XErrorEvent* error)
{
    if (error->error_code == BadAccess) {
        g_refused = true;
    }
    return 0; // a window may be gone before its request is answered
}

void Report(const char* line)
{
    std::printf("%s\n", line);
    std::fflush(stdout);
}

bool IsRequest(const XEvent& event)
{
    return event.type == MapRequest || event.type == ConfigureRequest || event.type == CirculateRequest;
}

void Answer(Display* display, const XEvent& event)
{
    switch (event.type) {
    case MapRequest:
        XMapWindow(display, event.xmaprequest.window);
        break;
    case ConfigureRequest: {
        const XConfigureRequestEvent& request = event.xconfigurerequest;
        XWindowChanges changes{};
        changes.x = request.x;
        changes.y = request.y;
        changes.width = request.width;
        changes.height = request.height;
        changes.border_width = request.border_width;
        changes.sibling = request.above;
        changes.stack_mode = request.detail;
        XConfigureWindow(display, request.window, static_cast<unsigned>(request.value_mask), &changes);
        break;
    }
    case CirculateRequest:
        if (event.xcirculaterequest.place == PlaceOnTop) {
            XRaiseWindow(display, event.xcirculaterequest.window);
        } else {
            XLowerWindow(display, event.xcirculaterequest.window);
        }
        break;
    default:
        break;
    }
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: HesitantWindowManager PATIENCE_MS\n");
        return 64;
    }
    const auto patience = std::chrono::milliseconds(std::atoi(argv[1]));
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr) {
        return 1;
    }
    XSetErrorHandler(NoteError);
    XSelectInput(display, DefaultRootWindow(display), SubstructureRedirectMask | SubstructureNotifyMask);
    XSync(display, False);
    if (g_refused) {
        Report("busy");
        return 2;
    }
    Report("ready");

    bool holding = true;
    auto deadline = std::chrono::steady_clock::now() + patience;
    std::vector<XEvent> held;
    const auto answerHeld = [&](const char* report) {
        holding = false;
        for (const XEvent& event : held) {
            Answer(display, event);
        }
        held.clear();
        XFlush(display);
        Report(report);
    };
    std::string input;
    for (;;) {
        while (XPending(display) > 0) {
            XEvent event;
            XNextEvent(display, &event);
            if (!IsRequest(event)) {
                continue;
            }
            if (holding) {
                held.push_back(event);
                if (event.type == MapRequest) {
                    Report("held");
                }
            } else {
                Answer(display, event);
                XFlush(display);
            }
        }
        int waitMs = -1;
        if (holding) {
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
            if (left.count() <= 0) {
                answerHeld("answered-of-itself");
                continue;
            }
            waitMs = static_cast<int>(left.count());
        }
        pollfd sources[2] = {{ConnectionNumber(display), POLLIN, 0}, {STDIN_FILENO, POLLIN, 0}};
        if (::poll(sources, 2, waitMs) < 0) {
            continue;
        }
        if ((sources[1].revents & (POLLIN | POLLHUP)) != 0) {
            char buffer[64];
            const ssize_t got = ::read(STDIN_FILENO, buffer, sizeof buffer);
            if (got <= 0) {
                break;
            }
            input.append(buffer, static_cast<std::size_t>(got));
            for (std::size_t end; (end = input.find('\n')) != std::string::npos; input.erase(0, end + 1)) {
                const std::string command = input.substr(0, end);
                if (command == "answer" && holding) {
                    answerHeld("answered");
                } else if (command == "hold") {
                    holding = true;
                    deadline = std::chrono::steady_clock::now() + patience;
                }
            }
        }
    }
    XCloseDisplay(display);
    return 0;
}
