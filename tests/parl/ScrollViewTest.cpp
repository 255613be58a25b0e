/*
 * Tests the scroll arithmetic directly, then a CMyScrollView built to fill a 300 x 359 owner
 * window. The geometry tests trace thumb, drag and wheel numbers. The fixture tests check the
 * layout of bar and pane, painting through the double buffer, hit testing on the thumb, clamping
 * during a drag, which window takes wheel focus, mouse coordinates, and clamping on SetRange. The
 * observer's bar pointer is set only after creation, so Draw can shift its marker by the scroll
 * position.
 */
#include "WidgetFixture.h"
#include "widgets/DoubleCushion.h"
#include "widgets/MyScrollView.h"
#include "widgets/ScrollGeometry.h"

using namespace platform;

TEST(ScrollGeometry, ThumbFollowsPositionAndRange)
{
    struct Case {
        int height;
        int position;
        int range;
        ThumbGeometry thumb;
    };
    // Traces, with track and window both 359. Range 10 gives 35.9 pixels per unit, so the height
    // is truncated to 35, and position 9 gives 323.1, truncated to 323. Range 1000 gives 0.359 per
    // unit, so the height is raised to the minimum 20. Position 500 gives 179.5, shown as 179.
    // Position 999 stops at 339, which is 359 - 20.
    const Case cases[] = {
        {359, 0, 0, {0, 0}},       // content fits: no thumb
        {359, 0, 1000, {0, 20}},   // 0.359 pixels per unit: the thumb's minimum height
        {359, 999, 1000, {339, 20}}, // never past the bottom
        {359, 500, 1000, {179, 20}},
        {359, 0, 10, {0, 35}},     // 35.9 pixels per unit, truncated
        {359, 9, 10, {323, 35}},
        {100, 3, 4, {75, 25}},
    };
    for (const Case& c : cases) {
        const ThumbGeometry thumb = ComputeThumb(c.height, c.height, c.position, c.range);
        EXPECT_EQ(thumb.top, c.thumb.top) << c.position << "/" << c.range;
        EXPECT_EQ(thumb.height, c.thumb.height) << c.position << "/" << c.range;
    }
}

TEST(ScrollGeometry, DragAndWheelPositionsStayInRange)
{
    struct DragCase {
        int offset;
        int range;
        int position;
    };
    // The drag offset scales to the range and is truncated: 179 * 1000 / 359 = 498.6, giving 498.
    // Offsets at or past 359 clamp to range - 1 = 999, and negative offsets clamp to 0.
    const DragCase drags[] = {
        {0, 1000, 0},   {-50, 1000, 0},  {179, 1000, 498}, {400, 1000, 999}, {359, 1000, 999},
        {10, 1, 0},     {50, 0, 0},      {-1, 0, 0}, // a range that dropped to 0 during a drag gives 0, not -1
    };
    for (const DragCase& c : drags) {
        EXPECT_EQ(PositionForThumbOffset(c.offset, 359, c.range), c.position) << c.offset << "/" << c.range;
    }
    struct WheelCase {
        int position;
        int delta;
        int range;
        int result;
    };
    // One notch of 120 moves 12 pixels, opposite to the delta's sign, clamped to 0 and range - 1.
    // A delta of 7 moves nothing.
    const WheelCase wheels[] = {
        {50, 120, 1000, 38},  // a notch forward scrolls 12 pixels up
        {50, -120, 1000, 62}, // and back 12 down
        {5, 120, 1000, 0},    {995, -120, 1000, 999}, {0, -120, 0, 0}, {0, -240, 1, 0}, {50, 7, 1000, 50},
    };
    for (const WheelCase& c : wheels) {
        EXPECT_EQ(PositionAfterWheel(c.position, c.delta, c.range), c.result) << c.position << " " << c.delta;
    }
}

namespace {

// An observer that records the pane's calls and paints its area in one
// colour with a mark at the content's top.
class RecordingObserver : public MScrollViewObserver {
public:
    std::vector<std::string> calls;
    CMyScroll* bar = nullptr;

