/*
 * Tests how simulated mouse and keyboard input is routed through a window tree of three nested
 * probe windows: to the deepest enabled window under the pointer, in that window's client
 * coordinates, respecting window regions, capture, disabled windows and keyboard focus. Each test
 * queues input with the Simulate calls and delivers it with PumpPendingMessages, then counts what
 * each ProbeWindow received. Two tests drive a caption drag started by a posted WM_NCLBUTTONDOWN.
 */
#include "WindowFixture.h"
#include "platform/Regions.h"

using namespace platform;

namespace {

// A top-level window at (100, 100) with a child at (10, 10) and a
// grandchild at (5, 5) inside it.
class InputTest : public WindowTest {
protected:
    void SetUp() override
    {
        WindowTest::SetUp();
        top.CreateTopLevel(RECT{100, 100, 300, 250});
        child.CreateChild(&top, RECT{10, 10, 110, 110});
        grandchild.CreateChild(&child, RECT{5, 5, 25, 25});
        // Creating the windows queues messages, so they are delivered now; later counts then hold
        // only what each test sends.
        PumpPendingMessages();
    }
    ProbeWindow top;
    ProbeWindow child;
    ProbeWindow grandchild;
};

} // namespace

TEST_F(InputTest, APressGoesToTheDeepestWindowInItsOwnCoordinates)
{
    // Point (20, 22) in the top window is (10, 12) in the child at (10, 10), and (5, 7) in the
    // grandchild at (5, 5).
    SimulateMouseButton(top.GetSafeHwnd(), WM_LBUTTONDOWN, 20, 22);
    PumpPendingMessages();
    ASSERT_EQ(grandchild.Count(WM_LBUTTONDOWN), 1);
    EXPECT_EQ(grandchild.Last(WM_LBUTTONDOWN)->lParam, MakePointParam(5, 7));
    EXPECT_EQ(child.Count(WM_LBUTTONDOWN), 0);
    POINT cursor;
    GetCursorPos(&cursor);
    // The cursor is put at the screen point: the top window's (100, 100) plus (20, 22) gives (120,
    // 122).
    EXPECT_EQ(cursor.x, 120);
    EXPECT_EQ(cursor.y, 122);
}

TEST_F(InputTest, APointOutsideAChildsShapeGoesToItsParent)
{
    // Round corners of radius 40 clip the child's corners.
    child.SetWindowRgn(CreateRoundRectRgn(0, 0, 101, 101, 40, 40), FALSE);
    // (11, 11) in the top window is (1, 1) in the child, outside its rounded corner, so the top
    // window gets it; (60, 60) is (50, 50) in the child, past the grandchild, so the child gets
    // it.
    SimulateMouseButton(top.GetSafeHwnd(), WM_LBUTTONDOWN, 11, 11); // the child's cut corner
    SimulateMouseButton(top.GetSafeHwnd(), WM_LBUTTONDOWN, 60, 60);
    PumpPendingMessages();
    EXPECT_EQ(top.Count(WM_LBUTTONDOWN), 1);
    EXPECT_EQ(child.Count(WM_LBUTTONDOWN), 1);
}

TEST_F(InputTest, CaptureKeepsThePointerOnOneWindowEvenOutsideIt)
{
    grandchild.SetCapture();
    SimulateMouseMove(top.GetSafeHwnd(), 150, 120);
    PumpPendingMessages();
    ASSERT_EQ(grandchild.Count(WM_MOUSEMOVE), 1);
    // The move is outside the grandchild yet reaches it: (150, 120) minus the grandchild's offset
    // (15, 15) in the top window gives (135, 105).
    EXPECT_EQ(grandchild.Last(WM_MOUSEMOVE)->lParam, MakePointParam(135, 105));
    ReleaseCapture();
    EXPECT_EQ(grandchild.Count(WM_CAPTURECHANGED), 1);
    SimulateMouseMove(top.GetSafeHwnd(), 150, 120);
    PumpPendingMessages();
    EXPECT_EQ(top.Count(WM_MOUSEMOVE), 1);
}

// All three inputs are queued before any is delivered. The handler takes capture only when the
// press arrives, and the move and release that follow must then go to the grandchild, although
// they lie outside it.
TEST_F(InputTest, CaptureIsTakenWhenTheInputIsRoutedNotWhenItIsQueued)
{
    grandchild.onMessage = [&](UINT message, WPARAM, LPARAM) {
        if (message == WM_LBUTTONDOWN) {
            grandchild.SetCapture();
        }
    };
    SimulateMouseButton(grandchild.GetSafeHwnd(), WM_LBUTTONDOWN, 5, 5);
    SimulateMouseMove(top.GetSafeHwnd(), 190, 140);
    SimulateMouseButton(top.GetSafeHwnd(), WM_LBUTTONUP, 190, 140);
    PumpPendingMessages();
    EXPECT_EQ(grandchild.Messages({WM_LBUTTONDOWN, WM_MOUSEMOVE, WM_LBUTTONUP}),
              (std::vector<UINT>{WM_LBUTTONDOWN, WM_MOUSEMOVE, WM_LBUTTONUP}));
    EXPECT_EQ(top.Count(WM_LBUTTONUP), 0);
}

