#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <optional>
#include <string>

#include "DisplayScreen.h"
#include "DisplayStacking.h"
#include "HesitantWindowManager.h"
#include "MessagePumping.h"
#include "VirtualDisplay.h"
#include "WindowManagerSession.h"
#include "platform/Backend.h"
#include "platform/Drawing.h"
#include "platform/MessageBox.h"
#include "platform/MessageQueue.h"
#include "platform/Painting.h"
#include "platform/WindowTree.h"
#include "platform/framework/Window.h"

// The platform's message box on the sdl2 backend, on a fresh virtual X
// display without a window manager, with one, and with one still starting:
// while it is open it stands above the window it belongs to and has the
// keyboard, whatever the learner or the desktop does to that window, and
// Enter answers it; and no window waits for a manager to show it.
using namespace platform;

namespace {

constexpr char kOwnerTitle[] = "Quorvellan owner";
constexpr char kBoxTitle[] = "Quorvellan notice";
constexpr int kWidth = 800;
constexpr int kHeight = 500;
constexpr COLORREF kOwnerColour = RGB(119, 30, 114);
constexpr UINT_PTR kStepTimer = 7;
constexpr int kStepMs = 50;

std::u16string Utf16(const char* ascii)
{
    return std::u16string(ascii, ascii + std::char_traits<char>::length(ascii));
}

COLORREF ToColour(std::uint32_t pixel)
{
    return RGB((pixel >> 16) & 0xFF, (pixel >> 8) & 0xFF, pixel & 0xFF);
}

class OwnerWindow : public fw::Window {
public:
    std::function<bool()> onStep; // true: done, the timer stops

    bool Open()
    {
        if (!Create(fw::WindowClass{}, Utf16(kOwnerTitle), WS_CLIPCHILDREN | WS_SYSMENU | WS_MINIMIZEBOX,
                    RECT{0, 0, kWidth, kHeight}, nullptr)) {
            return false;
        }
        CenterWindow();
        ShowWindow(SW_SHOW);
        UpdateWindow();
        return true;
    }

    RECT Rect()
    {
        RECT rect;
        GetWindowRect(&rect);
        return rect;
    }

    bool ShownOnScreen()
    {
        const RECT rect = Rect();
        const auto first = testsupport::ScreenPixel(rect.left + 10, rect.top + 10);
        const auto last = testsupport::ScreenPixel(rect.right - 10, rect.bottom - 10);
        return first && last && ToColour(*first) == kOwnerColour && ToColour(*last) == kOwnerColour;
    }

    // Opens an OK/Cancel box owned by this window and calls `step` every
    // 50 ms of its loop with the box, until `step` says it is done. A box
    // still open after a minute is closed, which answers Cancel.
    int RunBox(const std::function<bool(HWND box)>& step)
    {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(1);
        onStep = [&] {
            const HWND box = CurrentMessageBoxWindow();
            if (std::chrono::steady_clock::now() > deadline) {
                platform::PostMessage(box, WM_CLOSE, 0, 0);
                return true;
            }
            return box != nullptr && step(box);
        };
        SetTimer(kStepTimer, kStepMs);
        const int answer = ShowSystemMessageBox(GetSafeHwnd(), u"本程序要配套耳麦才能进行语音识别!",
                                                Utf16(kBoxTitle), MB_OKCANCEL);
        KillTimer(kStepTimer);
        return answer;
    }

protected:
    BOOL OnEraseBkgnd(HDC) override { return TRUE; }
    void OnPaint() override
    {
        PAINTSTRUCT paint;
        HDC dc = BeginPaint(&paint);
        RECT client;
        GetClientRect(&client);
        HBRUSH brush = CreateSolidBrush(kOwnerColour);
        FillRect(dc, &client, brush);
        DeleteObject(brush);
        EndPaint(&paint);
    }
    void OnTimer(UINT_PTR timerId) override
    {
        if (timerId == kStepTimer && onStep && onStep()) {
            KillTimer(kStepTimer);
        }
    }
};

// The box stands above its owner and has the keyboard.
bool BoxOnTopWithTheKeyboard()
{
    return testsupport::StackedAbove(kBoxTitle, kOwnerTitle) && testsupport::FocusedTitle() == kBoxTitle;
}

// A fresh display of its own, the sdl2 backend on it, and the owner.
class DisplayFixture {
protected:
    bool StartBackendAndOwner()
    {
        InitializeMessageQueue();
        return StartBackend(BackendKind::Sdl2) && owner.Open();
    }
    void StopBackendAndOwner()
    {
        testsupport::ReleaseLeftButton();
        if (owner.GetSafeHwnd() != nullptr) {
            owner.DestroyWindow();
        }
        StopBackend();
        ShutdownMessageQueue();
    }

