#pragma once

#include <string>

#include "drawing/Region.h"
#include "drawing/Surface.h"
#include "platform/Types.h"

// Internal: what a backend provides. Each backend file fills one table; the
// window, drawing and audio layers add their entries as they grow.
namespace platform::detail {

// A top-level window as the display should show it.
struct NativeWindowSpec {
    RECT screenRect{};
    std::u16string title;
    HWND owner = nullptr;
    bool popup = false;      // a dialog or other owned window: no task bar entry
    bool topmost = false;
    bool tool = false;       // a tooltip: never activated, passes no input
};

struct BackendTable {
    const char* name;
    // False when the backend cannot serve (it has said why on standard error).
    bool (*start)();
    void (*stop)();
    int (*messageBox)(HWND owner, const std::u16string& text, const std::u16string& caption, UINT type);
    bool (*openUrl)(const std::string& url);

    // Top-level windows on the display. The window layer calls
    // createWindow before the first showWindow; the rest only after it.
    void (*createWindow)(HWND window, const NativeWindowSpec& spec);
    void (*destroyWindow)(HWND window);
    // SW_HIDE, SW_SHOW, SW_SHOWNA, SW_MINIMIZE or SW_RESTORE. A minimised
    // window is iconic only once the backend calls NativeWindowMinimized.
    void (*showWindow)(HWND window, int command);
    void (*moveWindow)(HWND window, const RECT& screenRect);
    void (*setTitle)(HWND window, const std::u16string& title);
    // The window's shape in window coordinates; null: its whole rectangle.
    void (*setShape)(HWND window, const Region* shape, int width, int height);
    // Shows `area` (surface coordinates) of the window's surface.
    void (*present)(HWND window, const Surface& surface, const RECT& area);
    // The live pointer position in screen coordinates; false when the
    // backend has none (the window layer then keeps the last input's).
    bool (*cursorPosition)(POINT& point);
    void (*captureMouse)(bool captured);
    SIZE (*screenSize)();
};

const BackendTable& HeadlessBackendTable();
const BackendTable& Sdl2BackendTable();
const BackendTable& ActiveBackend();

} // namespace platform::detail
