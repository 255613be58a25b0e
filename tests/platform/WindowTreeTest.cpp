/*
 * Tests the window tree on the headless backend. They cover the order of destruction between
 * parents, children and owned windows, cleanup after a creation fails, visibility inherited from
 * ancestors, and geometry in parent coordinates with resize notices. They also cover centring, the
 * return value of EnableWindow, and frames and children whose objects are deleted while their
 * windows are being destroyed. Each test builds ProbeWindows or small framework subclasses, acts
 * on them, then checks the message logs and the global window state.
 */
#include "WindowFixture.h"
#include "platform/framework/Application.h"
#include "platform/framework/FrameWindow.h"

using namespace platform;

TEST_F(WindowTest, DestroyingAParentTellsItFirstAndForgetsItLast)
{
    std::vector<std::pair<char, UINT>> order;
    ProbeWindow parent;
    ProbeWindow child;
    parent.onMessage = [&](UINT message, WPARAM, LPARAM) {
        if (message == WM_DESTROY) {
            order.push_back({'p', message});
        }
    };
    child.onMessage = [&](UINT message, WPARAM, LPARAM) {
        if (message == WM_DESTROY) {
            order.push_back({'c', message});
        }
    };
    ASSERT_TRUE(parent.CreateTopLevel(RECT{0, 0, 100, 100}));
    ASSERT_TRUE(child.CreateChild(&parent, RECT{10, 10, 20, 20}));
    const HWND childHandle = child.GetSafeHwnd();
    // The timer and the posted message leave work pending for the child; destroying the parent
    // must drop both, so the pump below handles nothing.
    child.SetTimer(1, 10);
    child.PostMessage(WM_USER + 1);

    parent.DestroyWindow();

    // The parent hears WM_DESTROY before its child does.
    EXPECT_EQ(order, (std::vector<std::pair<char, UINT>>{{'p', WM_DESTROY}, {'c', WM_DESTROY}}));
    EXPECT_FALSE(child.IsCreated());
    EXPECT_FALSE(IsWindow(childHandle));
    EXPECT_FALSE(HasTimer(childHandle, 1));
    EXPECT_EQ(PumpMessagesFor(50), 0);
}

TEST_F(WindowTest, ACreationThatFailsLeavesNoWindow)
{
    ProbeWindow window;
    // OnCreate returning -1 makes Create fail, yet the window still gets one WM_DESTROY and no
    // top-level window remains.
    window.createAnswer = -1;
    EXPECT_FALSE(window.CreateTopLevel(RECT{0, 0, 10, 10}));
    EXPECT_FALSE(window.IsCreated());
    EXPECT_EQ(window.Count(WM_DESTROY), 1);
    EXPECT_TRUE(GetTopLevelWindows().empty());
}

TEST_F(WindowTest, VisibilityFollowsEveryAncestor)
{
    ProbeWindow parent;
    ProbeWindow child;
    // Style 0 keeps the parent hidden, so the child is not visible even though it has WS_VISIBLE.
    parent.CreateTopLevel(RECT{0, 0, 100, 100}, 0);
    child.CreateChild(&parent, RECT{0, 0, 10, 10});
    EXPECT_FALSE(child.IsWindowVisible());
    parent.ShowWindow(SW_SHOW);
    EXPECT_TRUE(child.IsWindowVisible());
    // ShowWindow returns whether the window was visible before the call.
    EXPECT_TRUE(child.ShowWindow(SW_HIDE)) << "was visible";
    EXPECT_FALSE(child.ShowWindow(SW_HIDE));
    EXPECT_FALSE(child.IsWindowVisible());
}

TEST_F(WindowTest, GeometryIsInParentCoordinatesAndResizesAreReported)
{
    ProbeWindow parent;
    ProbeWindow child;
    ProbeWindow grandchild;
    parent.CreateTopLevel(RECT{100, 50, 400, 250});
    child.CreateChild(&parent, RECT{10, 20, 110, 120});
    grandchild.CreateChild(&child, RECT{5, 5, 15, 15});
    RECT screen;
    grandchild.GetWindowRect(&screen);
    // The offsets add up through each ancestor: 100+10+5 = 115 and 50+20+5 = 75.
    EXPECT_EQ(screen.left, 115);
    EXPECT_EQ(screen.top, 75);
    POINT point{0, 0};
    grandchild.ClientToScreen(&point);
    EXPECT_EQ(point.x, 115);

    const int sizesBefore = child.Count(WM_SIZE);
    child.MoveWindow(30, 30, 100, 100);
    // The child is already 100 by 100 from its creation rect, so moving it without resizing sends
    // no WM_SIZE.
    EXPECT_EQ(child.Count(WM_SIZE), sizesBefore) << "a move of the same size is no resize";
    child.MoveWindow(30, 30, 50, 60);
    ASSERT_EQ(child.Count(WM_SIZE), sizesBefore + 1);
    // lParam packs the new width 50 and height 60.
    EXPECT_EQ(child.Last(WM_SIZE)->lParam, MakePointParam(50, 60));
}