    testsupport::VirtualDisplay display;
    OwnerWindow owner;
};

// What a learner or the desktop does to the owner while the box is open.
struct Disturbance {
    const char* what;
    std::function<bool(const RECT& owner)> act;
};

// What the display showed once the disturbance had settled.
struct Outcome {
    bool boxShown = false;
    bool disturbed = false;
    bool boxOnTop = false;
    std::string focus;
    int answer = 0;
    bool ownerEnabledAfter = false;
    std::string focusAfter;
};

class MessageBoxStackingTest : public ::testing::TestWithParam<bool>, protected DisplayFixture {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(display.Started()) << "Xvfb starts";
        if (GetParam()) {
            manager.emplace();
            ASSERT_TRUE(manager->Running()) << "openbox runs on the display (tools/install-deps.sh installs it)";
        }
        ASSERT_TRUE(StartBackendAndOwner());
    }
    void TearDown() override
    {
        StopBackendAndOwner();
        manager.reset();
    }

    // Opens the box, disturbs it once it shows, waits until the display has
    // stood still for half a second, then presses Enter over the owner.
    Outcome Run(const Disturbance& disturbance)
    {
        Outcome outcome;
        enum class Phase { WaitForBox, Settle, WaitForAnswer } phase = Phase::WaitForBox;
        int stillTicks = 0;
        std::string lastPicture;
        const RECT ownerRect = owner.Rect();
        outcome.answer = owner.RunBox([&](HWND) {
            switch (phase) {
            case Phase::WaitForBox:
                if (testsupport::StackedAbove(kBoxTitle, kOwnerTitle)) {
                    outcome.boxShown = true;
                    outcome.disturbed = disturbance.act(ownerRect);
                    phase = Phase::Settle;
                }
                return false;
            case Phase::Settle: {
                outcome.boxOnTop = testsupport::StackedAbove(kBoxTitle, kOwnerTitle);
                outcome.focus = testsupport::FocusedTitle();
                const std::string picture = std::to_string(outcome.boxOnTop) + outcome.focus;
                stillTicks = picture == lastPicture ? stillTicks + 1 : 0;
                lastPicture = picture;
                if (stillTicks >= 10) {
                    testsupport::MovePointerTo(ownerRect.left + 30, ownerRect.bottom - 30);
                    testsupport::PressKey("Return");
                    phase = Phase::WaitForAnswer;
                }
                return false;
            }
            case Phase::WaitForAnswer:
                return false; // Enter ends the box, or the time limit does
            }
            return true;
        });
        outcome.ownerEnabledAfter = IsWindowEnabled(owner.GetSafeHwnd()) != FALSE;
        testsupport::PumpMessagesUntil([] { return testsupport::FocusedTitle() == kOwnerTitle; }, 5000);
        outcome.focusAfter = testsupport::FocusedTitle();
        return outcome;
    }

    std::optional<testsupport::WindowManagerSession> manager;
};

} // namespace

