/*
 * Tests the fw framework classes on the WindowTest fixture: modal dialogs, tooltips and frame
 * views. ScriptedDialog runs a caller's script from OnInitDialog, which runs once the dialog has
 * been created inside DoModal, so a test can feed input to its own modal loop and see what result
 * comes back. The other tests drive tooltips and view activation with simulated mouse input and
 * message pumping, checking the state after each step.
 */
#include "WindowFixture.h"
#include "platform/MessageBox.h"
#include "platform/framework/Dialog.h"
#include "platform/framework/FrameWindow.h"
#include "platform/framework/ToolTip.h"
#include "platform/framework/View.h"

using namespace platform;

namespace {

// A dialog that, once up, feeds itself the input a test names.
class ScriptedDialog : public fw::Dialog {
public:
    // 316 x 180 is the template's size in dialog units, which TemplateSizeInPixels turns into
    // pixels.
    ScriptedDialog(fw::Window* parent, std::function<void(HWND)> script)
        : fw::Dialog(fw::DialogTemplate{316, 180}, parent), m_script(std::move(script))
    {
    }
    bool ownerWasEnabledDuringTheRun = true;
    fw::Window* owner = nullptr;

protected:
    BOOL OnInitDialog() override
    {
        // The owner's state is read while DoModal runs; the tests below expect it to be disabled
        // then.
        fw::Dialog::OnInitDialog();
        if (owner != nullptr) {
            ownerWasEnabledDuringTheRun = owner->IsWindowEnabled() != FALSE;
        }
        // The script runs before the modal loop takes messages; what it sends or posts is handled
        // once the loop runs.
        m_script(GetSafeHwnd());
        return TRUE;
    }

private:
    std::function<void(HWND)> m_script;
};

} // namespace

TEST_F(WindowTest, ModalDialogAnswersEnterEscapeAndClose)
{
    ProbeWindow owner;
    owner.CreateTopLevel(RECT{0, 0, 400, 300});
    struct Case {
        const char* name;
        std::function<void(HWND)> script;
        int expected;
    };
    const Case cases[] = {
        {"Enter", [](HWND dialog) { SimulateKey(dialog, VK_RETURN); }, IDOK},
        {"Escape", [](HWND dialog) { SimulateKey(dialog, VK_ESCAPE); }, IDCANCEL},
        {"close", [](HWND dialog) { PostMessage(dialog, WM_CLOSE, 0, 0); }, IDCANCEL},
    };
    for (const Case& c : cases) {
        ScriptedDialog dialog(&owner, c.script);
        dialog.owner = &owner;
        EXPECT_EQ(dialog.DoModal(), c.expected) << c.name;
        EXPECT_FALSE(dialog.ownerWasEnabledDuringTheRun) << c.name;
        // Once DoModal returns, the owner is enabled again and the dialog's window is gone.
        EXPECT_TRUE(owner.IsWindowEnabled()) << c.name;
        EXPECT_FALSE(dialog.IsCreated()) << c.name;
    }
}

TEST_F(WindowTest, TheModalLoopKeepsDeliveringPostedMessagesAndTimers)
{
    ProbeWindow owner;
    owner.CreateTopLevel(RECT{0, 0, 400, 300});
    owner.SetTimer(9, 100);
    owner.onMessage = [&](UINT message, WPARAM wParam, LPARAM) {
        if (message == WM_TIMER && wParam == 9) {
            owner.KillTimer(9);
            // Timer 9 fires while the dialog's modal loop runs, and the message it posts is
            // handled there as well.
            owner.PostMessage(WM_USER + 7);
        }
    };
    fw::Window* dialogWindow = nullptr;
    ScriptedDialog dialog(&owner, [&](HWND handle) { dialogWindow = fw::Window::FromHandle(handle); });
    // The first handler is copied into `previous` and called first, so the timer step still runs
    // before this one ends the dialog with 42.
    owner.onMessage = [&, previous = owner.onMessage](UINT message, WPARAM wParam, LPARAM lParam) {
        previous(message, wParam, lParam);
        if (message == WM_USER + 7) {
            dialog.EndDialog(42);
        }
    };
    EXPECT_EQ(dialog.DoModal(), 42);
    EXPECT_NE(dialogWindow, nullptr);
    // The posted message arrives exactly once.
    EXPECT_EQ(owner.Count(WM_USER + 7), 1);
}

