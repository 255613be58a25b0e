/*
 * Tests the platform's drawing and region calls on memory bitmaps only: each test draws into
 * Canvas contexts and reads the results back with GetPixel. The cases pin down exact pixel rules:
 * an exact-match transparent colour key, clipping of blits and of all drawing to the clip
 * rectangle, row-safe copies within one surface, right and bottom edges left out of rectangles and
 * regions, and which handles stay usable once deleted.
 */
#include <gtest/gtest.h>

#include "platform/Drawing.h"
#include "platform/Regions.h"

using namespace platform;

namespace {

// A memory context with its own bitmap, filled with one colour.
struct Canvas {
    // A memory context not tied to any display, with its own bitmap selected and filled with
    // `fill`.
    Canvas(int width, int height, COLORREF fill = RGB(255, 255, 255))
    {
        dc = CreateCompatibleDC(nullptr);
        bitmap = CreateCompatibleBitmap(dc, width, height);
        previous = SelectObject(dc, bitmap);
        RECT all{0, 0, width, height};
        HBRUSH brush = CreateSolidBrush(fill);
        FillRect(dc, &all, brush);
        DeleteObject(brush);
    }
    ~Canvas()
    {
        // The bitmap is swapped out of the context before the context and then the bitmap are
        // deleted, so the bitmap is never deleted while it is still selected.
        SelectObject(dc, previous);
        DeleteDC(dc);
        DeleteObject(bitmap);
    }
    HDC dc;
    HBITMAP bitmap;
    HBITMAP previous;
};

constexpr COLORREF kWhite = RGB(255, 255, 255);
constexpr COLORREF kBlue = RGB(0, 0, 255);
constexpr COLORREF kRed = RGB(255, 0, 0);
constexpr COLORREF kGreen = RGB(0, 128, 0);
// Differs from white by one step in red only, to show that the key must match exactly.
constexpr COLORREF kNearWhite = RGB(254, 255, 255);

} // namespace

TEST(Drawing, TransparentBlitLeavesOutExactlyPureWhite)
{
    Canvas source(3, 1);
    SetPixel(source.dc, 0, 0, kRed);
    SetPixel(source.dc, 1, 0, kWhite);
    SetPixel(source.dc, 2, 0, kNearWhite);
    Canvas target(3, 1, kBlue);

    ASSERT_TRUE(TransparentBlt(target.dc, 0, 0, 3, 1, source.dc, 0, 0, 3, 1, kWhite));

    EXPECT_EQ(GetPixel(target.dc, 0, 0), kRed);
    EXPECT_EQ(GetPixel(target.dc, 1, 0), kBlue); // the key shows what was below
    EXPECT_EQ(GetPixel(target.dc, 2, 0), kNearWhite);
}

TEST(Drawing, BlitsAreClippedToBothSurfaces)
{
    Canvas source(4, 4, kRed);
    Canvas target(4, 4, kBlue);

    // Placed at (2, -2), only target columns 2-3 and rows 0-1 exist, and they take source columns
    // 0-1 and rows 2-3; target (2, 0) comes from source (0, 2). Column 4 is off the bitmap, so it
    // reads CLR_INVALID.
    ASSERT_TRUE(BitBlt(target.dc, 2, -2, 4, 4, source.dc, 0, 0, SRCCOPY));

    EXPECT_EQ(GetPixel(target.dc, 1, 0), kBlue);
    EXPECT_EQ(GetPixel(target.dc, 2, 0), kRed);
    EXPECT_EQ(GetPixel(target.dc, 3, 1), kRed);
    EXPECT_EQ(GetPixel(target.dc, 3, 2), kBlue);
    EXPECT_EQ(GetPixel(target.dc, 4, 0), CLR_INVALID);
}

TEST(Drawing, BlitWithinOneSurfaceCopiesOverlappingRowsIntact)
{
    Canvas canvas(1, 4);
    const COLORREF rows[] = {RGB(10, 0, 0), RGB(20, 0, 0), RGB(30, 0, 0), RGB(40, 0, 0)};
    for (int y = 0; y < 4; ++y) {
        SetPixel(canvas.dc, 0, y, rows[y]);
    }

    // Copying top-down would overwrite row 1 before reading it and leave rows[0] in every row; the
    // checks need each row to arrive intact.
    BitBlt(canvas.dc, 0, 1, 1, 3, canvas.dc, 0, 0, SRCCOPY); // shift down by one row

    EXPECT_EQ(GetPixel(canvas.dc, 0, 1), rows[0]);
    EXPECT_EQ(GetPixel(canvas.dc, 0, 2), rows[1]);
    EXPECT_EQ(GetPixel(canvas.dc, 0, 3), rows[2]);
}

