#pragma once

#include <string>
#include <vector>

#include "platform/Export.h"
#include "platform/GraphicsTypes.h"
#include "platform/MessageQueue.h"
#include "platform/ShowCommands.h"

// The window tree: top-level windows (each a surface, and a window on the
// display with the sdl2 backend) and their child windows. A window's
// position is in its parent's client coordinates (screen coordinates for a
// top-level window); every window is borderless, so its client area is the
// whole window. GUI thread only; an unknown handle is refused (FALSE, null
// or an empty result) without a crash.
namespace platform {

inline constexpr DWORD WS_OVERLAPPED = 0x00000000;
inline constexpr DWORD WS_POPUP = 0x80000000;
inline constexpr DWORD WS_CHILD = 0x40000000;
inline constexpr DWORD WS_VISIBLE = 0x10000000;
inline constexpr DWORD WS_DISABLED = 0x08000000;
inline constexpr DWORD WS_CLIPSIBLINGS = 0x04000000;
inline constexpr DWORD WS_CLIPCHILDREN = 0x02000000;
inline constexpr DWORD WS_CAPTION = 0x00C00000;
inline constexpr DWORD WS_BORDER = 0x00800000;
inline constexpr DWORD WS_SYSMENU = 0x00080000;
inline constexpr DWORD WS_THICKFRAME = 0x00040000;
inline constexpr DWORD WS_MINIMIZEBOX = 0x00020000;
inline constexpr DWORD WS_MAXIMIZEBOX = 0x00010000;
inline constexpr DWORD WS_OVERLAPPEDWINDOW =
    WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME | WS_MINIMIZEBOX | WS_MAXIMIZEBOX;

inline constexpr DWORD WS_EX_TOPMOST = 0x00000008;
inline constexpr DWORD WS_EX_TRANSPARENT = 0x00000020; // mouse input passes through
inline constexpr DWORD WS_EX_TOOLWINDOW = 0x00000080;  // not in the task bar
inline constexpr DWORD WS_EX_CLIENTEDGE = 0x00000200;
inline constexpr DWORD WS_EX_NOACTIVATE = 0x08000000;

inline constexpr UINT CS_VREDRAW = 0x0001;
inline constexpr UINT CS_HREDRAW = 0x0002;
inline constexpr UINT CS_DBLCLKS = 0x0008;

// WM_SIZE kinds.
inline constexpr WPARAM SIZE_RESTORED = 0;
inline constexpr WPARAM SIZE_MINIMIZED = 1;

// WM_SYSCOMMAND commands.
inline constexpr WPARAM SC_MINIMIZE = 0xF020;
inline constexpr WPARAM SC_CLOSE = 0xF060;
inline constexpr WPARAM SC_RESTORE = 0xF120;

inline constexpr int SM_CXSCREEN = 0;
inline constexpr int SM_CYSCREEN = 1;

// What a window is created with. For a top-level window, `parent` is its
// owner (it stays above the owner and is destroyed with it) and x, y are
// screen coordinates. `background` is the brush that the default handling of
// WM_ERASEBKGND fills with (null: nothing is erased); the window keeps the
// brush alive itself.
struct CREATESTRUCT {
    HWND parent = nullptr;
    std::u16string title;
    DWORD style = 0;
    DWORD exStyle = 0;
    int x = 0;
    int y = 0;
    int cx = 0;
    int cy = 0;
    int controlId = 0;
    UINT classStyle = 0;
    HBRUSH background = nullptr;
    void* createParams = nullptr;
};

// Registers a handle for `handler`, enters the window in the tree (a child
// on top of its siblings), sends WM_CREATE with lParam = &create; when the
// handler answers -1 the window is destroyed again and null returned. Then
// WM_SIZE and, with WS_VISIBLE, the window is shown.
QUORVELLAN_EXPORT HWND CreateWindowEx(const CREATESTRUCT& create, MessageHandler* handler);
// Sends WM_DESTROY to the window, destroys its owned windows and its
// children (each the same way), drops the handle with its messages and
// timers, and sends WM_NCDESTROY last: the handler may delete itself then.
// FALSE for an unknown handle or one already being destroyed.
QUORVELLAN_EXPORT BOOL DestroyWindow(HWND window);
QUORVELLAN_EXPORT BOOL IsWindow(HWND window);
// For a handler that goes away while its window is being destroyed further
// up the stack: no later message of the window reaches it.
QUORVELLAN_EXPORT void DetachWindowHandler(HWND window);

QUORVELLAN_EXPORT HWND GetParent(HWND window);
QUORVELLAN_EXPORT HWND GetOwner(HWND window);
// The top-level window a window belongs to (itself for a top-level window).
QUORVELLAN_EXPORT HWND GetTopLevelWindow(HWND window);
// Children from the bottom of the z-order to the top.
QUORVELLAN_EXPORT std::vector<HWND> GetChildWindows(HWND window);
// Every top-level window, bottom to top.
QUORVELLAN_EXPORT std::vector<HWND> GetTopLevelWindows();
QUORVELLAN_EXPORT int GetDlgCtrlID(HWND window);

// SW_HIDE, SW_SHOW(NORMAL/NA/NOACTIVATE), SW_MINIMIZE, SW_RESTORE. Returns
// whether the window had WS_VISIBLE before. Sends WM_SHOWWINDOW; a shown
// window is repainted, the area a hidden child covered is repainted.
QUORVELLAN_EXPORT BOOL ShowWindow(HWND window, int command);
// True when the window and all its ancestors have WS_VISIBLE.
QUORVELLAN_EXPORT BOOL IsWindowVisible(HWND window);
// Iconic once the display confirms a minimise (the headless backend does at
// once); until then the window is on screen and takes input as before.
QUORVELLAN_EXPORT BOOL IsIconic(HWND window);
// Returns nonzero when the window was disabled before. A disabled window,
// and every window inside it, receives no mouse or keyboard input.
QUORVELLAN_EXPORT BOOL EnableWindow(HWND window, BOOL enable);
QUORVELLAN_EXPORT BOOL IsWindowEnabled(HWND window);

// Position in the parent's client coordinates (screen for a top-level).
// Sends WM_SIZE when the size changes; repaints the old and new areas when
// `repaint` is TRUE.
QUORVELLAN_EXPORT BOOL MoveWindow(HWND window, int x, int y, int width, int height, BOOL repaint);
QUORVELLAN_EXPORT BOOL GetWindowRect(HWND window, RECT* rect); // screen coordinates
QUORVELLAN_EXPORT BOOL GetClientRect(HWND window, RECT* rect); // (0, 0, width, height)
QUORVELLAN_EXPORT BOOL ClientToScreen(HWND window, POINT* point);
QUORVELLAN_EXPORT BOOL ScreenToClient(HWND window, POINT* point);
// Centres the window over `over` (null: the window's owner or parent, else
// the screen).
QUORVELLAN_EXPORT BOOL CenterWindow(HWND window, HWND over);

QUORVELLAN_EXPORT DWORD GetWindowStyle(HWND window);
QUORVELLAN_EXPORT DWORD SetWindowStyle(HWND window, DWORD style); // returns the previous style
QUORVELLAN_EXPORT DWORD GetWindowExStyle(HWND window);
QUORVELLAN_EXPORT DWORD SetWindowExStyle(HWND window, DWORD exStyle);
QUORVELLAN_EXPORT BOOL SetWindowText(HWND window, const std::u16string& text);
QUORVELLAN_EXPORT std::u16string GetWindowText(HWND window);

// Gives the window a shape in window coordinates: it shows, and takes mouse
// input, only inside the region. The region handle then belongs to the
// window (it is deleted here); null removes the shape. Returns 0 on failure.
QUORVELLAN_EXPORT int SetWindowRgn(HWND window, HRGN region, BOOL redraw);
// Whether the window's shape (or its whole rectangle, without one) holds the
// point in window coordinates.
QUORVELLAN_EXPORT BOOL WindowShapeContains(HWND window, int x, int y);

// The deepest visible window at a screen point, or null. Windows with
// WS_EX_TRANSPARENT are passed through.
QUORVELLAN_EXPORT HWND WindowFromPoint(POINT screenPoint);

QUORVELLAN_EXPORT int GetSystemMetrics(int index);

// The default handling of every message a window does not handle itself:
// WM_PAINT validates, WM_ERASEBKGND fills with the window's background
// brush, WM_NCHITTEST answers HTCLIENT (a window with a caption of its own
// answers HTCAPTION there), WM_CLOSE destroys, WM_SYSCOMMAND minimises,
// restores or closes, WM_NCLBUTTONDOWN on HTCAPTION moves the top-level
// window with the mouse until the left button is released. Everything else
// answers 0.
QUORVELLAN_EXPORT LRESULT DefWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

} // namespace platform
