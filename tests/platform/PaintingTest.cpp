/*
 * Tests window painting on the WindowTest fixture with ProbeWindow and fw::Window objects: the
 * order of parent and child WM_PAINT, what UpdateWindow and InvalidateRect paint, that hidden or
 * minimised windows do not paint, background erasing, and transparency outside a window region in
 * a saved picture. Each test creates windows, pumps so the creation paints settle, then changes
 * something and reads back pixels with GetWindowPixel or the painted areas a ProbeWindow records.
 */
#include <png.h>

#include "TempFolder.h"
#include "WindowFixture.h"
#include "platform/Regions.h"

using namespace platform;

namespace {

// Two distinct colours, so a pixel read tells which window painted a point.
constexpr COLORREF kParentColour = RGB(200, 0, 0);
constexpr COLORREF kChildColour = RGB(0, 0, 200);

} // namespace

TEST_F(WindowTest, ChildrenPaintAfterAndOverTheirParent)
{
    std::vector<char> order;
    ProbeWindow parent(kParentColour);
    ProbeWindow child(kChildColour);
    parent.onMessage = [&](UINT message, WPARAM, LPARAM) {
        if (message == WM_PAINT) {
            order.push_back('p');
        }
    };
    child.onMessage = [&](UINT message, WPARAM, LPARAM) {
        if (message == WM_PAINT) {
            order.push_back('c');
        }
    };
    parent.CreateTopLevel(RECT{0, 0, 100, 100});
    child.CreateChild(&parent, RECT{10, 10, 30, 30});
    // Creation paints are pumped and then forgotten, so only the paint from Invalidate is
    // recorded.
    PumpPendingMessages();
    order.clear();

    parent.Invalidate();
    PumpPendingMessages();

    EXPECT_EQ(order, (std::vector<char>{'p', 'c'}));
    EXPECT_EQ(GetWindowPixel(parent.GetSafeHwnd(), 5, 5), kParentColour);
    // Parent point (15,15) lies inside the child at (10,10)-(30,30), so it shows the child's
    // colour; child point (0,0) is that area's corner.
    EXPECT_EQ(GetWindowPixel(parent.GetSafeHwnd(), 15, 15), kChildColour);
    EXPECT_EQ(GetWindowPixel(child.GetSafeHwnd(), 0, 0), kChildColour);
}

TEST_F(WindowTest, AChildPaintedAtOnceIsPaintedAgainAfterItsParentsLaterPaint)
{
    ProbeWindow parent(kParentColour);
    ProbeWindow child(kChildColour);
    parent.CreateTopLevel(RECT{0, 0, 100, 100});
    child.CreateChild(&parent, RECT{10, 10, 30, 30});
    PumpPendingMessages();

    parent.Invalidate();
    child.UpdateWindow(); // painted before the parent's pending paint
    PumpPendingMessages();

    // The parent's later paint covers the child's area, so the child must be painted again after
    // it for (15,15) to keep the child's colour.
    EXPECT_EQ(GetWindowPixel(parent.GetSafeHwnd(), 15, 15), kChildColour);
    EXPECT_EQ(GetWindowPixel(parent.GetSafeHwnd(), 5, 5), kParentColour);
}

TEST_F(WindowTest, HidingAChildRepaintsWhatItCovered)
{
    ProbeWindow parent(kParentColour);
    ProbeWindow child(kChildColour);
    parent.CreateTopLevel(RECT{0, 0, 100, 100});
    child.CreateChild(&parent, RECT{10, 10, 30, 30});
    PumpPendingMessages();
    // Forgets the areas from creation so only the repaint caused by hiding remains.
    parent.paintedAreas.clear();

    child.ShowWindow(SW_HIDE);
    PumpPendingMessages();

    // One repaint, starting at the child's left edge 10 and ending at its bottom 30: the area the
    // child had covered.
    ASSERT_EQ(parent.paintedAreas.size(), 1u);
    EXPECT_EQ(parent.paintedAreas[0].left, 10);
    EXPECT_EQ(parent.paintedAreas[0].bottom, 30);
    EXPECT_EQ(GetWindowPixel(parent.GetSafeHwnd(), 15, 15), kParentColour);
    // A hidden window's pixels read as CLR_INVALID.
    EXPECT_EQ(GetWindowPixel(child.GetSafeHwnd(), 0, 0), CLR_INVALID);
}

TEST_F(WindowTest, UpdateWindowPaintsAtOnceAndOnlyWhatIsInvalid)
{
    ProbeWindow window(kChildColour);
    window.CreateTopLevel(RECT{0, 0, 40, 40});
    // The first UpdateWindow paints the creation's invalid area at once, without pumping.
    window.UpdateWindow();
    ASSERT_EQ(window.Count(WM_PAINT), 1);
    window.UpdateWindow();
    EXPECT_EQ(window.Count(WM_PAINT), 1) << "nothing was invalid";

    RECT part{5, 5, 10, 10};
    // Only 5 to 10 is invalid, so that is the area the next paint reports; FALSE asks for no
    // erase.
    window.InvalidateRect(&part, FALSE);
    window.UpdateWindow();
    ASSERT_EQ(window.Count(WM_PAINT), 2);
    EXPECT_EQ(window.paintedAreas.back().left, 5);
    EXPECT_EQ(window.paintedAreas.back().right, 10);
    // UpdateWindow left nothing queued: the pump dispatches zero messages.
    EXPECT_EQ(PumpPendingMessages(), 0);
}