TEST_P(MessageBoxStackingTest, TheBoxStaysAboveItsOwnerWithTheKeyboardAndEnterAnswersIt)
{
    const Disturbance disturbances[] = {
        {"nothing", [](const RECT&) { return true; }},
        {"a click on the owner beside the box",
         [](const RECT& owner) {
             return testsupport::MovePointerTo(owner.left + 30, owner.top + 30) && testsupport::ClickLeftButton();
         }},
        {"another program raising the owner", [](const RECT&) { return testsupport::RaiseWindowTitled(kOwnerTitle); }},
    };
    for (const Disturbance& disturbance : disturbances) {
        const Outcome outcome = Run(disturbance);
        ASSERT_TRUE(outcome.boxShown) << disturbance.what << ": the box opens over its owner";
        EXPECT_TRUE(outcome.disturbed) << disturbance.what;
        EXPECT_TRUE(outcome.boxOnTop) << disturbance.what << ": the box stands above its owner";
        EXPECT_EQ(outcome.focus, kBoxTitle) << disturbance.what << ": the box has the keyboard";
        EXPECT_EQ(outcome.answer, IDOK) << disturbance.what << ": Enter answers it";
        EXPECT_TRUE(outcome.ownerEnabledAfter) << disturbance.what << ": the owner takes input again";
        EXPECT_EQ(outcome.focusAfter, kOwnerTitle) << disturbance.what << ": and has the keyboard again";
    }
}

INSTANTIATE_TEST_SUITE_P(Desktops, MessageBoxStackingTest, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& info) {
                             return std::string(info.param ? "UnderOpenbox" : "WithoutWindowManager");
                         });

namespace {

class StartingWindowManagerTest : public ::testing::Test, protected DisplayFixture {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(display.Started()) << "Xvfb starts";
        ASSERT_TRUE(manager.Running()) << "the hesitant window manager takes the display";
    }
    void TearDown() override { StopBackendAndOwner(); }

    // Long enough that a program that waits for the manager is seen to wait.
    static constexpr int kPatienceMs = 30000;
    testsupport::HesitantWindowManager manager{HESITANT_WINDOW_MANAGER, kPatienceMs};
};

} // namespace

TEST_F(StartingWindowManagerTest, WindowsShowOnceTheManagerAnswersAndTheProgramGoesOnMeanwhile)
{
    // The program starts while the desktop's manager is still starting:
    // showing the frame must not wait for the manager.
    ASSERT_TRUE(StartBackendAndOwner());
    const bool frameHeld = manager.HoldsAMap(20000);
    EXPECT_TRUE(frameHeld) << "the frame was asked to be shown and the program went on while the manager held it";
    EXPECT_FALSE(manager.AnsweredOfItself()) << "nothing waited for the manager's patience to end";
    manager.Answer();
    EXPECT_TRUE(testsupport::PumpMessagesUntil([&] { return owner.ShownOnScreen(); }, 10000))
        << "the frame shows as it painted itself once the manager answers";

    // The notice opens while the manager holds again.
    manager.Hold();
    bool boxHeld = false;
    bool boxOnTop = false;
    const int answer = owner.RunBox([&](HWND) {
        if (!boxHeld) {
            boxHeld = manager.HoldsAMap(0);
            if (boxHeld) {
                manager.Answer();
            }
            return false;
        }
        if (!boxOnTop && BoxOnTopWithTheKeyboard()) {
            boxOnTop = true;
            const RECT rect = owner.Rect();
            testsupport::MovePointerTo(rect.left + 30, rect.bottom - 30);
            testsupport::PressKey("Return");
        }
        return false;
    });
    EXPECT_TRUE(boxHeld) << "the box's loop ran while the manager held the box";
    EXPECT_FALSE(manager.AnsweredOfItself());
    EXPECT_TRUE(boxOnTop) << "once shown, the box stands above the frame with the keyboard";
    EXPECT_EQ(answer, IDOK) << "Enter answers it";
}
