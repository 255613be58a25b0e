/*
 * Shared GDI helpers: whole-bitmap blits through a temporary memory context, rectangle hit tests,
 * font creation, wrapped-text measuring, a rounded window region and an erase handler that draws
 * nothing.
 */
#include "widgets/DrawingHelpers.h"

#include <algorithm>

#include "platform/Drawing.h"
#include "platform/Regions.h"
#include "platform/Text.h"
#include "platform/TextDrawing.h"
#include "platform/WindowTree.h"

namespace {

constexpr COLORREF kTransparentWhite = RGB(255, 255, 255);
constexpr int kCornerEllipse = 20;

// Selects the bitmap into a memory context compatible with `dc`, hands the blit its pixel size,
// then puts the context's previous bitmap back before deleting the context, so the bitmap is left
// unselected for the caller to draw or delete later. A context that cannot be made answers FALSE
// without calling the blit.
template <typename Blit>
BOOL BlitWhole(HBITMAP bitmap, HDC dc, Blit blit)
{
    if (bitmap == nullptr) {
        return FALSE;
    }
    HDC memory = platform::CreateCompatibleDC(dc);
    if (memory == nullptr) {
        return FALSE;
    }
    HBITMAP previous = platform::SelectObject(memory, bitmap);
    const SIZE size = platform::GetBitmapSize(bitmap);
    const BOOL result = blit(memory, size);
    platform::SelectObject(memory, previous);
    platform::DeleteDC(memory);
    return result;
}

} // namespace

BOOL DrawBitmap(HBITMAP bitmap, HDC dc, int x, int y)
{
    return BlitWhole(bitmap, dc, [&](HDC memory, SIZE size) {
        return platform::BitBlt(dc, x, y, size.cx, size.cy, memory, 0, 0, platform::SRCCOPY);
    });
}

BOOL DrawTransparentBitmap(HBITMAP bitmap, HDC dc, int x, int y)
{
    return BlitWhole(bitmap, dc, [&](HDC memory, SIZE size) {
        return platform::TransparentBlt(dc, x, y, size.cx, size.cy, memory, 0, 0, size.cx, size.cy,
                                        kTransparentWhite);
    });
}

bool RectContainsRect(const RECT& outer, const RECT& inner)
{
    return inner.left >= outer.left && inner.top >= outer.top && inner.right <= outer.right &&
           inner.bottom <= outer.bottom;
}

bool RectContainsPoint(const RECT& rect, POINT point)
{
    return point.x >= rect.left && point.x < rect.right && point.y >= rect.top && point.y < rect.bottom;
}

HFONT CreateUiFont(int height, const char16_t* faceName, int weight)
{
    LOGFONT font;
    // The negative height asks for that character height rather than that cell height.
    font.lfHeight = -height;
    font.lfWeight = weight;
    if (faceName != nullptr) {
        platform::CopyUtf16(font.lfFaceName, std::size(font.lfFaceName), faceName);
    }
    return platform::CreateFontIndirect(font);
}

RECT MeasureWrappedText(HDC dc, const char16_t* text, int left, int top, int right)
{
    // The box starts with zero height; DT_CALCRECT grows its bottom to fit the wrapped text and
    // draws nothing.
    RECT box{left, top, right, top};
    platform::DrawText(dc, text != nullptr ? text : u"", -1, &box, platform::DT_CALCRECT | platform::DT_WORDBREAK);
    return box;
}

void SetRoundWindowRegion(HWND window)
{
    RECT outer;
    if (!platform::GetWindowRect(window, &outer)) {
        return;
    }
    // The region is in window coordinates from (0, 0); the +1 on width and height lets it cover
    // the outer rectangle's last column and row.
    HRGN region = platform::CreateRoundRectRgn(0, 0, outer.right - outer.left + 1, outer.bottom - outer.top + 1,
                                               kCornerEllipse, kCornerEllipse);
    platform::SetWindowRgn(window, region, TRUE);
}

BOOL SuppressEraseBackground(HDC)
{
    return TRUE;
}