    // Fills the area light grey except its rightmost 10 columns. It then sets one marker pixel 100
    // rows below the content top, raised by the bar position, so tests can see scrolling.
    void Draw(HDC dc, const RECT* area) override
    {
        calls.push_back("Draw");
        HBRUSH brush = CreateSolidBrush(RGB(250, 250, 250));
        RECT fill{area->left, area->top, area->right - 10, area->bottom}; // the rest stays the buffer's black
        FillRect(dc, &fill, brush);
        DeleteObject(brush);
        const int top = area->top - (bar == nullptr ? 0 : bar->GetPosition());
        SetPixel(dc, 5, top + 100, RGB(1, 2, 3));
    }
    void OnMouseMove(int x, int y) override { calls.push_back("Move " + std::to_string(x) + "," + std::to_string(y)); }
    void OnLButtonDown(int x, int y) override { calls.push_back("Down " + std::to_string(x) + "," + std::to_string(y)); }
    void OnLButtonUp(int x, int y) override { calls.push_back("Up " + std::to_string(x) + "," + std::to_string(y)); }
};

// A scroll view filling a 300 x 359 window at (0, 0) of its owner.
class ScrollViewTest : public WidgetTest {
protected:
    void SetUp() override
    {
        WidgetTest::SetUp();
        ASSERT_TRUE(owner.CreateAt(RECT{0, 0, 300, 359}));
        RECT area{0, 0, 300, 359};
        // Success is a nonzero result, and only then does the bar exist for GetBar.
        ASSERT_NE(view.CreateWithScrollBar(&area, &observer, &owner), 0);
        observer.bar = view.GetBar();
        PumpPendingMessages();
    }
    CMyScroll& Bar() { return *view.GetBar(); }
    HWND Owner() { return owner.GetSafeHwnd(); }

    OwnerWindow owner;
    RecordingObserver observer;
    CMyScrollView view;
};

} // namespace

TEST_F(ScrollViewTest, TheBarLiesOnTheRightEdgeAndThePaneFillsTheRest)
{
    RECT bar;
    RECT pane;
    GetWindowRect(view.GetBar()->GetSafeHwnd(), &bar);
    GetWindowRect(view.GetPane()->GetSafeHwnd(), &pane);
    // The bar is 4 pixels wide, on columns 296 to 299. The pane takes the other 296 columns and
    // the full height.
    EXPECT_EQ(bar.left, 296);
    EXPECT_EQ(bar.right, 300);
    EXPECT_EQ(pane.right, 296);
    EXPECT_EQ(pane.bottom, 359);
}

TEST_F(ScrollViewTest, PaintingGoesThroughTheDoubleBufferAndShowsTheThumb)
{
    // By the ComputeThumb table, range 1000 and position 999 put the thumb on rows 339 to 358.
    Bar().SetRange(1000);
    Bar().SetPosition(999);
    view.RefreshPanes();
    EXPECT_EQ(GetWindowPixel(Owner(), 10, 10), RGB(250, 250, 250));
    // Column 290 lies in the 10 columns the observer leaves unfilled.
    EXPECT_EQ(GetWindowPixel(Owner(), 290, 10), RGB(0, 0, 0)) << "the buffer is cleared to black before the painter";
    EXPECT_EQ(GetWindowPixel(Owner(), 298, 349), CMyScroll::kThumbColour) << "thumb rows 339..358";
    EXPECT_NE(GetWindowPixel(Owner(), 298, 330), CMyScroll::kThumbColour);
    EXPECT_TRUE(ShownMessageBoxes().empty()) << "the missing bar background is left out silently";
}

TEST_F(ScrollViewTest, APressOnTheThumbsEdgeRowsStartsNoDragButOnePixelInsideDoes)
{
    Bar().SetRange(10); // thumb rows 0..34 at position 0
    Bar().SetPosition(5); // thumb top 179, height 35
    // With its top at 179 and height 35, row 179 is the thumb's top row and row 214 is top +
    // height. Neither starts a drag, while row 180 does.
    for (int y : {179, 214}) {
        SimulateClick(Owner(), 298, y);
        PumpPendingMessages();
        EXPECT_FALSE(Bar().IsDragging()) << y;
    }
    SimulateMouseButton(Owner(), WM_LBUTTONDOWN, 298, 180);
    PumpPendingMessages();
    EXPECT_TRUE(Bar().IsDragging());
}

