/*
 * Tests a skinned push button by driving simulated mouse input at an owner window and reading
 * pixels back. The fixture writes one solid-colour bitmap per button state, so a single pixel
 * shows which picture was drawn. After each simulated input the test pumps messages so the
 * button's handlers run before anything is checked. The picture rules of ButtonStateMachine are
 * checked on their own through a table. The other tests cover click posting, drag-off, the hover
 * poll, tooltips, check buttons, missing skin files and the rectangle helpers.
 */
#include "WidgetFixture.h"
#include "widgets/ButtonStateMachine.h"
#include "widgets/CheckButton.h"
#include "widgets/CommandButton.h"
#include "widgets/DrawingHelpers.h"

using namespace platform;

namespace {

// Every colour differs from the others, so the colour at one pixel is enough to tell which of the
// five pictures is showing.
constexpr COLORREF kUp = RGB(200, 0, 0);
constexpr COLORREF kOver = RGB(0, 200, 0);
constexpr COLORREF kDown = RGB(0, 0, 200);
constexpr COLORREF kDisabled = RGB(100, 100, 100);
constexpr COLORREF kCheckedUp = RGB(200, 200, 0);
// Command id the button posts to its owner; tests count the commands recorded with this id.
constexpr UINT kCommand = 5127;

// A push button at (20, 20) of a 200 x 100 owner, 30 x 20, with one colour
// per picture.
class ButtonTest : public WidgetTest {
protected:
    // The pictures are written before CreateButton, which is given their paths, and the owner is
    // created first because it is passed in as the parent.
    void SetUp() override
    {
        WidgetTest::SetUp();
        WriteSkinPicture("TestBtnUp.bmp", kUp, 30, 20);
        WriteSkinPicture("TestBtnOver.bmp", kOver, 30, 20);
        WriteSkinPicture("TestBtnDown.bmp", kDown, 30, 20);
        WriteSkinPicture("TestBtnDisable.bmp", kDisabled, 30, 20);
        WriteSkinPicture("TestBtnCheckUp.bmp", kCheckedUp, 30, 20);
        // Owner rectangle 200 x 100; all simulated mouse points below are in the owner's client
        // coordinates.
        ASSERT_TRUE(owner.CreateAt(RECT{100, 100, 300, 200}));
        ASSERT_TRUE(button.CreateButton(SkinFile("TestBtnUp.bmp").c_str(), SkinFile("TestBtnOver.bmp").c_str(),
                                        SkinFile("TestBtnDown.bmp").c_str(), SkinFile("TestBtnDisable.bmp").c_str(),
                                        kCommand, u"重点句子", &owner));
        // Puts the button at owner (20, 20) at the 30 x 20 size of its up picture, so it covers
        // owner x 20..49 and y 20..39: (25, 25) is inside it and (150, 80) is outside.
        button.SizeToBitmap(20, 20);
        // Lets creation and paint messages run before any test reads a pixel.
        PumpPendingMessages();
    }

    // Owner point (25, 25) is button point (5, 5), well inside the picture.
    COLORREF Shown() { return GetWindowPixel(owner.GetSafeHwnd(), 25, 25); }
    void MoveTo(int x, int y) { SimulateMouseMove(owner.GetSafeHwnd(), x, y); }
    void Press(int x, int y) { SimulateMouseButton(owner.GetSafeHwnd(), WM_LBUTTONDOWN, x, y); }
    void Release(int x, int y) { SimulateMouseButton(owner.GetSafeHwnd(), WM_LBUTTONUP, x, y); }

    OwnerWindow owner;
    CCommandButton button;
};

} // namespace

// Down shows only when the button is both pressed and hovered; pressed without hover falls back to
// Up, and disabled overrides every other flag.
TEST(ButtonStateMachine, PressedShowsDownOnlyTogetherWithHover)
{
    struct Case {
        bool enabled;
        bool hover;
        bool pressed;
        ButtonPicture picture;
    };
    const Case cases[] = {
        {true, false, false, ButtonPicture::Up},      {true, true, false, ButtonPicture::Over},
        {true, true, true, ButtonPicture::Down},      {true, false, true, ButtonPicture::Up},
        {false, true, true, ButtonPicture::Disabled}, {false, false, false, ButtonPicture::Disabled},
    };
    // A fresh machine per row, so no row inherits hover or press state from the one before it.
    for (const Case& c : cases) {
        ButtonStateMachine state;
        if (c.pressed) {
            state.ButtonPressed();
        }
        if (c.hover) {
            state.MouseMoved();
        }
        // Enabled is passed to Picture rather than stored, and the streamed flags name the failing
        // row.
        EXPECT_EQ(state.Picture(c.enabled), c.picture) << c.enabled << c.hover << c.pressed;
    }
}

