#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <optional>
#include <string>

#include "DisplayScreen.h"
#include "MessagePumping.h"
#include "VirtualDisplay.h"
#include "WindowManagerSession.h"
#include "platform/Backend.h"
#include "platform/Drawing.h"
#include "platform/Input.h"
#include "platform/MessageBox.h"
#include "platform/MessageQueue.h"
#include "platform/Painting.h"
#include "platform/WindowTree.h"
#include "platform/framework/Window.h"

// The sdl2 backend on a fresh virtual X display with a window manager, as on
// a learner's desktop: a frame that draws its own title bar gets none from
// the manager, whether the manager was there first or came later, keeps its
// task bar entry, and is moved by the manager when its own caption is
// dragged; the platform's message boxes still show and answer.
using namespace platform;

namespace {

constexpr char16_t kFrameTitle[] = u"Quorvellan frame";
constexpr int kWidth = 600;
constexpr int kHeight = 400;
constexpr int kCaptionHeight = 40;
constexpr RECT kButtonPlace{540, 5, 590, 35}; // in the caption, as the close button
constexpr COLORREF kCaptionColour = RGB(119, 30, 114);
constexpr COLORREF kBodyColour = RGB(240, 240, 240);
constexpr COLORREF kButtonColour = RGB(20, 160, 60);

COLORREF ToColour(std::uint32_t pixel)
{
    return RGB((pixel >> 16) & 0xFF, (pixel >> 8) & 0xFF, pixel & 0xFF);
}

// Whether the screen shows `colour` at (x, y).
bool ScreenShows(int x, int y, COLORREF colour)
{
    const auto pixel = testsupport::ScreenPixel(x, y);
    return pixel && ToColour(*pixel) == colour;
}

void Fill(HDC dc, const RECT& area, COLORREF colour)
{
    HBRUSH brush = CreateSolidBrush(colour);
    FillRect(dc, &area, brush);
    DeleteObject(brush);
}

class ClickCounter : public fw::Window {
public:
    int clicks = 0;

protected:
    BOOL OnEraseBkgnd(HDC) override { return TRUE; }
    void OnLButtonDown(UINT, POINT) override { ++clicks; }
    void OnPaint() override
    {
        PAINTSTRUCT paint;
        HDC dc = BeginPaint(&paint);
        RECT client;
        GetClientRect(&client);
        Fill(dc, client, kButtonColour);
        EndPaint(&paint);
    }
};

// A skinned frame: a caption band of its own across the top, with a button
// in it, and a body.
class SkinnedFrame : public ClickCounter {
public:
    ClickCounter button;

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        if (message == WM_NCHITTEST) {
            POINT point{PointParamX(lParam), PointParamY(lParam)};
            ScreenToClient(&point);
            return static_cast<LRESULT>(point.y < kCaptionHeight ? HTCAPTION : HTCLIENT);
        }
        return ClickCounter::WindowProc(message, wParam, lParam);
    }
    void OnPaint() override
    {
        PAINTSTRUCT paint;
        HDC dc = BeginPaint(&paint);
        Fill(dc, RECT{0, 0, kWidth, kCaptionHeight}, kCaptionColour);
        Fill(dc, RECT{0, kCaptionHeight, kWidth, kHeight}, kBodyColour);
        EndPaint(&paint);
    }
};

std::optional<testsupport::ManagedWindow> FindFrame()
{
    return testsupport::FindManagedWindow("Quorvellan frame");
}

bool Contains(const std::vector<std::string>& names, const std::string& name)
{
    return std::find(names.begin(), names.end(), name) != names.end();
}

class WindowManagerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(display.Started()) << "Xvfb starts";
        InitializeMessageQueue();
        ASSERT_TRUE(StartBackend(BackendKind::Sdl2));
    }
    void TearDown() override
    {
        testsupport::ReleaseLeftButton();
        if (frame.GetSafeHwnd() != nullptr) {
            frame.DestroyWindow();
        }
        StopBackend();
        ShutdownMessageQueue();
        manager.reset();
    }

    void StartManager()
    {
        manager.emplace();
        ASSERT_TRUE(manager->Running()) << "openbox runs on the display (tools/install-deps.sh installs it)";
    }

    // The main frame's style: an overlapped window without WS_CAPTION,
    // neither a pop-up nor owned.
    void ShowFrame()
    {
        ASSERT_TRUE(frame.Create(fw::WindowClass{}, kFrameTitle, WS_CLIPCHILDREN | WS_SYSMENU | WS_MINIMIZEBOX,
                                 RECT{0, 0, kWidth, kHeight}, nullptr));
        ASSERT_TRUE(frame.button.Create(fw::WindowClass{}, u"", WS_CHILD | WS_VISIBLE, kButtonPlace, &frame));
        frame.CenterWindow();
        frame.ShowWindow(SW_SHOW);
        PumpMessagesFor(300);
    }

    void StartManagerAndShowFrame()
    {
        StartManager();
        ShowFrame();
        testsupport::PumpMessagesUntil([&] { return ShownWhereItSaysItIs(); }, 20000);
    }

    RECT FrameRect()
    {
        RECT rect;
        frame.GetWindowRect(&rect);
        return rect;
    }

    // The manager keeps the frame where the frame believes it is, and the
    // screen shows its caption and body there.
    bool ShownWhereItSaysItIs()
    {
        const auto managed = FindFrame();
        const RECT rect = FrameRect();
        if (!managed || managed->x != rect.left || managed->y != rect.top) {
            return false;
        }
        return ScreenShows(rect.left + 5, rect.top + 2, kCaptionColour) &&
               ScreenShows(rect.left + 100, rect.top + 200, kBodyColour);
    }

    // Where the X server shows the frame now (the frame itself hears of a
    // manager's move only when the move ends).
    int ScreenLeft()
    {
        const auto managed = FindFrame();
        return managed ? managed->x : -1;
    }

    // Holds the left button down at `from` and moves the pointer by
    // `distance`, as a learner drags: the pointer wiggles near `from` until
    // the window follows (the manager has taken the drag) or `patienceMs`
    // passed, then goes to its end and the button is released.
    void Drag(POINT from, POINT distance, int patienceMs)
    {
        const int before = ScreenLeft();
        ASSERT_TRUE(testsupport::MovePointerTo(from.x, from.y));
        PumpMessagesFor(100);
        ASSERT_TRUE(testsupport::PressLeftButton());
        int wiggle = 0;
        testsupport::PumpMessagesUntil(
            [&] {
                testsupport::MovePointerTo(from.x + 3 + (++wiggle % 2), from.y + 3);
                return ScreenLeft() != before;
            },
            patienceMs, 50);
        testsupport::MovePointerTo(from.x + distance.x, from.y + distance.y);
        testsupport::PumpMessagesUntil([&] { return ScreenLeft() == before + distance.x; }, patienceMs, 50);
        testsupport::ReleaseLeftButton();
        PumpMessagesFor(300);
    }

    testsupport::VirtualDisplay display;
    std::optional<testsupport::WindowManagerSession> manager;
    SkinnedFrame frame;
};

} // namespace

TEST_F(WindowManagerTest, TheFrameGetsNoTitleBarFromAManagerThatStartsAfterItAndKeepsItsTaskBarEntry)
{
    // A fresh server, as at the start of a session: nothing has named the
    // decoration hints yet when the frame is made.
    ShowFrame();
    StartManager();
    testsupport::PumpMessagesUntil([&] { return ShownWhereItSaysItIs(); }, 20000);

    const auto managed = FindFrame();
    ASSERT_TRUE(managed.has_value()) << "the manager keeps the frame";
    ASSERT_GE(managed->motifHints.size(), 3u) << "the frame says what decorations it wants";
    EXPECT_NE(managed->motifHints[0] & 2, 0);
    EXPECT_EQ(managed->motifHints[2], 0) << "none";
    EXPECT_EQ(managed->frameExtents, (std::vector<long>{0, 0, 0, 0})) << "the manager draws no border or title bar";
    EXPECT_TRUE(managed->transientFor.empty()) << "a main window, not a dialog of the desktop";
    EXPECT_EQ(managed->types, std::vector<std::string>{"_NET_WM_WINDOW_TYPE_NORMAL"}) << "a normal top-level window";
    EXPECT_FALSE(Contains(managed->states, "_NET_WM_STATE_SKIP_TASKBAR")) << "it stays in the task bar";
    EXPECT_FALSE(Contains(managed->states, "_NET_WM_STATE_SKIP_PAGER")) << "and in Alt+Tab";
    EXPECT_TRUE(ShownWhereItSaysItIs()) << "its own caption is its top row on the screen";
    EXPECT_EQ(managed->width, kWidth);
    EXPECT_EQ(managed->height, kHeight);
}

TEST_F(WindowManagerTest, TheFrameGetsNoTitleBarFromAManagerThatWasThereFirst)
{
    StartManagerAndShowFrame();
    const auto managed = FindFrame();
    ASSERT_TRUE(managed.has_value());
    EXPECT_EQ(managed->frameExtents, (std::vector<long>{0, 0, 0, 0}));
    EXPECT_TRUE(managed->transientFor.empty());
    EXPECT_TRUE(ShownWhereItSaysItIs());
}