TEST(Drawing, RectangleHasAPenOutlineABrushInsideAndLeavesRightAndBottomEdgesOut)
{
    Canvas canvas(8, 8);
    HPEN pen = CreatePen(PS_SOLID, 1, kRed);
    HBRUSH brush = CreateSolidBrush(kGreen);
    SelectObject(canvas.dc, pen);
    SelectObject(canvas.dc, brush);

    // (1, 1) to (6, 5) covers x 1 to 5 and y 1 to 4: red outline on those edges, green inside at x
    // 2 to 4 and y 2 to 3, and x = 6 and y = 5 untouched.
    Rectangle(canvas.dc, 1, 1, 6, 5);

    EXPECT_EQ(GetPixel(canvas.dc, 1, 1), kRed);
    EXPECT_EQ(GetPixel(canvas.dc, 5, 4), kRed);
    EXPECT_EQ(GetPixel(canvas.dc, 3, 2), kGreen);
    EXPECT_EQ(GetPixel(canvas.dc, 6, 3), kWhite);
    EXPECT_EQ(GetPixel(canvas.dc, 3, 5), kWhite);
    EXPECT_EQ(GetPixel(canvas.dc, 0, 0), kWhite);
    DeleteObject(pen);
    DeleteObject(brush);
}

TEST(Drawing, RoundRectCutsItsCorners)
{
    Canvas canvas(4, 20);
    HPEN pen = CreatePen(PS_SOLID, 1, kRed);
    HBRUSH brush = CreateSolidBrush(kRed);
    SelectObject(canvas.dc, pen);
    SelectObject(canvas.dc, brush);

    // With 5 x 5 corners the outer corner pixels (0, 0) and (3, 19) are cut away, while the edge
    // pixels next to them, such as (1, 0), stay in the shape.
    RoundRect(canvas.dc, 0, 0, 4, 20, 5, 5);

    EXPECT_EQ(GetPixel(canvas.dc, 0, 0), kWhite);
    EXPECT_EQ(GetPixel(canvas.dc, 3, 19), kWhite);
    EXPECT_EQ(GetPixel(canvas.dc, 1, 0), kRed);
    EXPECT_EQ(GetPixel(canvas.dc, 0, 10), kRed);
    EXPECT_EQ(GetPixel(canvas.dc, 3, 10), kRed);
    DeleteObject(pen);
    DeleteObject(brush);
}

TEST(Drawing, DeadHandlesAreRefusedButSelectedObjectsStayUsable)
{
    Canvas canvas(2, 2);
    HBRUSH brush = CreateSolidBrush(kGreen);
    SelectObject(canvas.dc, brush);
    HPEN pen = static_cast<HPEN>(GetStockObject(NULL_PEN));
    SelectObject(canvas.dc, pen);

    // Deleting succeeds once and then fails, and a dead handle can no longer be selected; the
    // brush already in the context still paints the green checked below.
    EXPECT_TRUE(DeleteObject(brush));
    EXPECT_FALSE(DeleteObject(brush));
    EXPECT_EQ(SelectObject(canvas.dc, brush), nullptr);
    Rectangle(canvas.dc, 0, 0, 2, 2); // the deleted brush is still selected

    EXPECT_EQ(GetPixel(canvas.dc, 1, 1), kGreen);
    EXPECT_EQ(GetPixel(nullptr, 0, 0), CLR_INVALID);
    EXPECT_FALSE(BitBlt(canvas.dc, 0, 0, 1, 1, reinterpret_cast<HDC>(0x1234), 0, 0, SRCCOPY));
    // Deleting a stock object reports success, yet the object is still handed out afterwards.
    EXPECT_TRUE(DeleteObject(GetStockObject(WHITE_BRUSH))); // stock objects survive
    EXPECT_NE(GetStockObject(WHITE_BRUSH), nullptr);
}

