/*
 * Defines the in-memory pixel surface and the helpers drawing code shares: filling runs of pixels,
 * converting between COLORREF and 0x00RRGGBB pixels, and rectangle arithmetic in which an empty
 * result is a zero RECT. Row(y) returns a pointer to row y without any bounds check, so callers
 * clip before indexing.
 */
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

#include "platform/Types.h"

// Internal: a 32-bit pixel surface, 0x00RRGGBB per pixel, rows top-down.
namespace platform::detail {

struct Surface {
    int width = 0;
    int height = 0;
    std::vector<std::uint32_t> pixels;

    Surface() = default;
    // The pixel count is computed in size_t so w * h isn't formed in int; every pixel starts at 0,
    // which is black.
    Surface(int w, int h) : width(w), height(h), pixels(static_cast<std::size_t>(w) * h, 0) {}

    std::uint32_t* Row(int y) { return pixels.data() + static_cast<std::size_t>(y) * width; }
    const std::uint32_t* Row(int y) const { return pixels.data() + static_cast<std::size_t>(y) * width; }
    RECT Bounds() const { return RECT{0, 0, width, height}; }
};

// Sets `count` pixels to one value: the first few one by one, the rest by
// doubling copies, which the C library does far faster than a plain loop.
inline void FillPixels(std::uint32_t* pixels, int count, std::uint32_t pixel)
{
    if (count <= 0) {
        return;
    }
    const int first = count < 16 ? count : 16;
    for (int i = 0; i < first; ++i) {
        pixels[i] = pixel;
    }
    for (int filled = first; filled < count;) {
        // Each pass copies the already filled prefix, doubling it, capped at what remains; for
        // count 40 that is 16 set one by one, then copies of 16 and 8. Source and destination
        // never overlap because chunk never exceeds filled.
        const int chunk = std::min(filled, count - filled);
        std::memcpy(pixels + filled, pixels, static_cast<std::size_t>(chunk) * sizeof(std::uint32_t));
        filled += chunk;
    }
}

constexpr std::uint32_t ToPixel(COLORREF colour)
{
    // Red goes to bits 16 to 23, green to bits 8 to 15, blue to bits 0 to 7.
    return (static_cast<std::uint32_t>(GetRValue(colour)) << 16) | (static_cast<std::uint32_t>(GetGValue(colour)) << 8) |
           static_cast<std::uint32_t>(GetBValue(colour));
}

constexpr COLORREF ToColour(std::uint32_t pixel)
{
    return RGB((pixel >> 16) & 0xFF, (pixel >> 8) & 0xFF, pixel & 0xFF);
}

inline bool IsEmpty(const RECT& rect)
{
    return rect.right <= rect.left || rect.bottom <= rect.top;
}

inline RECT Intersect(const RECT& a, const RECT& b)
{
    RECT result{std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
                std::min(a.bottom, b.bottom)};
    // Disjoint rectangles give a zero RECT rather than an inverted one.
    if (IsEmpty(result)) {
        return RECT{};
    }
    return result;
}

inline RECT Union(const RECT& a, const RECT& b)
{
    // An empty side is ignored, so a union started from RECT{} becomes the first real rectangle
    // added.
    if (IsEmpty(a)) {
        return b;
    }
    if (IsEmpty(b)) {
        return a;
    }
    return RECT{std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right),
                std::max(a.bottom, b.bottom)};
}

inline RECT Offset(RECT rect, int dx, int dy)
{
    rect.left += dx;
    rect.right += dx;
    rect.top += dy;
    rect.bottom += dy;
    return rect;
}

} // namespace platform::detail