TEST_F(WindowManagerTest, DraggingItsOwnCaptionMovesTheFrameButNotItsButtonsOrBody)
{
    StartManagerAndShowFrame();
    ASSERT_TRUE(ShownWhereItSaysItIs());
    const RECT start = FrameRect();
    constexpr POINT kDistance{-70, -50};

    Drag(POINT{start.left + 200, start.top + 20}, kDistance, 20000);
    testsupport::PumpMessagesUntil([&] { return FrameRect().left == start.left + kDistance.x; }, 10000);
    const RECT moved = FrameRect();
    EXPECT_EQ(moved.left, start.left + kDistance.x) << "the manager moved it with the pointer";
    EXPECT_EQ(moved.top, start.top + kDistance.y);
    EXPECT_TRUE(ShownWhereItSaysItIs()) << "shown where it now says it is";
    EXPECT_EQ(frame.clicks, 0) << "the press on the caption was the manager's";

    struct Case {
        const char* what;
        POINT at; // frame coordinates
        std::function<int()> clicks;
    };
    const Case cases[] = {
        {"a press on the caption's button", POINT{565, 20}, [&] { return frame.button.clicks; }},
        {"a press on the body", POINT{300, 250}, [&] { return frame.clicks; }},
    };
    for (const Case& c : cases) {
        const RECT before = FrameRect();
        const int clicksBefore = c.clicks();
        Drag(POINT{before.left + c.at.x, before.top + c.at.y}, POINT{40, 30}, 1000);
        EXPECT_EQ(FrameRect().left, before.left) << c.what << " does not move the frame";
        EXPECT_EQ(FrameRect().top, before.top) << c.what;
        EXPECT_EQ(c.clicks(), clicksBefore + 1) << c.what << " reaches the window under it";
    }
}

TEST_F(WindowManagerTest, AMessageBoxShowsOverTheFrameUndecoratedAndAnswers)
{
    StartManagerAndShowFrame();
    ASSERT_TRUE(ShownWhereItSaysItIs());
    std::optional<testsupport::ManagedWindow> box;
    bool clicked = false;
    bool shown = false;
    // The box runs its own loop: a timer of the frame looks at the display
    // until the box shows (or a minute passed) and clicks its OK button.
    class Looker : public fw::Window {
    public:
        std::function<bool()> onTick;

    protected:
        void OnTimer(UINT_PTR) override
        {
            if (onTick && onTick()) {
                KillTimer(1);
            }
        }
    } looker;
    ASSERT_TRUE(looker.Create(fw::WindowClass{}, u"", WS_CHILD, RECT{0, 0, 1, 1}, &frame));
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(1);
    looker.onTick = [&] {
        const bool timeUp = std::chrono::steady_clock::now() > deadline;
        const HWND current = CurrentMessageBoxWindow();
        box = testsupport::FindManagedWindow("Quorvellan");
        if (current == nullptr || !box) {
            return timeUp;
        }
        RECT rect;
        GetWindowRect(current, &rect);
        shown = box->x == rect.left && box->y == rect.top &&
                ScreenShows(rect.left + 5, rect.top + 5, GetWindowPixel(current, 5, 5));
        if (!shown && !timeUp) {
            return false;
        }
        HWND ok = nullptr;
        for (HWND child : GetChildWindows(current)) {
            if (GetDlgCtrlID(child) == IDOK) {
                ok = child;
            }
        }
        RECT button;
        GetWindowRect(ok, &button);
        clicked = testsupport::MovePointerTo((button.left + button.right) / 2, (button.top + button.bottom) / 2) &&
                  testsupport::ClickLeftButton();
        return true;
    };
    looker.SetTimer(1, 50);
    const int answer = ShowSystemMessageBox(frame.GetSafeHwnd(), u"本程序要配套耳麦才能进行语音识别!", u"Quorvellan", MB_OK);
    ASSERT_TRUE(box.has_value()) << "the manager keeps the box";
    EXPECT_TRUE(shown) << "the box shows where it says it is, as it painted itself";
    EXPECT_EQ(box->frameExtents, (std::vector<long>{0, 0, 0, 0})) << "undecorated";
    EXPECT_TRUE(clicked);
    EXPECT_EQ(answer, IDOK);
    EXPECT_TRUE(IsWindowEnabled(frame.GetSafeHwnd())) << "the frame takes input again";
}