TEST_F(ButtonTest, HoverPressAndReleaseInsideShowTheirPicturesAndPostOneClick)
{
    EXPECT_EQ(Shown(), kUp);
    // Button point (29, 19) is the last pixel of the 30 x 20 picture, and x = 30 is already
    // outside the window, so its size matches the picture exactly.
    EXPECT_EQ(GetWindowPixel(button.GetSafeHwnd(), 29, 19), kUp) << "sized to its up picture";
    EXPECT_EQ(GetWindowPixel(button.GetSafeHwnd(), 30, 19), CLR_INVALID);

    MoveTo(25, 25);
    PumpPendingMessages();
    EXPECT_TRUE(button.IsHover());
    EXPECT_EQ(Shown(), kOver);

    Press(25, 25);
    PumpPendingMessages();
    EXPECT_EQ(Shown(), kDown);
    EXPECT_EQ(owner.Count(kCommand), 0) << "a press alone is no click";

    // The release lands on a different point inside the button, and that still counts as a click.
    Release(26, 25);
    PumpPendingMessages();
    ASSERT_EQ(owner.Count(kCommand), 1);
    // The posted command carries the button's address in wParam and 0 in lParam.
    EXPECT_EQ(owner.commands[0].wParam, reinterpret_cast<WPARAM>(&button));
    EXPECT_EQ(owner.commands[0].lParam, 0);
    EXPECT_EQ(Shown(), kOver) << "still hovered after the click";
}

TEST_F(ButtonTest, DraggingOffAndReleasingOutsidePostsNothingAndEndsTheHoverAtOnce)
{
    MoveTo(25, 25);
    Press(25, 25);
    MoveTo(150, 80);
    PumpPendingMessages();
    // While the mouse is captured, leaving the button does not give up the Down picture.
    EXPECT_EQ(Shown(), kDown) << "the captured button keeps its down picture while dragged off";

    Release(150, 80);
    PumpPendingMessages();
    // Releasing outside clears press and hover at once instead of waiting for the hover poll.
    EXPECT_EQ(owner.Count(kCommand), 0);
    EXPECT_FALSE(button.IsHover());
    EXPECT_FALSE(button.IsPressed());
    EXPECT_EQ(Shown(), kUp);
}

TEST_F(ButtonTest, DraggingOffAndBackThenReleasingInsidePostsOnce)
{
    // Nothing is pumped between the inputs, so all four are queued and handled in order by the one
    // pump.
    MoveTo(25, 25);
    Press(25, 25);
    MoveTo(150, 80);
    MoveTo(30, 30);
    Release(30, 30);
    PumpPendingMessages();
    EXPECT_EQ(owner.Count(kCommand), 1);
}

// Checks the timed poll that notices the pointer leaving when the button itself gets no move
// message.
TEST_F(ButtonTest, TheHoverPollEndsTheHoverWhenThePointerHasLeft)
{
    MoveTo(25, 25);
    PumpPendingMessages();
    PumpMessagesFor(6000); // the tooltip has come and gone
    // 5030: the move below comes 30 ms after a poll would have come.
    EXPECT_LE(PumpMessagesFor(5030), 1) << "a pointer left alone over the button wakes no poll";
    EXPECT_TRUE(button.IsHover());
    // The move reaches the owner only, so only the poll can end the hover: it has not by 50 ms but
    // has by 150 ms.
    MoveTo(150, 80); // over the owner now: the button hears nothing of it
    PumpMessagesFor(50);
    EXPECT_TRUE(button.IsHover());
    PumpMessagesFor(100);
    EXPECT_FALSE(button.IsHover());
    EXPECT_EQ(Shown(), kUp);
}

TEST_F(ButtonTest, ADisabledButtonShowsItsDisabledPictureAndPostsNothing)
{
    MoveTo(25, 25);
    PumpPendingMessages();
    // Repaint redraws the button so the disabled picture is on screen before the pixel is read.
    button.EnableWindow(FALSE);
    button.Repaint();
    EXPECT_EQ(Shown(), kDisabled);
    SimulateClick(owner.GetSafeHwnd(), 25, 25);
    PumpPendingMessages();
    EXPECT_EQ(owner.Count(kCommand), 0);
    EXPECT_EQ(Shown(), kDisabled);
}

TEST_F(ButtonTest, TheTooltipShowsOnHoverHidesOnPressAndComesBackOnTheNextMove)
{
    MoveTo(25, 25);
    PumpMessagesFor(30);
    // 30 ms of hover is enough for the tip to show, with the text given to CreateButton.
    ASSERT_TRUE(button.GetToolTip()->IsTipShown());
    EXPECT_EQ(button.GetToolTip()->ShownText(), u"重点句子");
    Press(25, 25);
    PumpPendingMessages();
    EXPECT_FALSE(button.GetToolTip()->IsTipShown());
    Release(25, 25);
    // After a press hides the tip, only a new move brings it back.
    MoveTo(26, 25);
    PumpMessagesFor(30);
    EXPECT_TRUE(button.GetToolTip()->IsTipShown());
}

TEST_F(ButtonTest, ATooltipTextIsCutTo259Characters)
{
    const std::u16string longText(300, u'字');
    button.SetToolTipText(longText.c_str());
    // A 300-character text keeps its first 259 characters.
    EXPECT_EQ(button.GetToolTipText().size(), 259u);
}

