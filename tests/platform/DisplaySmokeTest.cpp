#include <gtest/gtest.h>

#include "DisplayScreen.h"
#include "platform/Backend.h"
#include "platform/Drawing.h"
#include "platform/Input.h"
#include "platform/MessageQueue.h"
#include "platform/Painting.h"
#include "platform/Regions.h"
#include "platform/TextDrawing.h"
#include "platform/framework/Window.h"

// The sdl2 backend on a real (virtual) X display: windows show what they
// paint, with their shape, and input from the display reaches them.
using namespace platform;

namespace {

constexpr COLORREF kLeft = RGB(119, 30, 114);
constexpr COLORREF kRight = RGB(240, 240, 240);

// 1024 x 576 with rounded corners: purple on the left half, light grey on
// the right, a line of Chinese and English text.
class PaintedWindow : public fw::Window {
public:
    int clicks = 0;

protected:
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
        std::copy(std::begin(face), std::end(face), request.lfFaceName);
        HFONT font = CreateFontIndirect(request);
        HGDIOBJ previous = SelectObject(dc, font);
        SetBkMode(dc, TRANSPARENT);
        SetTextColor(dc, RGB(0, 0, 0));
        RECT text{512, 100, 1024, 200};
        DrawText(dc, u"学习目标 Study goals", -1, &text, DT_SINGLELINE | DT_CENTER | DT_VCENTER);
        SelectObject(dc, previous);
        DeleteObject(font);
        EndPaint(&paint);
    }
};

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
    window.SetWindowRgn(CreateRoundRectRgn(0, 0, 1025, 577, 20, 20), FALSE);
    window.CenterWindow();
    window.ShowWindow(SW_SHOW);
    PumpMessagesFor(700);

    const testsupport::ScreenPicture screen = testsupport::CaptureScreen();
    ASSERT_GT(screen.width, 0) << "no display";
    RECT rect;
    window.GetWindowRect(&rect);
    EXPECT_EQ(rect.left, (screen.width - 1024) / 2);
    EXPECT_EQ(ToColour(screen.At(rect.left + 100, rect.top + 300)), kLeft);
    EXPECT_EQ(ToColour(screen.At(rect.left + 900, rect.top + 300)), kRight);
    EXPECT_NE(ToColour(screen.At(rect.left, rect.top)), kLeft) << "the rounded corner shows the screen";
    EXPECT_GT(screen.DistinctColours(rect.left + 512, rect.top + 100, rect.right, rect.top + 200), 5)
        << "the text line is drawn";
    if (::testing::Test::HasFailure()) {
        screen.SavePpm("display-smoke.ppm");
    }

    // A click of the X server's pointer travels SDL's event road.
    ASSERT_TRUE(testsupport::MovePointerTo(rect.left + 100, rect.top + 100));
    ASSERT_TRUE(testsupport::ClickLeftButton());
    PumpMessagesFor(300);
    EXPECT_EQ(window.clicks, 1);
    POINT cursor;
    GetCursorPos(&cursor);
    EXPECT_EQ(cursor.x, rect.left + 100);

    window.DestroyWindow();
    StopBackend();
    ShutdownMessageQueue();
}