TEST_F(WindowTest, CentringPlacesAWindowOverItsOwnerOrTheScreen)
{
    ProbeWindow owner;
    owner.CreateTopLevel(RECT{100, 100, 500, 400});
    ProbeWindow popup;
    platform::CREATESTRUCT create;
    create.parent = owner.GetSafeHwnd();
    create.style = WS_POPUP;
    create.cx = 100;
    create.cy = 50;
    ASSERT_TRUE(popup.CreateEx(create));
    popup.CenterWindow();
    RECT rect;
    popup.GetWindowRect(&rect);
    // The owner spans 100..500 and 100..400, with its centre at (300, 250); subtracting half of
    // 100 by 50 gives (250, 225).
    EXPECT_EQ(rect.left, 250);
    EXPECT_EQ(rect.top, 225);
    owner.CenterWindow();
    owner.GetWindowRect(&rect);
    // An unowned window is centred on the screen: (screen width - 400) / 2.
    EXPECT_EQ(rect.left, (GetSystemMetrics(SM_CXSCREEN) - 400) / 2);
    EXPECT_EQ(GetOwner(popup.GetSafeHwnd()), owner.GetSafeHwnd());

    owner.DestroyWindow();
    EXPECT_FALSE(popup.IsCreated()) << "owned windows go with their owner";
}

TEST_F(WindowTest, EnableWindowAnswersWhetherItWasDisabled)
{
    ProbeWindow window;
    window.CreateTopLevel(RECT{0, 0, 10, 10});
    // EnableWindow returns whether the window was already disabled: FALSE on the first call, TRUE
    // on the repeat.
    EXPECT_FALSE(window.EnableWindow(FALSE));
    EXPECT_TRUE(window.EnableWindow(FALSE));
    EXPECT_FALSE(window.IsWindowEnabled());
    EXPECT_TRUE(window.EnableWindow(TRUE));
    EXPECT_TRUE(window.IsWindowEnabled());
    // Only the first disable and the re-enable change state, so two WM_ENABLE arrive and the
    // repeated disable sends none.
    EXPECT_EQ(window.Count(WM_ENABLE), 2);
}

namespace {

// A frame that reports when its object is deleted and destroys itself from
// inside one of its own handlers.
class SelfEndingFrame : public fw::FrameWindow {
public:
    explicit SelfEndingFrame(std::vector<std::string>& log) : m_log(log) {}
    ~SelfEndingFrame() override { m_log.push_back("deleted"); }

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        if (message == WM_USER) {
            DestroyWindow();
            // Logged after DestroyWindow inside the handler; the object must still be alive here,
            // and its window already gone.
            m_log.push_back(IsCreated() ? "handler ends, still created" : "handler ends");
            return 0;
        }
        return fw::FrameWindow::WindowProc(message, wParam, lParam);
    }

private:
    std::vector<std::string>& m_log;
};

class OneWindowApplication : public fw::Application {
public:
    BOOL InitInstance() override { return TRUE; }
};

} // namespace

TEST_F(WindowTest, AFrameDestroyedFromItsOwnHandlerIsDeletedOnlyAfterTheHandlerReturns)
{
    std::vector<std::string> log;
    OneWindowApplication application;
    // Created on the heap and never deleted by the test; the log shows the framework deleting it
    // once its handler has returned.
    auto* frame = new SelfEndingFrame(log);
    ASSERT_TRUE(frame->LoadFrame(u"Quorvellan"));
    application.SetMainWindow(frame);

    frame->PostMessage(WM_USER);
    PumpPendingMessages();

    EXPECT_EQ(log, (std::vector<std::string>{"handler ends", "deleted"}));
    // Losing the main window clears AfxGetMainWnd and posts WM_QUIT.
    EXPECT_EQ(fw::AfxGetMainWnd(), nullptr);
    MSG message;
    ASSERT_TRUE(PeekMessage(message, true));
    EXPECT_EQ(message.message, WM_QUIT) << "the end of the main window ends the program";
}

TEST_F(WindowTest, DeletingAChildObjectDuringItsParentsDestructionIsSafe)
{
    struct Parent : ProbeWindow {
        ProbeWindow* child = new ProbeWindow;
        // Deletes the child object while the parent's destruction is still under way and the
        // child's window is due to go with it.
        void OnDestroy() override
        {
            delete child;
            child = nullptr;
        }
    } parent;
    parent.CreateTopLevel(RECT{0, 0, 50, 50});
    parent.child->CreateChild(&parent, RECT{0, 0, 10, 10});
    parent.DestroyWindow();
    EXPECT_EQ(parent.child, nullptr);
    EXPECT_TRUE(GetTopLevelWindows().empty());
}
