#pragma once

#include <string>

#include "platform/Export.h"
#include "platform/GraphicsTypes.h"

// Device contexts and the drawing objects selected into them. A device
// context draws on a 32-bit surface: a window's part of its top-level
// window's surface (GetDC, BeginPaint in Painting.h) or a bitmap selected
// into a memory context. Drawing is clipped to the context's surface and
// clip rectangle. Coordinates are logical = device pixels, origin at the
// top-left of the window's client area or of the bitmap.
//
// GUI thread only. Every call refuses a null or unknown handle: functions
// that return a handle give null, the others FALSE or 0, and nothing is
// drawn.
namespace platform {

inline constexpr DWORD SRCCOPY = 0x00CC0020;

inline constexpr int TRANSPARENT = 1;
inline constexpr int OPAQUE = 2;

inline constexpr int PS_SOLID = 0;
inline constexpr int PS_NULL = 5;

inline constexpr int WHITE_BRUSH = 0;
inline constexpr int LTGRAY_BRUSH = 1;
inline constexpr int GRAY_BRUSH = 2;
inline constexpr int DKGRAY_BRUSH = 3;
inline constexpr int BLACK_BRUSH = 4;
inline constexpr int NULL_BRUSH = 5;
inline constexpr int WHITE_PEN = 6;
inline constexpr int BLACK_PEN = 7;
inline constexpr int NULL_PEN = 8;
inline constexpr int DEFAULT_GUI_FONT = 17;

inline constexpr COLORREF CLR_INVALID = 0xFFFFFFFF;

// System colours (GetSysColor, GetSysColorBrush).
inline constexpr int COLOR_WINDOW = 5;
inline constexpr int COLOR_WINDOWTEXT = 8;
inline constexpr int COLOR_BTNFACE = 15;
inline constexpr int COLOR_INFOTEXT = 23;
inline constexpr int COLOR_INFOBK = 24;

// --- contexts -------------------------------------------------------------

// A memory context with no bitmap selected: it draws nothing until a bitmap
// is selected into it. `compatible` may be null.
QUORVELLAN_EXPORT HDC CreateCompatibleDC(HDC compatible);
// Deletes a memory context (objects selected into it stay alive as long as
// their own handles do). Window contexts are given back with ReleaseDC or
// EndPaint instead.
QUORVELLAN_EXPORT BOOL DeleteDC(HDC dc);

// Selects a bitmap (memory contexts only), pen, brush or font and returns the
// one of the same kind it replaces (null when none was selected, the handle
// is unknown or the object is a region).
QUORVELLAN_EXPORT HGDIOBJ SelectObject(HDC dc, HGDIOBJ object);
inline HBITMAP SelectObject(HDC dc, HBITMAP bitmap)
{
    return static_cast<HBITMAP>(SelectObject(dc, static_cast<HGDIOBJ>(bitmap)));
}
inline HPEN SelectObject(HDC dc, HPEN pen)
{
    return static_cast<HPEN>(SelectObject(dc, static_cast<HGDIOBJ>(pen)));
}
inline HBRUSH SelectObject(HDC dc, HBRUSH brush)
{
    return static_cast<HBRUSH>(SelectObject(dc, static_cast<HGDIOBJ>(brush)));
}
inline HFONT SelectObject(HDC dc, HFONT font)
{
    return static_cast<HFONT>(SelectObject(dc, static_cast<HGDIOBJ>(font)));
}

// Deletes a bitmap, pen, brush, font or region. An object still selected
// into a context lives on there until it is replaced; its handle is dead at
// once. Stock objects are never deleted (TRUE, nothing happens).
QUORVELLAN_EXPORT BOOL DeleteObject(HGDIOBJ object);
QUORVELLAN_EXPORT HGDIOBJ GetStockObject(int which);
QUORVELLAN_EXPORT HGDIOBJ GetCurrentObject(HDC dc, int kind); // OBJ_* below
inline constexpr int OBJ_PEN = 1;
inline constexpr int OBJ_BRUSH = 2;
inline constexpr int OBJ_FONT = 6;
inline constexpr int OBJ_BITMAP = 7;

QUORVELLAN_EXPORT COLORREF GetSysColor(int index);
QUORVELLAN_EXPORT HBRUSH GetSysColorBrush(int index);

// --- state ----------------------------------------------------------------

// Each returns the previous value (CLR_INVALID or 0 for an unknown context).
QUORVELLAN_EXPORT COLORREF SetTextColor(HDC dc, COLORREF colour);
QUORVELLAN_EXPORT COLORREF SetBkColor(HDC dc, COLORREF colour);
QUORVELLAN_EXPORT int SetBkMode(HDC dc, int mode);
QUORVELLAN_EXPORT COLORREF GetTextColor(HDC dc);
QUORVELLAN_EXPORT COLORREF GetBkColor(HDC dc);
QUORVELLAN_EXPORT int GetBkMode(HDC dc);

// --- objects --------------------------------------------------------------

QUORVELLAN_EXPORT HPEN CreatePen(int style, int width, COLORREF colour);
QUORVELLAN_EXPORT HBRUSH CreateSolidBrush(COLORREF colour);

// A 32-bit bitmap of the given size, black. Null for a size below 1 or
// beyond 16384 in either direction.
QUORVELLAN_EXPORT HBITMAP CreateCompatibleBitmap(HDC dc, int width, int height);

// Loads a BMP file at its natural size (1, 4, 8, 16, 24 and 32 bits per
// pixel, uncompressed or with bit fields; the alpha of a 32-bit file is
// ignored). The path goes through MapPath. Null when the file is missing,
// unreadable or not a bitmap this layer reads; nothing is reported.
QUORVELLAN_EXPORT HBITMAP LoadBitmapFile(const std::string& path);
QUORVELLAN_EXPORT HBITMAP LoadBitmapFile(const std::u16string& path);
// The bitmap's size; {0, 0} for an unknown handle.
QUORVELLAN_EXPORT SIZE GetBitmapSize(HBITMAP bitmap);

// --- drawing --------------------------------------------------------------

// Copies a width x height block. Only SRCCOPY is supported (others: FALSE).
// The source may be the destination context itself.
QUORVELLAN_EXPORT BOOL BitBlt(HDC destination, int x, int y, int width, int height, HDC source, int sourceX,
                              int sourceY, DWORD rasterOperation);
// Copies a block, scaled when the sizes differ (nearest pixel), leaving out
// every source pixel of the transparent colour.
QUORVELLAN_EXPORT BOOL TransparentBlt(HDC destination, int x, int y, int width, int height, HDC source,
                                      int sourceX, int sourceY, int sourceWidth, int sourceHeight,
                                      COLORREF transparent);

// Outline with the selected pen, interior with the selected brush; the
// right and bottom edges are outside, as on the original platform.
QUORVELLAN_EXPORT BOOL Rectangle(HDC dc, int left, int top, int right, int bottom);
// The same with corners cut by quarter ellipses of the given width and
// height (the shape of CreateRoundRectRgn).
QUORVELLAN_EXPORT BOOL RoundRect(HDC dc, int left, int top, int right, int bottom, int ellipseWidth,
                                 int ellipseHeight);
// Fills with the brush, no outline; right and bottom edges outside.
QUORVELLAN_EXPORT int FillRect(HDC dc, const RECT* rect, HBRUSH brush);
QUORVELLAN_EXPORT COLORREF SetPixel(HDC dc, int x, int y, COLORREF colour);
// CLR_INVALID outside the surface or the clip.
QUORVELLAN_EXPORT COLORREF GetPixel(HDC dc, int x, int y);

// --- clipping -------------------------------------------------------------

inline constexpr int NULLREGION = 1;
inline constexpr int SIMPLEREGION = 2;

// Narrows where the context draws to its clip and the rectangle (logical
// coordinates); returns NULLREGION when nothing is left, else SIMPLEREGION,
// 0 for an unknown context.
QUORVELLAN_EXPORT int IntersectClipRect(HDC dc, int left, int top, int right, int bottom);
// The box of the clip in logical coordinates; NULLREGION when it is empty.
QUORVELLAN_EXPORT int GetClipBox(HDC dc, RECT* box);
// With a null region: the clip goes back to all the context may draw on
// (the selected bitmap, or the window's paint area). Other regions are not
// supported here and return 0.
QUORVELLAN_EXPORT int SelectClipRgn(HDC dc, HRGN region);

// --- images ---------------------------------------------------------------

// Writes a bitmap as PNG (a path ending in ".png") or as a 24-bit BMP
// (anything else). False when the file cannot be written.
QUORVELLAN_EXPORT bool SaveBitmapImage(HBITMAP bitmap, const std::string& path);

} // namespace platform
