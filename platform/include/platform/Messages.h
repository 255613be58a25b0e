/*
 * Holds the message numbers shared by the queue, the window layer and the application, a test for
 * which messages count as input, and the packing of a client point into a mouse message's lParam
 * and back out. MakePointParam and PointParamX/PointParamY undo each other for coordinates from
 * -32768 to 32767.
 */
#pragma once

#include "platform/Types.h"

// System message numbers. Application messages start at WM_USER; the numbers
// below it belong to this layer.
inline constexpr UINT WM_NULL = 0x0000;
inline constexpr UINT WM_CREATE = 0x0001;
inline constexpr UINT WM_DESTROY = 0x0002;
inline constexpr UINT WM_MOVE = 0x0003;
inline constexpr UINT WM_SIZE = 0x0005;
inline constexpr UINT WM_ACTIVATE = 0x0006;
inline constexpr UINT WM_SETFOCUS = 0x0007;
inline constexpr UINT WM_KILLFOCUS = 0x0008;
inline constexpr UINT WM_ENABLE = 0x000A;
inline constexpr UINT WM_PAINT = 0x000F;
inline constexpr UINT WM_CLOSE = 0x0010;
inline constexpr UINT WM_QUIT = 0x0012;
inline constexpr UINT WM_ERASEBKGND = 0x0014;
inline constexpr UINT WM_SHOWWINDOW = 0x0018;
inline constexpr UINT WM_SETCURSOR = 0x0020;
inline constexpr UINT WM_MOUSEACTIVATE = 0x0021;
inline constexpr UINT WM_NCDESTROY = 0x0082;
inline constexpr UINT WM_NCHITTEST = 0x0084;
inline constexpr UINT WM_NCLBUTTONDOWN = 0x00A1;
inline constexpr UINT WM_KEYDOWN = 0x0100;
inline constexpr UINT WM_KEYUP = 0x0101;
inline constexpr UINT WM_CHAR = 0x0102;
inline constexpr UINT WM_INITDIALOG = 0x0110;
inline constexpr UINT WM_COMMAND = 0x0111;
inline constexpr UINT WM_SYSCOMMAND = 0x0112;
inline constexpr UINT WM_TIMER = 0x0113;
inline constexpr UINT WM_HSCROLL = 0x0114;
inline constexpr UINT WM_VSCROLL = 0x0115;
inline constexpr UINT WM_MOUSEFIRST = 0x0200;
inline constexpr UINT WM_MOUSEMOVE = 0x0200;
inline constexpr UINT WM_LBUTTONDOWN = 0x0201;
inline constexpr UINT WM_LBUTTONUP = 0x0202;
inline constexpr UINT WM_LBUTTONDBLCLK = 0x0203;
inline constexpr UINT WM_RBUTTONDOWN = 0x0204;
inline constexpr UINT WM_RBUTTONUP = 0x0205;
inline constexpr UINT WM_MOUSEWHEEL = 0x020A;
// WM_MOUSELAST equals WM_MOUSEWHEEL, so the mouse range 0x0200..0x020A covers moves, button
// presses, releases and double clicks, and the wheel.
inline constexpr UINT WM_MOUSELAST = 0x020A;
inline constexpr UINT WM_CAPTURECHANGED = 0x0215;
inline constexpr UINT WM_MOUSEHOVER = 0x02A1;
inline constexpr UINT WM_MOUSELEAVE = 0x02A3;
inline constexpr UINT WM_USER = 0x0400;

inline bool IsInputMessage(UINT message)
{
    // WM_CAPTURECHANGED, WM_MOUSEHOVER and WM_MOUSELEAVE lie above the mouse range, so they do not
    // count as input.
    return (message >= WM_MOUSEFIRST && message <= WM_MOUSELAST) || message == WM_KEYDOWN ||
           message == WM_KEYUP || message == WM_CHAR;
}

// Mouse messages carry the client position in lParam: x in the low 16 bits,
// y in the high 16 bits, both signed.
constexpr LPARAM MakePointParam(int x, int y)
{
    // The uint32 cast keeps lParam non-negative; coordinates outside the 16-bit range lose their
    // high bits. For x = -1, y = 2: 0xFFFF | 0x20000 gives 0x0002FFFF.
    return static_cast<LPARAM>(static_cast<std::uint32_t>((x & 0xFFFF) | ((y & 0xFFFF) << 16)));
}
// Reading the halves as int16 restores the sign: from 0x0002FFFF, x is 0xFFFF, which is -1, and y
// is 2.
constexpr int PointParamX(LPARAM param) { return static_cast<std::int16_t>(param & 0xFFFF); }
constexpr int PointParamY(LPARAM param) { return static_cast<std::int16_t>((param >> 16) & 0xFFFF); }
