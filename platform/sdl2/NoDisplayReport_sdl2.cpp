#include "NoDisplayReport_sdl2.h"

#include <SDL.h>
#include <X11/Xlib.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace platform::Sdl2Windows {

namespace {

// SDL's own word on one of its drivers: its error when it cannot start it.
std::string SdlReasonFor(const char* driver)
{
    SDL_ClearError();
    if (SDL_VideoInit(driver) == 0) {
        SDL_VideoQuit();
        return "SDL opens it now";
    }
    const char* error = SDL_GetError();
    return std::string("SDL: ") + (error != nullptr && *error != '\0' ? error : "no reason given");
}

// Xlib's word: the system's error for the connection (no server there, a
// server that went away); a server that turns the client away has Xlib
// print its own reason just before.
std::string XServerReason()
{
    errno = 0;
    Display* display = XOpenDisplay(nullptr);
    if (display != nullptr) {
        XCloseDisplay(display);
        return "the X server answers now";
    }
    const int error = errno;
    return std::string("Xlib cannot connect") + (error != 0 ? std::string(": ") + std::strerror(error) : "");
}

std::string Quoted(const char* variable)
{
    const char* value = std::getenv(variable);
    if (value == nullptr) {
        return std::string(variable) + " is not set";
    }
    return std::string(variable) + "=\"" + value + "\"";
}

} // namespace

void ReportNoDisplay(const char* fallbackDriver)
{
    const bool x11Named = std::getenv("DISPLAY") != nullptr;
    const std::string x11 = Quoted("DISPLAY") + (x11Named ? "; " + XServerReason() + "; " + SdlReasonFor("x11") : "");
    const bool waylandNamed = std::getenv("WAYLAND_DISPLAY") != nullptr;
    const std::string wayland = Quoted("WAYLAND_DISPLAY") + (waylandNamed ? "; " + SdlReasonFor("wayland") : "");
    std::string fallback;
    if (fallbackDriver != nullptr) {
        fallback = std::string("  SDL found only its \"") + fallbackDriver + "\" video driver, which shows nothing.\n";
    }
    std::fprintf(stderr,
                 "Quorvellan needs a graphical display and could not open one.\n"
                 "  X11: %s.\n"
                 "  Wayland: %s.\n"
                 "%s"
                 "Start it from a desktop session, under a virtual display (xvfb-run -a ./Parl.exe),\n"
                 "or without any display with QUORVELLAN_BACKEND=headless.\n",
                 x11.c_str(), wayland.c_str(), fallback.c_str());
}

} // namespace platform::Sdl2Windows