TEST_F(WindowTest, DialogUnitsFollowTheDialogFont)
{
    fw::Dialog dialog(fw::DialogTemplate{316, 180}, nullptr);
    const SIZE size = dialog.TemplateSizeInPixels();
    // Bounds rather than exact sizes, since dialog units scale with the dialog font's measures.
    EXPECT_GT(size.cx, 400);
    EXPECT_LT(size.cx, 600);
    EXPECT_GT(size.cy, 250);
    EXPECT_LT(size.cy, 360);
}

namespace {

class TippedWindow : public ProbeWindow {
public:
    fw::ToolTip tip;
    BOOL PreTranslateMessage(const MSG& message) override
    {
        // The tip sees each message before the window's own pre-translation, which lets it follow
        // moves and presses.
        tip.RelayEvent(message);
        return ProbeWindow::PreTranslateMessage(message);
    }
};

} // namespace

TEST_F(WindowTest, ATooltipShowsAfterItsDelayAndHidesOnPressAndWhenThePointerLeaves)
{
    ProbeWindow top;
    top.CreateTopLevel(RECT{0, 0, 300, 200});
    TippedWindow tool;
    tool.CreateChild(&top, RECT{10, 10, 40, 40});
    ASSERT_TRUE(tool.tip.Create(&tool));
    tool.tip.SetDelayTime(10);
    ASSERT_TRUE(tool.tip.AddTool(&tool, u"退出"));

    SimulateMouseMove(top.GetSafeHwnd(), 20, 20);
    // The delay is 10: after 5 the tip is not up yet, and after 25 in all it is.
    PumpMessagesFor(5);
    EXPECT_FALSE(tool.tip.IsTipShown());
    PumpMessagesFor(20);
    ASSERT_TRUE(tool.tip.IsTipShown());
    EXPECT_EQ(tool.tip.ShownText(), u"退出");
    EXPECT_TRUE(tool.tip.IsWindowVisible());

    // A press on the tool hides the tip at once.
    SimulateMouseButton(top.GetSafeHwnd(), WM_LBUTTONDOWN, 20, 20);
    PumpMessagesFor(1);
    EXPECT_FALSE(tool.tip.IsTipShown());

    SimulateMouseButton(top.GetSafeHwnd(), WM_LBUTTONUP, 20, 20);
    SimulateMouseMove(top.GetSafeHwnd(), 21, 20);
    PumpMessagesFor(30);
    EXPECT_TRUE(tool.tip.IsTipShown()) << "it comes back on the next move";
    // (200, 150) lies outside the tool's 10-40 rectangle, so the tip goes.
    SimulateMouseMove(top.GetSafeHwnd(), 200, 150);
    PumpMessagesFor(150);
    EXPECT_FALSE(tool.tip.IsTipShown());

    // Deactivated, the tip stays hidden even while the pointer is over the tool.
    tool.tip.Activate(FALSE);
    SimulateMouseMove(top.GetSafeHwnd(), 20, 20);
    PumpMessagesFor(50);
    EXPECT_FALSE(tool.tip.IsTipShown());
}

namespace {

class ClickView : public fw::View {
public:
    int draws = 0;

protected:
    void OnDraw(HDC) override { ++draws; }
};

class Frame : public fw::FrameWindow {};

} // namespace

TEST_F(WindowTest, AClickedViewBecomesItsFramesActiveViewAndTakesTheFocus)
{
    auto* frame = new Frame;
    ASSERT_TRUE(frame->LoadFrame(u"frame", WS_POPUP | WS_VISIBLE));
    frame->MoveWindow(0, 0, 200, 200);
    ClickView view;
    ASSERT_TRUE(view.Create(fw::WindowClass{}, u"", WS_CHILD | WS_VISIBLE, RECT{0, 0, 50, 50}, frame));
    PumpPendingMessages();
    // The first pump draws the view once; it only becomes the active view when clicked.
    EXPECT_EQ(view.draws, 1);
    EXPECT_EQ(frame->GetActiveView(), nullptr);

    // (10, 10) lies inside the view's 0-50 rectangle.
    SimulateClick(frame->GetSafeHwnd(), 10, 10);
    PumpPendingMessages();
    EXPECT_EQ(frame->GetActiveView(), &view);
    EXPECT_EQ(GetFocus(), view.GetSafeHwnd());

    // Destroying the active view clears the frame's active view.
    view.DestroyWindow();
    EXPECT_EQ(frame->GetActiveView(), nullptr);
    frame->DestroyWindow(); // deletes itself
}
