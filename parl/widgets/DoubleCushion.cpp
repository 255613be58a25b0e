/*
 * Paints through an off-screen bitmap: the painter draws the whole area into a memory device
 * context, and only the clipped part is copied to the target. The memory context, bitmap, pen and
 * brush live as long as the object. Process-wide atomic counters record the paints and pixels
 * copied.
 */
#include "widgets/DoubleCushion.h"

#include <atomic>

#include "platform/Drawing.h"

namespace {

std::atomic<std::uint64_t> g_paints{0};
std::atomic<std::uint64_t> g_pixels{0};

} // namespace

std::uint64_t CDoubleCushion::PaintsSoFar()
{
    return g_paints.load();
}

std::uint64_t CDoubleCushion::PixelsSoFar()
{
    return g_pixels.load();
}

CDoubleCushion::CDoubleCushion(MDoubleCushionPaint* painter)
    : m_painter(painter), m_pen(platform::CreatePen(platform::PS_SOLID, 1, RGB(0, 0, 0))),
      m_brush(platform::CreateSolidBrush(RGB(0, 0, 0)))
{
}

CDoubleCushion::~CDoubleCushion()
{
    if (m_pen != nullptr) {
        platform::DeleteObject(m_pen);
    }
    if (m_brush != nullptr) {
        platform::DeleteObject(m_brush);
    }
    if (m_backBuffer != nullptr) {
        platform::DeleteObject(m_backBuffer);
    }
    if (m_memoryDc != nullptr) {
        platform::DeleteDC(m_memoryDc);
    }
}

void CDoubleCushion::Paint(const RECT* area, HDC target)
{
    if (area != nullptr) {
        PaintPart(area, *area, target);
    }
}

void CDoubleCushion::PaintPart(const RECT* area, const RECT& dirty, HDC target)
{
    if (m_painter == nullptr || area == nullptr) {
        return;
    }
    // Taken before the bitmap is made, so if an earlier paint failed before it existed, the next
    // one still copies the whole area.
    const bool firstPaint = m_backBuffer == nullptr;
    if (m_memoryDc == nullptr) {
        m_memoryDc = platform::CreateCompatibleDC(target);
        if (m_memoryDc == nullptr) {
            return;
        }
    }
    const int width = area->right - area->left;
    const int height = area->bottom - area->top;
    if (m_backBuffer == nullptr) {
        // The bitmap is sized once, by the first area painted.
        m_backBuffer = platform::CreateCompatibleBitmap(target, width, height);
        if (m_backBuffer == nullptr) {
            return;
        }
        platform::SelectObject(m_memoryDc, m_backBuffer);
        platform::SelectObject(m_memoryDc, m_pen);
        platform::SelectObject(m_memoryDc, m_brush);
    }
    RECT part = firstPaint ? *area : dirty;
    platform::IntersectClipRect(m_memoryDc, part.left, part.top, part.right, part.bottom);
    // The clip box turns part into the clipped region: for a dirty rect of (10,20)-(50,40) inside
    // the area, 40 by 20 pixels are copied and 800 added to the count.
    platform::GetClipBox(m_memoryDc, &part);
    platform::Rectangle(m_memoryDc, area->left, area->top, area->right, area->bottom);
    m_painter->Paint(m_memoryDc, area);
    platform::BitBlt(target, part.left, part.top, part.right - part.left, part.bottom - part.top, m_memoryDc,
                     part.left, part.top, platform::SRCCOPY);
    // Removing the clip lets the next paint start from the whole bitmap.
    platform::SelectClipRgn(m_memoryDc, nullptr);
    ++g_paints;
    g_pixels += static_cast<std::uint64_t>(part.right - part.left) * static_cast<std::uint64_t>(part.bottom - part.top);
}
