#pragma once

#include <initializer_list>
#include <ostream>

#include "platform/Painting.h"
#include "platform/Types.h"

// Rectangles compared and printed in test expectations.
inline bool operator==(const RECT& a, const RECT& b)
{
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}
inline void PrintTo(const RECT& rect, std::ostream* out)
{
    *out << "{" << rect.left << ", " << rect.top << ", " << rect.right << ", " << rect.bottom << "}";
}

// Looks at what a window shows, pixel by pixel, in client coordinates.
namespace pixelprobe {

// How many pixels of the area have exactly this colour.
inline int Count(HWND window, RECT area, COLORREF colour)
{
    int count = 0;
    for (int y = area.top; y < area.bottom; ++y) {
        for (int x = area.left; x < area.right; ++x) {
            count += platform::GetWindowPixel(window, x, y) == colour ? 1 : 0;
        }
    }
    return count;
}

// The leftmost column of the area holding this colour, or -1.
inline int LeftmostOf(HWND window, RECT area, COLORREF colour)
{
    for (int x = area.left; x < area.right; ++x) {
        for (int y = area.top; y < area.bottom; ++y) {
            if (platform::GetWindowPixel(window, x, y) == colour) {
                return x;
            }
        }
    }
    return -1;
}

// The topmost row of the area holding this colour, or -1.
inline int TopmostOf(HWND window, RECT area, COLORREF colour)
{
    for (int y = area.top; y < area.bottom; ++y) {
        for (int x = area.left; x < area.right; ++x) {
            if (platform::GetWindowPixel(window, x, y) == colour) {
                return y;
            }
        }
    }
    return -1;
}

inline bool IsOneOf(COLORREF colour, std::initializer_list<COLORREF> colours)
{
    for (COLORREF candidate : colours) {
        if (candidate == colour) {
            return true;
        }
    }
    return false;
}

// The rightmost / leftmost column of the area with a pixel of none of the
// given colours (ink on a background), or -1.
inline int RightmostInk(HWND window, RECT area, std::initializer_list<COLORREF> background)
{
    for (int x = area.right - 1; x >= area.left; --x) {
        for (int y = area.top; y < area.bottom; ++y) {
            if (!IsOneOf(platform::GetWindowPixel(window, x, y), background)) {
                return x;
            }
        }
    }
    return -1;
}

inline int LeftmostInk(HWND window, RECT area, std::initializer_list<COLORREF> background)
{
    for (int x = area.left; x < area.right; ++x) {
        for (int y = area.top; y < area.bottom; ++y) {
            if (!IsOneOf(platform::GetWindowPixel(window, x, y), background)) {
                return x;
            }
        }
    }
    return -1;
}

} // namespace pixelprobe