TEST_F(ButtonTest, ACheckButtonKeepsItsPictureSetUntilItsOwnerChecksIt)
{
    CCheckButton check;
    // The first path supplies the checked up picture and the fourth and fifth the unchecked up and
    // over pictures; the null slots are left without pictures.
    ASSERT_TRUE(check.CreateButton(SkinFile("TestBtnCheckUp.bmp").c_str(), nullptr, nullptr,
                                   SkinFile("TestBtnUp.bmp").c_str(), SkinFile("TestBtnOver.bmp").c_str(), nullptr,
                                   nullptr, 5137, u"", &owner));
    check.SizeToBitmap(100, 20);
    PumpPendingMessages();
    MoveTo(105, 25);
    SimulateClick(owner.GetSafeHwnd(), 105, 25);
    PumpPendingMessages();
    // The click posts its command once, but the button does not check itself; it stays unchecked
    // and shows the unchecked over picture.
    EXPECT_EQ(owner.Count(5137), 1);
    EXPECT_EQ(check.IsChecked(), 0);
    EXPECT_EQ(GetWindowPixel(owner.GetSafeHwnd(), 105, 25), kOver);

    check.SetChecked(1);
    // Moving off and waiting 200 ms, longer than the poll needed above, ends the hover, so the
    // checked set's up picture shows after SetChecked.
    MoveTo(150, 80);
    PumpMessagesFor(200);
    check.Repaint();
    EXPECT_EQ(GetWindowPixel(owner.GetSafeHwnd(), 105, 25), kCheckedUp);
}

TEST_F(ButtonTest, OneFileForEveryStateLooksTheSameInEveryState)
{
    CCommandButton logo;
    const std::u16string up = SkinFile("TestBtnUp.bmp");
    // One file for all four states: up, hover and press all draw the same picture.
    ASSERT_TRUE(logo.CreateButton(up.c_str(), up.c_str(), up.c_str(), up.c_str(), 5125, u"", &owner));
    logo.SizeToBitmap(100, 20);
    PumpPendingMessages();
    std::vector<COLORREF> seen;
    seen.push_back(GetWindowPixel(logo.GetSafeHwnd(), 5, 5));
    SimulateMouseMove(owner.GetSafeHwnd(), 105, 25);
    PumpPendingMessages();
    seen.push_back(GetWindowPixel(logo.GetSafeHwnd(), 5, 5));
    SimulateMouseButton(owner.GetSafeHwnd(), WM_LBUTTONDOWN, 105, 25);
    PumpPendingMessages();
    seen.push_back(GetWindowPixel(logo.GetSafeHwnd(), 5, 5));
    EXPECT_EQ(seen, (std::vector<COLORREF>{kUp, kUp, kUp}));
}

TEST_F(ButtonTest, MissingSkinFilesLeaveThePicturesOutWithoutAMessage)
{
    CCommandButton missing;
    // CreateButton still succeeds when none of the files exist.
    ASSERT_TRUE(missing.CreateButton(SkinFile("NoSuchUp.bmp").c_str(), SkinFile("NoSuchOver.bmp").c_str(),
                                     SkinFile("NoSuchDown.bmp").c_str(), SkinFile("NoSuchDisable.bmp").c_str(), 5122,
                                     u"最小化", &owner));
    missing.SizeToBitmap(100, 20);
    PumpPendingMessages();
    RECT rect;
    missing.GetClientRect(&rect);
    // Without a picture SizeToBitmap has nothing to size to, so the width stays 0.
    EXPECT_EQ(rect.right, 0) << "no picture: it keeps its empty size";
    EXPECT_EQ(missing.CurrentPicture(), nullptr);
    EXPECT_TRUE(ShownMessageBoxes().empty());
    // DrawBitmap refuses null arguments by returning FALSE.
    EXPECT_EQ(DrawBitmap(nullptr, nullptr, 0, 0), FALSE);
}

TEST(RectHelpers, EdgesFollowTheirRules)
{
    const RECT box{0, 0, 10, 10};
    // Containment is half-open: left and top are inside, right and bottom are not, so (9, 9) is in
    // and x = 10 or y = 10 is out.
    EXPECT_TRUE(RectContainsPoint(box, POINT{0, 0}));
    EXPECT_TRUE(RectContainsPoint(box, POINT{9, 9}));
    EXPECT_FALSE(RectContainsPoint(box, POINT{10, 5}));
    EXPECT_FALSE(RectContainsPoint(box, POINT{5, 10}));
    // A rectangle contains itself, but one that reaches one pixel past the right edge is not
    // contained.
    EXPECT_TRUE(RectContainsRect(box, box));
    EXPECT_FALSE(RectContainsRect(box, RECT{0, 0, 11, 10}));
    EXPECT_TRUE(RectContainsRect(box, RECT{2, 2, 3, 3}));
}
