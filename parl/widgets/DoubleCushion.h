#pragma once

#include <cstdint>

#include "platform/GraphicsTypes.h"

// A view that paints through a double buffer.
class MDoubleCushionPaint {
public:
    virtual ~MDoubleCushionPaint() = default;
    // Draws the whole picture of the view into `dc`; `area` is the view's
    // client rectangle.
    virtual void Paint(HDC dc, const RECT* area) = 0;
};

// Flicker-free painting: the painter draws into an off-screen bitmap, which
// is then copied to the target in one blit. The bitmap is made on the first
// paint with the size of that area and kept (the program's views never
// change size). GUI thread.
class CDoubleCushion {
public:
    explicit CDoubleCushion(MDoubleCushionPaint* painter);
    virtual ~CDoubleCushion();
    CDoubleCushion(const CDoubleCushion&) = delete;
    CDoubleCushion& operator=(const CDoubleCushion&) = delete;

    // Clears the buffer to black, lets the painter draw, copies the buffer to
    // (0, 0) of the target. A buffer that cannot be made skips this paint.
    void Paint(const RECT* area, HDC target);
    // The same for the part `dirty` of `area` only: the buffer keeps the rest
    // of the last paint, the painter's context is clipped to `dirty` (it may
    // ask GetClipBox to spare itself work) and only that part is copied. The
    // buffer's first paint is whole.
    void PaintPart(const RECT* area, const RECT& dirty, HDC target);

    // Paints made by every double buffer of the process and the pixels they
    // copied, for benchmarks.
    static std::uint64_t PaintsSoFar();
    static std::uint64_t PixelsSoFar();

private:
    MDoubleCushionPaint* m_painter;
    HDC m_memoryDc = nullptr;
    HBITMAP m_backBuffer = nullptr;
    HPEN m_pen = nullptr;
    HBRUSH m_brush = nullptr;
};