TEST(Drawing, ANarrowedClipKeepsEveryDrawingInsideUntilItIsReset)
{
    Canvas canvas(10, 10, kWhite);
    // The second call intersects (2, 3)-(6, 8) with (4, 0)-(10, 10), leaving (4, 3)-(6, 8).
    EXPECT_EQ(IntersectClipRect(canvas.dc, 2, 3, 6, 8), SIMPLEREGION);
    EXPECT_EQ(IntersectClipRect(canvas.dc, 4, 0, 10, 10), SIMPLEREGION) << "narrowing again takes the overlap";
    RECT box{};
    EXPECT_EQ(GetClipBox(canvas.dc, &box), SIMPLEREGION);
    EXPECT_EQ(box.left, 4);
    EXPECT_EQ(box.top, 3);
    EXPECT_EQ(box.right, 6);
    EXPECT_EQ(box.bottom, 8);

    HBRUSH red = CreateSolidBrush(kRed);
    const RECT all{0, 0, 10, 10};
    FillRect(canvas.dc, &all, red);
    Canvas source(10, 10, kBlue);
    // The red fill and then the blue blit both reach only the clip, so pixels inside it end up
    // blue.
    BitBlt(canvas.dc, 0, 0, 10, 10, source.dc, 0, 0, SRCCOPY);
    EXPECT_EQ(GetPixel(canvas.dc, 3, 5), CLR_INVALID) << "outside the clip nothing is read either";
    // A rectangle that misses the clip leaves an empty one; SelectClipRgn with nullptr then goes
    // back to the whole bitmap, so the probes can read outside again.
    EXPECT_EQ(IntersectClipRect(canvas.dc, 20, 20, 30, 30), NULLREGION);
    EXPECT_EQ(SelectClipRgn(canvas.dc, nullptr), SIMPLEREGION);
    struct Probe {
        int x;
        int y;
        COLORREF colour;
    };
    // Two clip corners inside read blue; one step outside each side (x 3, x 6, y 2, y 8) reads
    // white.
    for (const Probe& probe : {Probe{4, 3, kBlue}, Probe{5, 7, kBlue}, Probe{3, 5, kWhite}, Probe{6, 5, kWhite},
                               Probe{5, 2, kWhite}, Probe{5, 8, kWhite}}) {
        EXPECT_EQ(GetPixel(canvas.dc, probe.x, probe.y), probe.colour) << probe.x << ", " << probe.y;
    }
    FillRect(canvas.dc, &all, red);
    EXPECT_EQ(GetPixel(canvas.dc, 0, 0), kRed) << "the whole bitmap again";
    DeleteObject(red);
}

TEST(Regions, RoundedWindowRegionHitTestByPixels)
{
    // The main window's shape: 1024 x 576 with 20 x 20 corners.
    HRGN region = CreateRoundRectRgn(0, 0, 1025, 577, 20, 20);
    struct Case {
        int x;
        int y;
        bool inside;
    };
    // On the top row the first pixel inside is x 7 and the last is 1016, which is 1023 - 7; the
    // bottom row mirrors this, and (1023, 575) lies in the cut corner while (1023, 565) is back
    // inside.
    const Case cases[] = {
        {0, 0, false},     {6, 0, false},       {7, 0, true},        {0, 6, false},     {0, 7, true},
        {2, 2, false},     {3, 3, true},        {0, 10, true},       {512, 0, true},    {1023, 288, true},
        {1024, 288, false}, {512, 575, true},   {512, 576, false},   {1016, 0, true},   {1017, 0, false},   {1016, 575, true},
        {1017, 575, false}, {1023, 575, false}, {1023, 565, true},   {-1, 288, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(PtInRegion(region, c.x, c.y) != FALSE, c.inside) << c.x << "," << c.y;
    }
    const RECT box = GetRegionBox(region);
    EXPECT_EQ(box.left, 0);
    EXPECT_EQ(box.top, 0);
    // The region was made with a right of 1025 and a bottom of 577, and its box reports the pixels
    // covered, ending at 1024 and 576.
    EXPECT_EQ(box.right, 1024);
    EXPECT_EQ(box.bottom, 576);
    DeleteObject(region);
}

TEST(Regions, RectangleRegionLeavesRightAndBottomEdgesOut)
{
    HRGN region = CreateRectRgn(2, 3, 5, 6);
    EXPECT_TRUE(PtInRegion(region, 2, 3));
    EXPECT_TRUE(PtInRegion(region, 4, 5));
    EXPECT_FALSE(PtInRegion(region, 5, 5));
    EXPECT_FALSE(PtInRegion(region, 4, 6));
    // Moves the region 10 to the right, so x 2 is now outside and x 12 inside.
    OffsetRgn(region, 10, 0);
    EXPECT_TRUE(PtInRegion(region, 12, 3));
    EXPECT_FALSE(PtInRegion(region, 2, 3));
    DeleteObject(region);
}
