/*
 * Drives the sdl2 backend on an X display and checks the results on the real screen. Each test
 * paints or opens a box through the platform calls, pumps messages until a screen capture shows
 * the expected pixels, then sends pointer and key events through testsupport helpers and checks
 * what the window's handlers or the box's answer saw. Setup runs InitializeMessageQueue then
 * StartBackend, and teardown destroys the window before StopBackend and ShutdownMessageQueue; the
 * DisplayBoxTest fixture keeps the same order. Because ShowSystemMessageBox blocks in its own
 * loop, the box tests look at it and answer it from a timer on its owner.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <string>

#include "DisplayScreen.h"
#include "MessagePumping.h"
#include "platform/Backend.h"
#include "platform/Drawing.h"
#include "platform/Input.h"
#include "platform/MessageBox.h"
#include "platform/MessageQueue.h"
#include "platform/Painting.h"
#include "platform/Regions.h"
#include "platform/TextDrawing.h"
#include "platform/WindowTree.h"
#include "platform/framework/Window.h"

// The sdl2 backend on a real (virtual) X display: windows show what they
// paint, with their shape, and input from the display reaches them; the
// platform's message box shows and answers; minimising needs the X server's
// word.
using namespace platform;

namespace {

// Captured pixels must equal these exactly, so the backend has to show the painted colours
// unchanged.
constexpr COLORREF kLeft = RGB(119, 30, 114);
constexpr COLORREF kRight = RGB(240, 240, 240);

// 1024 x 576 with rounded corners: purple on the left half, light grey on
// the right, a line of Chinese and English text.
class PaintedWindow : public fw::Window {
public:
    // Counted by OnLButtonDown and read by the tests after pumping messages.
    int clicks = 0;

protected:
    // Reports the erase as done without drawing anything; OnPaint's two fills together cover the
    // whole 1024 x 576 surface.
    BOOL OnEraseBkgnd(HDC) override { return TRUE; }
    void OnLButtonDown(UINT, POINT) override { ++clicks; }
    void OnPaint() override
    {
        PAINTSTRUCT paint;
        HDC dc = BeginPaint(&paint);
        HBRUSH left = CreateSolidBrush(kLeft);
        HBRUSH right = CreateSolidBrush(kRight);
        RECT leftHalf{0, 0, 512, 576};
        RECT rightHalf{512, 0, 1024, 576};
        FillRect(dc, &leftHalf, left);
        FillRect(dc, &rightHalf, right);
        DeleteObject(left);
        DeleteObject(right);
        LOGFONT request;
        request.lfHeight = -24;
        request.lfWeight = 700;
        const char16_t face[] = u"宋体";
        // std::end includes the literal's closing zero, so the face name is copied with its
        // terminator.
        std::copy(std::begin(face), std::end(face), request.lfFaceName);
        HFONT font = CreateFontIndirect(request);
        HGDIOBJ previous = SelectObject(dc, font);
        SetBkMode(dc, TRANSPARENT);
        SetTextColor(dc, RGB(0, 0, 0));
        RECT text{512, 100, 1024, 200};
        DrawText(dc, u"学习目标 Study goals", -1, &text, DT_SINGLELINE | DT_CENTER | DT_VCENTER);
        // The previous font goes back into the dc before the new one is deleted, so the dc never
        // holds a deleted font.
        SelectObject(dc, previous);
        DeleteObject(font);
        EndPaint(&paint);
    }
};

// Capture pixels hold red, green and blue in bits 16-23, 8-15 and 0-7: 0x771E72 becomes RGB(119,
// 30, 114), which is kLeft.
COLORREF ToColour(std::uint32_t pixel)
{
    return RGB((pixel >> 16) & 0xFF, (pixel >> 8) & 0xFF, pixel & 0xFF);
}

} // namespace

TEST(DisplaySmoke, AWindowShowsWhatItPaintsWithItsShapeAndTakesClicks)
{
    InitializeMessageQueue();
    StartBackend(BackendKind::Sdl2);
    PaintedWindow window;
    ASSERT_TRUE(window.Create(fw::WindowClass{}, u"Quorvellan", WS_POPUP, RECT{0, 0, 1024, 576}, nullptr));
    // Regions leave out their right and bottom edges (the Regions tests show a right of 1025
    // giving pixels 0 to 1023), so 1025 x 577 covers exactly the 1024 x 576 window.
    window.SetWindowRgn(CreateRoundRectRgn(0, 0, 1025, 577, 20, 20), FALSE);
    window.CenterWindow();
    window.ShowWindow(SW_SHOW);

    testsupport::ScreenPicture screen;
    RECT rect;
    // On a loaded machine the X server may take seconds to show the window.
    testsupport::PumpMessagesUntil(
        [&] {
            screen = testsupport::CaptureScreen();
            window.GetWindowRect(&rect);
            return screen.width > 0 && ToColour(screen.At(rect.left + 100, rect.top + 300)) == kLeft &&
                   ToColour(screen.At(rect.left + 900, rect.top + 300)) == kRight &&
                   screen.DistinctColours(rect.left + 512, rect.top + 100, rect.right, rect.top + 200) > 5;
        },
        10000);
    ASSERT_GT(screen.width, 0) << "no display";
    // The window is centred across the screen: on a 1280-wide screen, (1280 - 1024) / 2 = 128.
    EXPECT_EQ(rect.left, (screen.width - 1024) / 2);
    EXPECT_EQ(ToColour(screen.At(rect.left + 100, rect.top + 300)), kLeft);
    EXPECT_EQ(ToColour(screen.At(rect.left + 900, rect.top + 300)), kRight);
    // The window's corner pixel lies outside the 20 x 20 rounded corner (the Regions tests put (0,
    // 0) outside), so the screen there shows what lies behind the window.
    EXPECT_NE(ToColour(screen.At(rect.left, rect.top)), kLeft) << "the rounded corner shows the screen";
    // A plain grey band gives one colour; more than five needs glyphs drawn across it.
    EXPECT_GT(screen.DistinctColours(rect.left + 512, rect.top + 100, rect.right, rect.top + 200), 5)
        << "the text line is drawn";
    if (::testing::Test::HasFailure()) {
        screen.SavePpm("display-smoke.ppm");
    }

    // A click of the X server's pointer travels SDL's event road.
    ASSERT_TRUE(testsupport::MovePointerTo(rect.left + 100, rect.top + 100));
    ASSERT_TRUE(testsupport::ClickLeftButton());
    // Waits for the first click, then pumps 100 more so that a second, doubled click would also be
    // counted before the check.
    testsupport::PumpMessagesUntil([&] { return window.clicks > 0; }, 10000);
    PumpMessagesFor(100);
    EXPECT_EQ(window.clicks, 1);
    POINT cursor;
    // The platform's cursor position must follow the X pointer that MovePointerTo moved.
    GetCursorPos(&cursor);
    EXPECT_EQ(cursor.x, rect.left + 100);

    window.DestroyWindow();
    StopBackend();
    ShutdownMessageQueue();
}

namespace {

// OnTimer checks this id, so any other timer on the window leaves the probe alone.
constexpr UINT_PTR kLookTimer = 5;

// The window the boxes are owned by, with a probe that runs on its timer
// while a box's nested loop runs.
class OwnerWindow : public PaintedWindow {
public:
    // Called on each tick of kLookTimer; returning false keeps the timer running so the probe
    // tries again.
    std::function<bool()> onTick; // true: done, the timer stops

protected:
    void OnTimer(UINT_PTR timerId) override
    {
        // The timer also fires inside the box's nested loop, which is what lets a probe run while
        // ShowSystemMessageBox is blocked.
        if (timerId == kLookTimer && onTick && onTick()) {
            KillTimer(kLookTimer);
        }
    }
};

// Finds the box's button by control id, so a button's id has to equal its answer code, such as
// IDYES. Returns nullptr when no child matches.
HWND BoxButton(HWND box, int answer)
{
    for (HWND child : GetChildWindows(box)) {
        if (GetDlgCtrlID(child) == answer) {
            return child;
        }
    }
    return nullptr;
}

// Whether the screen shows the box's surface over `area` (box coordinates).
bool ScreenShowsBox(const testsupport::ScreenPicture& screen, HWND box, const RECT& area)
{
    // Every screen pixel of `area`, offset by the box's position, must equal the box's own pixel
    // from GetWindowPixel; one mismatch gives false, so a box that is covered or not yet shown
    // fails.
    RECT rect;
    GetWindowRect(box, &rect);
    for (int y = area.top; y < area.bottom; ++y) {
        for (int x = area.left; x < area.right; ++x) {
            if (ToColour(screen.At(rect.left + x, rect.top + y)) != GetWindowPixel(box, x, y)) {
                return false;
            }
        }
    }
    return true;
}

int DarkPixelsOnScreen(const testsupport::ScreenPicture& screen, const RECT& area)
{
    int dark = 0;
    for (int y = area.top; y < area.bottom; ++y) {
        for (int x = area.left; x < area.right; ++x) {
            const std::uint32_t pixel = screen.At(x, y);
            // A pixel is dark when its red, green and blue add up to under 200: black (0) counts,
            // a grey of (100, 100, 100), adding up to 300, does not.
            dark += ((pixel >> 16) & 0xFF) + ((pixel >> 8) & 0xFF) + (pixel & 0xFF) < 200 ? 1 : 0;
        }
    }
    return dark;
}

class DisplayBoxTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        InitializeMessageQueue();
        ASSERT_TRUE(StartBackend(BackendKind::Sdl2));
        ASSERT_TRUE(owner.Create(fw::WindowClass{}, u"Quorvellan", WS_POPUP, RECT{0, 0, 1024, 576}, nullptr));
        owner.CenterWindow();
        owner.ShowWindow(SW_SHOW);
        // Gives the owner time to reach the display before a box opens over it.
        PumpMessagesFor(500);
    }
    void TearDown() override
    {
        owner.DestroyWindow();
        StopBackend();
        ShutdownMessageQueue();
    }

    OwnerWindow owner;
};

} // namespace

TEST_F(DisplayBoxTest, TheMessageBoxShowsItsChineseTextAndAnswersClicksAndKeys)
{
    struct Case {
        const char* what;
        std::function<bool(HWND box)> act;
        int expected;
    };
    // Each action aims at the middle of its button: a button spanning x 100 to 180 and y 200 to
    // 224 is clicked at (140, 212).
    const auto click = [](int answer) {
        return [=](HWND box) {
            RECT button;
            GetWindowRect(BoxButton(box, answer), &button);
            return testsupport::MovePointerTo((button.left + button.right) / 2, (button.top + button.bottom) / 2) &&
                   testsupport::ClickLeftButton();
        };
    };
    const auto key = [](const char* name) {
        return [=](HWND box) {
            RECT rect;
            GetWindowRect(box, &rect);
            // The key is pressed with the pointer inside the box, 40 and 60 pixels in from its
            // top-left corner.
            return testsupport::MovePointerTo(rect.left + 40, rect.top + 60) && testsupport::PressKey(name);
        };
    };
    const Case cases[] = {
        {"a click on Yes", click(IDYES), IDYES},
        {"a click on No", click(IDNO), IDNO},
        {"Enter", key("Return"), IDYES},
        {"Escape", key("Escape"), IDNO},
    };
    for (const Case& c : cases) {
        // Parks the pointer in the screen's corner, away from where the centred box will open, so
        // the previous case's click position plays no part.
        testsupport::MovePointerTo(5, 5);
        bool seen = false;
        bool acted = false;
        int darkText = 0;
        RECT boxRect{};
        int ticks = 0;
        // Runs inside the box's loop: it waits for a box to exist, checks the screen and acts
        // once.
        owner.onTick = [&] {
            const HWND box = CurrentMessageBoxWindow();
            if (box == nullptr) {
                return false;
            }
            // Pushes what has been painted out to the display before the capture, so the
            // comparison sees the box's current pixels.
            FlushPaintingToDisplay();
            const testsupport::ScreenPicture screen = testsupport::CaptureScreen();
            GetWindowRect(box, &boxRect);
            seen = screen.width > 0 && ScreenShowsBox(screen, box, RECT{0, 0, boxRect.Width(), boxRect.Height()});
            // After 100 unmatched ticks the probe goes on anyway, so the case ends with a failure
            // and a saved picture instead of waiting for ever.
            if (!seen && ++ticks < 100) {
                return false; // not on the display yet
            }
            // Rows 50 to 69 of the box, 20 pixels in from each side; the text must give more than
            // 150 dark pixels there.
            darkText = DarkPixelsOnScreen(screen, RECT{boxRect.left + 20, boxRect.top + 50, boxRect.right - 20,
                                                       boxRect.top + 70});
            if (!seen) {
                screen.SavePpm("message-box-display.ppm");
            } else if (const char* folder = std::getenv("QUORVELLAN_SCREENSHOT_DIR"); folder != nullptr) {
                screen.SavePpm(std::string(folder) + "/message-box.ppm"); // the picture in docs/
            }
            // The input is sent once; returning true stops the timer, and the box's loop then ends
            // with the answer.
            acted = c.act(box);
            return true;
        };
        owner.SetTimer(kLookTimer, 50);
        const int answer = ShowSystemMessageBox(owner.GetSafeHwnd(), u"本程序要配套耳麦才能进行语音识别!",
                                                u"Quorvellan", MB_YESNO | MB_ICONQUESTION);
        owner.KillTimer(kLookTimer);
        EXPECT_TRUE(seen) << c.what << ": the box is on the display as it painted itself";
        EXPECT_TRUE(acted) << c.what;
        EXPECT_GT(darkText, 150) << c.what << ": its Chinese text is drawn";
        // The owner is centred on the screen, so on a 1280-wide display its centre is at 640 and
        // the box's centre must lie within 2 pixels of it.
        EXPECT_NEAR((boxRect.left + boxRect.right) / 2, (1280 / 2), 2) << c.what << ": centred on its owner";
        EXPECT_EQ(answer, c.expected) << c.what;
    }
}

TEST_F(DisplayBoxTest, WithoutAWindowManagerAMinimisedWindowStaysOnScreenAndTakesClicks)
{
    // Xvfb has no window manager: nobody iconifies the window.
    owner.ShowWindow(SW_MINIMIZE);
    PumpMessagesFor(500);
    // IsIconic follows the X server's state, and the window was never unmapped.
    EXPECT_FALSE(IsIconic(owner.GetSafeHwnd())) << "the X server never unmapped it";
    RECT rect;
    owner.GetWindowRect(&rect);
    ASSERT_TRUE(testsupport::MovePointerTo(rect.left + 100, rect.top + 100));
    ASSERT_TRUE(testsupport::ClickLeftButton());
    testsupport::PumpMessagesUntil([&] { return owner.clicks > 0; }, 10000);
    PumpMessagesFor(100);
    EXPECT_EQ(owner.clicks, 1) << "input still reaches the visible window";

    // Hidden, the window is unmapped: that the X server reports.
    owner.ShowWindow(SW_HIDE);
    // Hiding unmaps the window; showing it again must map it and still report it as not iconic.
    PumpMessagesFor(300);
    owner.ShowWindow(SW_SHOW);
    PumpMessagesFor(500);
    EXPECT_FALSE(IsIconic(owner.GetSafeHwnd())) << "mapped again";
}
