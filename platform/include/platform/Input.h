#pragma once

#include "platform/Export.h"
#include "platform/Messages.h"
#include "platform/Types.h"

// Mouse and keyboard. Input from the display (or a test) enters the message
// queue raw and is routed when it is taken from the queue: pointer messages
// to the capture window, else to the deepest visible window under the
// pointer (within window shapes), in that window's client coordinates; the
// wheel and keys to the focus window. Input for a disabled window, or a
// window inside one, is dropped. GUI thread only.
namespace platform {

inline constexpr WPARAM MK_LBUTTON = 0x0001;
inline constexpr WPARAM MK_RBUTTON = 0x0002;

// WM_NCHITTEST answers (and the WM_NCLBUTTONDOWN wParam): what part of a
// window lies under the pointer. HTCAPTION moves the top-level window.
inline constexpr WPARAM HTNOWHERE = 0;
inline constexpr WPARAM HTCLIENT = 1;
inline constexpr WPARAM HTCAPTION = 2;

inline constexpr LRESULT MA_ACTIVATE = 1;
inline constexpr LRESULT MA_NOACTIVATE = 3;

inline constexpr WPARAM WHEEL_DELTA = 120;

inline constexpr UINT VK_BACK = 0x08;
inline constexpr UINT VK_TAB = 0x09;
inline constexpr UINT VK_RETURN = 0x0D;
inline constexpr UINT VK_ESCAPE = 0x1B;
inline constexpr UINT VK_SPACE = 0x20;
inline constexpr UINT VK_LEFT = 0x25;
inline constexpr UINT VK_UP = 0x26;
inline constexpr UINT VK_RIGHT = 0x27;
inline constexpr UINT VK_DOWN = 0x28;
inline constexpr UINT VK_DELETE = 0x2E;

// The wheel delta of a WM_MOUSEWHEEL wParam (signed, 120 per notch, forward
// positive).
constexpr int WheelDeltaOf(WPARAM wParam)
{
    return static_cast<std::int16_t>((wParam >> 16) & 0xFFFF);
}

// Capture: every pointer message goes to this window until released. The
// previous capture window receives WM_CAPTURECHANGED.
QUORVELLAN_EXPORT HWND SetCapture(HWND window);
QUORVELLAN_EXPORT BOOL ReleaseCapture();
QUORVELLAN_EXPORT HWND GetCapture();

// Focus: WM_KILLFOCUS to the old window, WM_SETFOCUS to the new. Returns the
// previous focus window; null and no change for an unknown or disabled one.
QUORVELLAN_EXPORT HWND SetFocus(HWND window);
QUORVELLAN_EXPORT HWND GetFocus();

// The pointer in screen coordinates: live on a display, else where the last
// pointer message taken from the queue (or SetCursorPos) put it.
QUORVELLAN_EXPORT BOOL GetCursorPos(POINT* point);
QUORVELLAN_EXPORT BOOL SetCursorPos(int x, int y);

// Input as if from the devices, at a point in the window's client
// coordinates (any backend; tests use them with the headless one). It is
// queued raw and routed when taken, like device input.
QUORVELLAN_EXPORT void SimulateMouseMove(HWND window, int x, int y);
// WM_LBUTTONDOWN, WM_LBUTTONUP, WM_RBUTTONDOWN or WM_RBUTTONUP.
QUORVELLAN_EXPORT void SimulateMouseButton(HWND window, UINT message, int x, int y);
// A press and a release at the point.
QUORVELLAN_EXPORT void SimulateClick(HWND window, int x, int y);
QUORVELLAN_EXPORT void SimulateMouseWheel(HWND window, int delta);
// WM_KEYDOWN then WM_KEYUP of a virtual key, for the focus window.
QUORVELLAN_EXPORT void SimulateKey(HWND window, UINT virtualKey);

// Backends: device input in a top-level window's client coordinates.
QUORVELLAN_EXPORT void PostPointerInput(HWND topLevel, UINT message, WPARAM wParam, int x, int y);
QUORVELLAN_EXPORT void PostKeyInput(HWND topLevel, UINT message, WPARAM virtualKey);

} // namespace platform