TEST_F(WindowTest, AHandlerThatNeverValidatesIsNotPaintedForever)
{
    struct Lazy : ProbeWindow {
        void OnPaint() override {} // no BeginPaint
    } window;
    window.CreateTopLevel(RECT{0, 0, 10, 10});
    // The loop must not keep repainting a window that never validates: fewer than five messages
    // per pump and two WM_PAINT in all, one per invalidation.
    EXPECT_LT(PumpPendingMessages(), 5);
    window.Invalidate();
    EXPECT_LT(PumpPendingMessages(), 5);
    EXPECT_EQ(window.Count(WM_PAINT), 2);
}

TEST_F(WindowTest, EraseFillsTheClassBackgroundUnlessTheWindowSuppressesIt)
{
    struct Erasing : fw::Window {
        // Calls through to the base handler, which fills with the class brush given at
        // registration.
        BOOL OnEraseBkgnd(HDC dc) override { return fw::Window::OnEraseBkgnd(dc); }
    } erasing;
    HBRUSH brush = CreateSolidBrush(RGB(1, 2, 3));
    ASSERT_TRUE(erasing.Create(fw::AfxRegisterWndClass(0, brush), u"", WS_POPUP | WS_VISIBLE,
                               RECT{0, 0, 20, 20}, nullptr));
    DeleteObject(brush); // the window keeps its own
    PumpPendingMessages();
    // (3,3) shows the class brush colour after the caller deleted its own brush.
    EXPECT_EQ(GetWindowPixel(erasing.GetSafeHwnd(), 3, 3), RGB(1, 2, 3));

    struct Suppressing : ProbeWindow {
        void OnPaint() override { ProbeWindow::OnPaint(); }
    } suppressing;
    suppressing.CreateTopLevel(RECT{0, 0, 20, 20});
    // No WM_ERASEBKGND arrives during creation; one arrives once pending messages are pumped.
    EXPECT_EQ(suppressing.Count(WM_ERASEBKGND), 0);
    PumpPendingMessages();
    EXPECT_EQ(suppressing.Count(WM_ERASEBKGND), 1);
}

TEST_F(WindowTest, NothingPaintsWhileHiddenOrMinimised)
{
    ProbeWindow window(kChildColour);
    // Created with style 0: until SW_SHOW, Invalidate leads to no dispatched messages.
    window.CreateTopLevel(RECT{0, 0, 20, 20}, 0);
    window.Invalidate();
    EXPECT_EQ(PumpPendingMessages(), 0);
    window.ShowWindow(SW_SHOW);
    PumpPendingMessages();
    EXPECT_EQ(window.Count(WM_PAINT), 1);

    window.ShowWindow(SW_MINIMIZE);
    EXPECT_TRUE(IsIconic(window.GetSafeHwnd()));
    // Minimising reports SIZE_MINIMIZED through WM_SIZE, and painting stays off until SW_RESTORE.
    EXPECT_EQ(window.Last(WM_SIZE)->wParam, SIZE_MINIMIZED);
    window.Invalidate();
    EXPECT_EQ(PumpPendingMessages(), 0);
    window.ShowWindow(SW_RESTORE);
    PumpPendingMessages();
    EXPECT_FALSE(IsIconic(window.GetSafeHwnd()));
    // Two paints in all, one after showing and one after restoring; none while hidden or
    // minimised.
    EXPECT_EQ(window.Count(WM_PAINT), 2);
}

TEST_F(WindowTest, AShapedWindowsPictureIsTransparentOutsideItsShape)
{
    testsupport::TempFolder folder;
    ProbeWindow window(kParentColour);
    window.CreateTopLevel(RECT{0, 0, 100, 60});
    // A region from (0,0) to (101,61) with 20 by 20 rounded corners: pixel (0,0) lies outside the
    // shape, the centre (50,30) inside.
    window.SetWindowRgn(CreateRoundRectRgn(0, 0, 101, 61, 20, 20), TRUE);
    PumpPendingMessages();
    const std::string path = folder.File("shaped.png");
    ASSERT_TRUE(SaveWindowImage(window.GetSafeHwnd(), path));

    // The libpng simplified API: zero the struct, set the version, read the header, ask for RGBA,
    // then read into a buffer of PNG_IMAGE_SIZE bytes.
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    ASSERT_TRUE(png_image_begin_read_from_file(&image, path.c_str()));
    image.format = PNG_FORMAT_RGBA;
    std::vector<std::uint8_t> pixels(PNG_IMAGE_SIZE(image));
    ASSERT_TRUE(png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr));
    ASSERT_EQ(image.width, 100u);
    // Rows are 100 pixels of 4 bytes with alpha at byte 3, so (50,30) has alpha at byte (30 * 100
    // + 50) * 4 + 3.
    auto alphaAt = [&](int x, int y) { return pixels[(static_cast<std::size_t>(y) * 100 + x) * 4 + 3]; };
    EXPECT_EQ(alphaAt(0, 0), 0);
    EXPECT_EQ(alphaAt(50, 30), 255);
    // Byte 0 of that pixel is red, which is 200 for kParentColour.
    EXPECT_EQ(pixels[(30 * 100 + 50) * 4], 200) << "red of the painted colour";
}