TEST_F(ScrollViewTest, DraggingBeyondEitherEndClampsAndARangeThatVanishesMidDragGivesZero)
{
    Bar().SetRange(1000);
    // With the thumb at top 0, a press on row 5 is 5 rows into the thumb. Moves to 600 and -40
    // must then clamp to 999 and 0.
    SimulateMouseButton(Owner(), WM_LBUTTONDOWN, 298, 5); // drag offset 5
    SimulateMouseMove(Owner(), 298, 600);
    PumpPendingMessages();
    EXPECT_EQ(Bar().GetPosition(), 999);
    SimulateMouseMove(Owner(), 298, -40);
    PumpPendingMessages();
    EXPECT_EQ(Bar().GetPosition(), 0);

    Bar().SetRange(0); // the list shrank while the thumb is held
    SimulateMouseMove(Owner(), 298, 200);
    PumpPendingMessages();
    EXPECT_EQ(Bar().GetPosition(), 0);
    SimulateMouseButton(Owner(), WM_LBUTTONUP, 298, 200);
    PumpPendingMessages();
    EXPECT_FALSE(Bar().IsDragging());
    // Releasing the button ends the drag and gives up the mouse capture.
    EXPECT_EQ(GetCapture(), nullptr);
}

TEST_F(ScrollViewTest, ThePaneTakesTheFocusSoTheWheelScrollsTheBar)
{
    Bar().SetRange(1000);
    SimulateMouseMove(Owner(), 50, 60);
    SimulateMouseWheel(Owner(), -120);
    SimulateMouseWheel(Owner(), -120);
    // Two back notches give +24 and one forward notch gives -12, so the position ends at 12.
    SimulateMouseWheel(Owner(), 120);
    PumpPendingMessages();
    EXPECT_EQ(GetFocus(), view.GetPane()->GetSafeHwnd());
    EXPECT_EQ(Bar().GetPosition(), 12);
}

TEST_F(ScrollViewTest, ThePaneReportsTheMouseInItsOwnCoordinates)
{
    SimulateMouseMove(Owner(), 50, 60);
    SimulateClick(Owner(), 51, 61);
    PumpPendingMessages();
    std::vector<std::string> mouse;
    // Draw calls are dropped because painting may come between the mouse calls.
    for (const std::string& call : observer.calls) {
        if (call != "Draw") {
            mouse.push_back(call);
        }
    }
    // The pane starts at the owner's origin, so the observer sees the same coordinates that were
    // sent to the owner.
    EXPECT_EQ(mouse, (std::vector<std::string>{"Move 50,60", "Down 51,61", "Up 51,61"}));
}

TEST_F(ScrollViewTest, SetRangeClampsThePositionItHolds)
{
    Bar().SetRange(1000);
    Bar().SetPosition(150);
    // Lowering the range clamps the position to range - 1: 150 becomes 99, and range 1 gives 0.
    Bar().SetRange(100);
    EXPECT_EQ(Bar().GetPosition(), 99);
    Bar().SetRange(1);
    EXPECT_EQ(Bar().GetPosition(), 0);
    // A negative range is stored as 0.
    Bar().SetRange(-30);
    EXPECT_EQ(Bar().GetRange(), 0);
    EXPECT_EQ(Bar().GetPosition(), 0);
}

TEST_F(ScrollViewTest, ScrollingMovesTheContentUpByThePosition)
{
    Bar().SetRange(1000);
    view.RefreshPanes();
    EXPECT_EQ(GetWindowPixel(Owner(), 5, 100), RGB(1, 2, 3));
    Bar().SetPosition(40);
    view.RefreshPanes();
    // Position 40 draws the marker 40 rows higher, at 60, and row 100 then shows the fill.
    EXPECT_EQ(GetWindowPixel(Owner(), 5, 60), RGB(1, 2, 3));
    EXPECT_EQ(GetWindowPixel(Owner(), 5, 100), RGB(250, 250, 250));
}