TEST_F(InputTest, ADisabledWindowAndEverythingInsideItGetNoInput)
{
    child.EnableWindow(FALSE);
    // (20, 20) falls in the grandchild and (60, 60) in the child; disabling the child silences
    // both, and the top window does not take them either.
    SimulateClick(top.GetSafeHwnd(), 20, 20);
    SimulateClick(top.GetSafeHwnd(), 60, 60);
    PumpPendingMessages();
    EXPECT_EQ(grandchild.Count(WM_LBUTTONDOWN), 0);
    EXPECT_EQ(child.Count(WM_LBUTTONDOWN), 0);
    EXPECT_EQ(top.Count(WM_LBUTTONDOWN), 0) << "a click on a disabled child is not the parent's";

    child.EnableWindow(TRUE);
    // A disabled top window blocks input to everything inside it, though the child is enabled
    // again.
    top.EnableWindow(FALSE);
    SimulateClick(top.GetSafeHwnd(), 20, 20);
    PumpPendingMessages();
    EXPECT_EQ(grandchild.Count(WM_LBUTTONDOWN), 0);
}

TEST_F(InputTest, TheWheelAndKeysGoToTheFocusWindow)
{
    child.SetFocus();
    EXPECT_EQ(child.Count(WM_SETFOCUS), 1);
    // Wheel and key are sent at the top window but must reach the focus window, the child.
    SimulateMouseWheel(top.GetSafeHwnd(), -120);
    SimulateKey(top.GetSafeHwnd(), VK_RETURN);
    PumpPendingMessages();
    ASSERT_EQ(child.Count(WM_MOUSEWHEEL), 1);
    EXPECT_EQ(WheelDeltaOf(child.Last(WM_MOUSEWHEEL)->wParam), -120);
    EXPECT_EQ(child.Count(WM_KEYDOWN), 1);

    grandchild.SetFocus();
    EXPECT_EQ(child.Count(WM_KILLFOCUS), 1);
    // Hiding the focused grandchild's parent leaves no window with focus.
    child.ShowWindow(SW_HIDE);
    EXPECT_EQ(GetFocus(), nullptr) << "a hidden window keeps no focus";
}

TEST_F(InputTest, ACaptionPressMovesTheWindowUntilTheButtonIsReleased)
{
    child.onMessage = [&](UINT message, WPARAM, LPARAM lParam) {
        if (message == WM_LBUTTONDOWN) {
            // The child answers a press by posting a caption press to the top window, starting a
            // drag as a title bar would.
            top.PostMessage(WM_NCLBUTTONDOWN, HTCAPTION, lParam);
        }
    };
    SimulateMouseButton(top.GetSafeHwnd(), WM_LBUTTONDOWN, 50, 50);
    // The drag moves the window by the pointer's offset since the press: (100, 100) becomes (130,
    // 120).
    SimulateMouseMove(top.GetSafeHwnd(), 80, 70); // +30, +20
    PumpPendingMessages();
    RECT rect;
    top.GetWindowRect(&rect);
    EXPECT_EQ(rect.left, 130);
    EXPECT_EQ(rect.top, 120);

    SimulateMouseButton(top.GetSafeHwnd(), WM_LBUTTONUP, 50, 50); // the pointer stayed on the window
    SimulateMouseMove(top.GetSafeHwnd(), 0, 0);
    PumpPendingMessages();
    top.GetWindowRect(&rect);
    EXPECT_EQ(rect.left, 130) << "released: the window stays";
    // Moves during the drag went to the drag, so the move after the release is the top window's
    // first.
    EXPECT_EQ(top.Count(WM_MOUSEMOVE), 1) << "moves reach windows again";
}

TEST_F(InputTest, ACaptionPressThatArrivesAfterTheReleaseMovesNothing)
{
    // The click's release comes before the caption press is posted, so no button is down when the
    // press arrives and nothing may be dragged.
    SimulateClick(top.GetSafeHwnd(), 150, 120);
    PumpPendingMessages();
    top.PostMessage(WM_NCLBUTTONDOWN, HTCAPTION, 0);
    SimulateMouseMove(top.GetSafeHwnd(), 10, 10);
    PumpPendingMessages();
    RECT rect;
    top.GetWindowRect(&rect);
    EXPECT_EQ(rect.left, 100);
}
