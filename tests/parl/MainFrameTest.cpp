/*
 * Drives a created CMainFrame through messages, page switches and timers. It checks what the
 * pages, timers, toolbar buttons and current recording controller show afterwards. Most tests call
 * CreateFrame first, then ShowPage or post messages and pump them in virtual time. They read
 * results from window rectangles, visibility, timers, pixels and the controller's recorded calls.
 * BlockingUpgrade stands in for a network check and GoalDialogDriver for a user inside the goal
 * dialog's modal loop. SentenceList is shared, so tests that fill it empty it before they end.
 */
#include <chrono>
#include <future>
#include <memory>
#include <set>

#include "ChangeByMessage.h"
#include "MainFrameFixture.h"
#include "app/QuorvellanApp.h"
#include "data/ProgressStore.h"
#include "events/EventRoad.h"
#include "events/Messages.h"
#include "frame/MainFrame.h"
#include "lists/SentenceList.h"
#include "pages/BarPages.h"
#include "pages/ListPages.h"
#include "platform/Sync.h"
#include "upgrade/Upgrade.h"
#include "widgets/DoubleCushion.h"
#include "widgets/CheckButton.h"
#include "widgets/CommandButton.h"

using namespace platform;

namespace {

// An upgrade check that blocks until it is cancelled, as a check waiting on
// the network would.
class BlockingUpgrade : public CUpgrade {
public:
    std::promise<void> started; // a real wait: the check's thread is not in virtual time
    platform::Event release{true, false};
    std::atomic<bool> returned{false};

    // Run sets started so the test knows the check's thread is inside, then blocks until release
    // is set. Cancel sets release after the base cancel, which is what lets Run return and the
    // thread be joined.
    int Run() override
    {
        started.set_value();
        release.Wait(INFINITE_WAIT);
        returned = true;
        return 0;
    }
    void Cancel() override
    {
        CUpgrade::Cancel();
        release.Set();
    }
};

class MainFrameTest : public MainFrameFixture {};

} // namespace

TEST_F(MainFrameTest, EveryMessageNumberReachesItsEvent)
{
    CreateFrame();
    struct Case {
        UINT message;
        WPARAM wParam;
        const char* expected; // "" when no event
    };
    const Case cases[] = {
        {UM_SOUND_END, 7, "PlaySoundEndEvent(7)"},
        {UM_ASR_RESULT, 0, "AsrEndEvent(4026)"},
        {UM_ASR_MIC_EVENT, 1, "BeginOfSpeechEvent(0)"},
        {UM_ASR_MIC_EVENT, 2, ""},
        {UM_ASR_MIC_EVENT, 4, ""},
        {UM_ASR_TIMEOUT, 0, "AsrEndEvent(4028)"},
        {UM_GOAL_CLOSED, 0, "DisplayGoalEndEvent(0)"},
        {WM_USER + 99, 0, ""},
    };
    // Each message is sent synchronously to the frame and must return 0. The controller's calls
    // are cleared first, so only this message's event, or none, is recorded.
    for (const Case& c : cases) {
        Current().calls.clear();
        EXPECT_EQ(SendMessage(MainWindow, c.message, c.wParam, 0), 0) << c.message;
        // An empty expected string means no event at all: the mic event with wParam 2 or 4, and
        // the unknown WM_USER + 99.
        const std::vector<std::string> expected =
            *c.expected == '\0' ? std::vector<std::string>{} : std::vector<std::string>{c.expected};
        EXPECT_EQ(Current().calls, expected) << c.message << " " << c.wParam;
    }
}

TEST_F(MainFrameTest, TheFrameIsABorderlessRoundedWindowInTheMiddleOfTheScreen)
{
    CreateFrame();
    RECT rect;
    GetWindowRect(MainWindow, &rect);
    EXPECT_EQ(rect.right - rect.left, 1024);
    EXPECT_EQ(rect.bottom - rect.top, 576);
    // The frame is centred: on a 1920 x 1080 screen it sits at (1920 - 1024) / 2 = 448 and (1080 -
    // 576) / 2 = 252.
    EXPECT_EQ(rect.left, (GetSystemMetrics(SM_CXSCREEN) - 1024) / 2);
    EXPECT_EQ(rect.top, (GetSystemMetrics(SM_CYSCREEN) - 576) / 2);
    EXPECT_EQ(GetWindowStyle(MainWindow) & WS_CAPTION, 0u);
    // The window shape leaves out the corner pixel and keeps the centre.
    EXPECT_FALSE(WindowShapeContains(MainWindow, 0, 0));
    EXPECT_TRUE(WindowShapeContains(MainWindow, 512, 288));
    EXPECT_EQ(GetWindowText(MainWindow), u"Quorvellan");
}

TEST_F(MainFrameTest, EveryPageHasItsRectangleAndStartsHidden)
{
    CreateFrame();
    struct Case {
        const char* page;
        fw::Window* window;
        RECT rect;
    };
    const Case cases[] = {
        {"title bar", frame->m_pTitleView, {10, 10, 1014, 79}},
        {"state bar", frame->m_pStateView, {10, 524, 1014, 566}},
        {"dialog selector", frame->m_pSelectDialogView, {789, 494, 969, 524}},
        {"toolbar", frame->m_pToolbarView, {969, 79, 1014, 524}},
        {"test counter", frame->m_pTestButtonWnd, {740, 96, 968, 123}},
        {"key-sentence list", frame->m_pKeySentenceWnd, {10, 130, 969, 489}},
        {"key-sentence test list", frame->m_pKeySentenceTestWnd, {10, 130, 969, 489}},
        {"dialog training list", frame->m_pDialogTrainingWnd, {10, 130, 969, 489}},
        {"dialog test list", frame->m_pDialogTestWnd, {10, 130, 969, 489}},
        {"free dialog list", frame->m_pFreeParlWnd, {10, 130, 969, 489}},
        {"welcome page", frame->m_pWelcomeWnd, {10, 79, 1014, 524}},
        {"course list", frame->m_pSelectCourseWnd, {265, 135, 1013, 465}},
    };
    RECT frameRect;
    GetWindowRect(MainWindow, &frameRect);
    for (const Case& c : cases) {
        ASSERT_NE(c.window, nullptr) << c.page;
        RECT rect;
        c.window->GetWindowRect(&rect);
        // Rectangles are compared relative to the frame's top-left. The five lists share 10,130 to
        // 969,489, a 959 x 359 pane.
        EXPECT_EQ(rect.left - frameRect.left, c.rect.left) << c.page;
        EXPECT_EQ(rect.top - frameRect.top, c.rect.top) << c.page;
        EXPECT_EQ(rect.right - frameRect.left, c.rect.right) << c.page;
        EXPECT_EQ(rect.bottom - frameRect.top, c.rect.bottom) << c.page;
        EXPECT_FALSE(c.window->IsWindowVisible()) << c.page;
    }
    // Creating the frame must not start the test counter's timer while its page is hidden.
    EXPECT_FALSE(HasTimer(frame->m_pTestButtonWnd->GetSafeHwnd(), CTestButtonWnd::TIMER_TEST_COUNTER));
}

TEST_F(MainFrameTest, EachModeShowsItsPagesAndExactlyItsToolbarButtons)
{
    CreateFrame();
    const std::set<int> common{kButtonHome,      kButtonFeedback,        kButtonKeySentence, kButtonDialogTraining,
                               kButtonFreeParl, kButtonKeySentenceTest, kButtonDialogTest};
    auto with = [&](int extra) {
        std::set<int> commands = common;
        commands.insert(extra);
        return commands;
    };
    struct Case {
        int mode;
        std::set<int> buttons;
        std::vector<fw::Window*> visible;
    };
    // Modes 1 and 2 show no toolbar. Modes 3 and 4 add the show-Chinese button to the common
    // seven, 5 adds the hint button, 6 adds none and 7 adds the role button. Modes 0 and 9 lie
    // outside 1 to 7: they hide every page, and ShownPage then reports 0.
    const Case cases[] = {
        {1, {}, {frame->m_pTitleView, frame->m_pStateView, frame->m_pWelcomeWnd}},
        {2, {}, {frame->m_pTitleView, frame->m_pStateView, frame->m_pSelectCourseWnd}},
        {3, with(kButtonShowChinese), {frame->m_pTitleView, frame->m_pStateView, frame->m_pToolbarView, frame->m_pKeySentenceWnd}},
        {4, with(kButtonShowChinese),
         {frame->m_pTitleView, frame->m_pStateView, frame->m_pToolbarView, frame->m_pDialogTrainingWnd,
          frame->m_pSelectDialogView}},
        {5, with(kButtonHint), {frame->m_pTitleView, frame->m_pStateView, frame->m_pToolbarView, frame->m_pFreeParlWnd}},
        {6, common,
         {frame->m_pTitleView, frame->m_pStateView, frame->m_pToolbarView, frame->m_pKeySentenceTestWnd,
          frame->m_pTestButtonWnd}},
        {7, with(kButtonRole),
         {frame->m_pTitleView, frame->m_pStateView, frame->m_pToolbarView, frame->m_pDialogTestWnd,
          frame->m_pTestButtonWnd, frame->m_pSelectDialogView}},
        {0, {}, {}},
        {9, {}, {}},
    };
    const std::vector<fw::Window*> pages{frame->m_pTitleView,         frame->m_pStateView,       frame->m_pSelectDialogView,
                                         frame->m_pToolbarView,       frame->m_pTestButtonWnd,   frame->m_pKeySentenceWnd,
                                         frame->m_pKeySentenceTestWnd, frame->m_pDialogTrainingWnd, frame->m_pDialogTestWnd,
                                         frame->m_pFreeParlWnd,       frame->m_pWelcomeWnd,      frame->m_pSelectCourseWnd};
    for (const Case& c : cases) {
        frame->ShowPage(c.mode);
        for (fw::Window* page : pages) {
            const bool expected = std::find(c.visible.begin(), c.visible.end(), page) != c.visible.end();
            EXPECT_EQ(page->IsWindowVisible() != FALSE, expected) << "mode " << c.mode;
        }
        // Toolbar buttons are compared only in modes 3 to 7, where the toolbar is shown.
        if (c.mode >= 3 && c.mode <= 7) {
            EXPECT_EQ(VisibleToolbarCommands(), c.buttons) << "mode " << c.mode;
        }
        EXPECT_EQ(frame->m_pStateView->m_pPlayButton->IsWindowVisible() != FALSE, c.mode >= 3 && c.mode <= 7)
            << "mode " << c.mode;
        EXPECT_EQ(frame->ShownPage(), c.mode >= 1 && c.mode <= 7 ? c.mode : 0);
    }
}

TEST_F(MainFrameTest, ShownListsRunTheirRepaintTimersAndHiddenOnesDoNot)
{
    CreateFrame();
    // Timers follow visibility across switches. Leaving mode 3 stops the key-sentence repaint
    // timer, mode 5 starts both free-dialog repaint timers, and mode 6 starts the test counter,
    // which mode 1 stops again.
    frame->ShowPage(3);
    EXPECT_TRUE(HasTimer(frame->m_pKeySentenceWnd->GetSafeHwnd(), CListWindowBase::TIMER_REPAINT));
    frame->ShowPage(5);
    EXPECT_FALSE(HasTimer(frame->m_pKeySentenceWnd->GetSafeHwnd(), CListWindowBase::TIMER_REPAINT));
    EXPECT_TRUE(HasTimer(frame->m_pFreeParlWnd->GetSafeHwnd(), CFreeParlWnd::TIMER_REPAINT_PARTNER));
    EXPECT_TRUE(HasTimer(frame->m_pFreeParlWnd->GetSafeHwnd(), CFreeParlWnd::TIMER_REPAINT_LEARNER));
    frame->ShowPage(6);
    EXPECT_FALSE(HasTimer(frame->m_pFreeParlWnd->GetSafeHwnd(), CFreeParlWnd::TIMER_REPAINT_LEARNER));
    EXPECT_TRUE(HasTimer(frame->m_pTestButtonWnd->GetSafeHwnd(), CTestButtonWnd::TIMER_TEST_COUNTER));
    frame->ShowPage(1);
    EXPECT_FALSE(HasTimer(frame->m_pTestButtonWnd->GetSafeHwnd(), CTestButtonWnd::TIMER_TEST_COUNTER));
    EXPECT_FALSE(HasTimer(frame->m_pKeySentenceTestWnd->GetSafeHwnd(), CListWindowBase::TIMER_REPAINT));
}

TEST_F(MainFrameTest, NoHiddenPageRunsATimerInAnyMode)
{
    CreateFrame();
    const UINT_PTR pageTimers[] = {CListWindowBase::TIMER_REPAINT,
                                   CListWindowBase::TIMER_REVEAL,
                                   CListWindowBase::TIMER_MIC_ANIMATION,
                                   CListWindowBase::TIMER_POINT_ANIMATION,
                                   CListWindowBase::TIMER_RESULT_FADE,
                                   CKeySentenceTestWnd::TIMER_TEST_MIC_ANIMATION,
                                   CKeySentenceTestWnd::TIMER_TEST_POINT_ANIMATION,
                                   CFreeParlWnd::TIMER_REPAINT_PARTNER,
                                   CFreeParlWnd::TIMER_REPAINT_LEARNER,
                                   CFreeParlWnd::TIMER_WORD_REVEAL,
                                   CFreeParlWnd::TIMER_HINT_FADE,
                                   CTestButtonWnd::TIMER_TEST_COUNTER};
    // Modes 2 and 1 come last, so each list page has been shown and then hidden by the time they
    // are checked.
    for (int mode : {3, 4, 5, 6, 7, 2, 1}) {
        frame->ShowPage(mode);
        // The goal dialog's end restarts the three lists' timers, shown or not.
        frame->StopListTimers();
        frame->StartListTimers();
        PumpMessagesFor(100);
        for (fw::Window* page : {static_cast<fw::Window*>(frame->m_pKeySentenceWnd),
                                 static_cast<fw::Window*>(frame->m_pKeySentenceTestWnd),
                                 static_cast<fw::Window*>(frame->m_pDialogTrainingWnd),
                                 static_cast<fw::Window*>(frame->m_pDialogTestWnd),
                                 static_cast<fw::Window*>(frame->m_pFreeParlWnd),
                                 static_cast<fw::Window*>(frame->m_pTestButtonWnd)}) {
            // Shown pages may run their timers; only hidden ones must hold none of the twelve ids.
            if (page->IsWindowVisible()) {
                continue;
            }
            for (UINT_PTR timer : pageTimers) {
                EXPECT_FALSE(HasTimer(page->GetSafeHwnd(), timer)) << "mode " << mode << ", timer " << timer;
            }
        }
    }
}

TEST_F(MainFrameTest, TheTestCounterAndItsListPaintNothingWhileNothingChanges)
{
    CreateFrame();
    SentenceList.assign(3, SentenceItem{});
    frame->ShowPage(6);
    PumpMessagesFor(100);
    // After 100 ms to settle, this paint count is the baseline; with the list unchanged, no paint
    // may follow.
    const std::uint64_t paints = CDoubleCushion::PaintsSoFar();
    PumpMessagesFor(500); // a hundred counter ticks, twenty-five list ticks
    EXPECT_EQ(CDoubleCushion::PaintsSoFar(), paints);

    // Marking one item passed must reach the counter within 20 ms and cause at least one paint.
    SentenceList[1].colour = kColourPassed;
    PumpMessagesFor(20);
    EXPECT_EQ(frame->m_pTestButtonWnd->Passed(), 1);
    EXPECT_GT(CDoubleCushion::PaintsSoFar(), paints);

    // Left alone, the counter and the list rest; a verdict that arrives as a
    // message shows within one count period, as it did with every tick run.
    PumpMessagesFor(100);
    // Once the counter's timer rests, the verdict posted for 1234 ms later changes item 2 without
    // a tick. Passed therefore stays 1 until one count period, at least 10 ms, has been pumped.
    EXPECT_TRUE(IsTimerResting(frame->m_pTestButtonWnd->GetSafeHwnd(), CTestButtonWnd::TIMER_TEST_COUNTER));
    ChangeByMessage verdict([] { SentenceList[2].colour = kColourPassed; });
    const std::uint64_t due = verdict.PostAfter(1234);
    int dispatched = PumpMessagesFor(1234);
    ASSERT_TRUE(verdict.Made());
    EXPECT_EQ(frame->m_pTestButtonWnd->Passed(), 1) << "not before its tick";
    dispatched += PumpMessagesFor(CTestButtonWnd::kCountMs < 10 ? 10 : CTestButtonWnd::kCountMs);
    EXPECT_EQ(frame->m_pTestButtonWnd->Passed(), 2) << "at the first tick after " << due;
    EXPECT_LE(dispatched, 12) << "a few ticks around the verdict, not one every ten milliseconds";
    // SentenceList is global, so it is emptied for later tests.
    SentenceList.clear();
}

TEST_F(MainFrameTest, EveryPageLeftAloneLetsTheLoopSleep)
{
    CreateFrame();
    SentenceList.assign(3, SentenceItem{});
    for (int mode : {1, 2, 3, 4, 5, 6, 7}) {
        frame->ShowPage(mode);
        // One second lets each page finish its start-up ticks; the following ten seconds must then
        // dispatch at most 3 messages.
        PumpMessagesFor(1000);
        // Entering the loop wakes the shown page's timers for one tick each.
        EXPECT_LE(PumpMessagesFor(10000), 3) << "mode " << mode;
    }
    SentenceList.clear();
}

TEST_F(MainFrameTest, ButtonStateOperationsEnableCheckAndRetipTheirButton)
{
    CreateFrame();
    CCheckButton* showChinese = frame->m_pToolbarView->m_pShowChineseButton;
    // Checking the show-Chinese button enables it again after DisableButton and switches its
    // tooltip to the checked text.
    frame->DisableButton(kButtonShowChinese);
    EXPECT_FALSE(showChinese->IsWindowEnabled());
    frame->CheckShowChineseButton();
    EXPECT_TRUE(showChinese->IsWindowEnabled());
    EXPECT_EQ(showChinese->IsChecked(), 1);
    EXPECT_EQ(showChinese->GetToolTipText(), u"隐藏中文");
    frame->UncheckPlayButton();
    EXPECT_EQ(frame->m_pStateView->m_pPlayButton->IsChecked(), 0);
    EXPECT_EQ(frame->m_pStateView->m_pPlayButton->GetToolTipText(), u"暂停");
    // m_pButtons[1] is dialog 2's button: disabling it keeps its tooltip, while checking enables
    // it and changes the tooltip's form.
    CCheckButton* dialog2 = frame->m_pSelectDialogView->m_pButtons[1];
    frame->DisableDialogButton2();
    EXPECT_FALSE(dialog2->IsWindowEnabled());
    EXPECT_EQ(dialog2->GetToolTipText(), u"对话2") << "disabling keeps the tooltip";
    frame->CheckDialogButton2();
    EXPECT_TRUE(dialog2->IsWindowEnabled());
    EXPECT_EQ(dialog2->IsChecked(), 1);
    EXPECT_EQ(dialog2->GetToolTipText(), u"对话二");
}

TEST_F(MainFrameTest, MinimisingKeepsThePageForTheRestore)
{
    CreateFrame();
    frame->ShowPage(3);
    // UM_MINIMIZE is posted and pumped. After SW_RESTORE the frame still reports page 3 and shows
    // its list.
    PostMessage(MainWindow, UM_MINIMIZE, 0, 0);
    PumpPendingMessages();
    EXPECT_TRUE(IsIconic(MainWindow));
    ShowWindow(MainWindow, SW_RESTORE);
    PumpPendingMessages();
    EXPECT_FALSE(IsIconic(MainWindow));
    EXPECT_EQ(frame->ShownPage(), 3);
    EXPECT_TRUE(frame->m_pKeySentenceWnd->IsWindowVisible());
}

namespace {

// Drives the goal dialog from inside its modal loop: looks at it, clicks
// outside the close area, then on it.
class GoalDialogDriver : public fw::Window {
public:
    HWND dialog = nullptr;
    RECT dialogRect{};
    COLORREF picturePixel = 0;
    // Starts true so the test fails if WM_USER + 1 is never handled and the timer never looked at;
    // the flag below starts false for the same reason.
    bool listTimerRanDuringDialog = true;
    bool stillOpenAfterClickOutsideCloseArea = false;
    HWND keySentenceList = nullptr;

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        // Posted after UM_SHOW_GOAL, this message is dispatched by the goal dialog's modal loop,
        // where the dialog is the last top-level window.
        if (message == WM_USER + 1) {
            dialog = GetTopLevelWindows().back();
            platform::GetWindowRect(dialog, &dialogRect);
            platform::UpdateWindow(dialog);
            // 270,200 is the middle of the 540 x 330 picture the test writes.
            picturePixel = GetWindowPixel(dialog, 270, 200);
            listTimerRanDuringDialog = HasTimer(keySentenceList, 4097);
            // A move and a click at 10,10 lie outside the close area, so the dialog must stay
            // open. The 10 ms timer lets it react before the closing click.
            SimulateMouseMove(dialog, 10, 10);
            SimulateClick(dialog, 10, 10);
            SetTimer(1, 10);
            return 0;
        }
        if (message == WM_TIMER) {
            KillTimer(1);
            stillOpenAfterClickOutsideCloseArea = IsWindow(dialog) != FALSE;
            // A click at 500,10 is on the close area and ends the modal loop.
            SimulateClick(dialog, 500, 10);
            return 0;
        }
        return fw::Window::WindowProc(message, wParam, lParam);
    }
};

} // namespace

TEST_F(MainFrameTest, TheGoalDialogShowsTheLessonsPictureAndStopsTheListsMeanwhile)
{
    // The picture is written for lesson 3 with a known colour and size, so the dialog must show
    // that colour and take 540 x 330.
    WriteSkinPicture("study_purpos_3.bmp", RGB(10, 120, 200), 540, 330);
    CreateFrame();
    frame->ShowPage(3);
    GoalDialogDriver driver;
    driver.CreateHandle();
    driver.keySentenceList = frame->m_pKeySentenceWnd->GetSafeHwnd();
    Current().calls.clear();

    // UM_SHOW_GOAL runs the dialog modally, so the driver's message, posted after it, is handled
    // from inside that loop.
    PostMessage(MainWindow, UM_SHOW_GOAL, 3, 0);
    driver.PostMessage(WM_USER + 1);
    PumpMessagesFor(100);

    EXPECT_EQ(frame->GoalLesson(), 3);
    EXPECT_EQ(driver.picturePixel, RGB(10, 120, 200));
    RECT frameRect;
    GetWindowRect(MainWindow, &frameRect);
    EXPECT_EQ(driver.dialogRect.right - driver.dialogRect.left, 540);
    EXPECT_EQ(driver.dialogRect.bottom - driver.dialogRect.top, 330);
    // Centred across the frame: 1024 - 540 = 484, halved to 242 past the frame's left edge.
    EXPECT_EQ(driver.dialogRect.left, frameRect.left + (1024 - 540) / 2);
    EXPECT_FALSE(driver.listTimerRanDuringDialog);
    EXPECT_TRUE(driver.stillOpenAfterClickOutsideCloseArea);
    EXPECT_FALSE(IsWindow(driver.dialog));
    EXPECT_EQ(Current().calls, std::vector<std::string>{"DisplayGoalEndEvent(0)"});
    // Restarted for all three; a hidden list's timer waits until it shows.
    EXPECT_TRUE(HasTimer(frame->m_pKeySentenceWnd->GetSafeHwnd(), 4097));
    // The two hidden lists hold timer 4097 only while shown and lose it again when hidden.
    for (CListWindowBase* hidden : {static_cast<CListWindowBase*>(frame->m_pDialogTestWnd),
                                    static_cast<CListWindowBase*>(frame->m_pDialogTrainingWnd)}) {
        EXPECT_FALSE(HasTimer(hidden->GetSafeHwnd(), 4097));
        hidden->ShowWindow(SW_SHOW);
        EXPECT_TRUE(HasTimer(hidden->GetSafeHwnd(), 4097));
        hidden->ShowWindow(SW_HIDE);
        EXPECT_FALSE(HasTimer(hidden->GetSafeHwnd(), 4097));
    }
}

TEST_F(MainFrameTest, QuitEndsTheUpgradeCheckBeforeItsObjectGoesAndDestroysEverything)
{
    std::weak_ptr<BlockingUpgrade> check;
    // The maker is installed before CreateFrame so the frame's check is a BlockingUpgrade. check
    // is weak, so it expires only when every owner has released the object.
    InstallUpgradeCheckMaker([&] {
        auto upgrade = std::make_shared<BlockingUpgrade>();
        check = upgrade;
        return upgrade;
    });
    CreateFrame();
    ASSERT_FALSE(check.expired());
    // A real wait of up to 10 s, because the check runs on its own thread outside virtual time.
    ASSERT_EQ(check.lock()->started.get_future().wait_for(std::chrono::seconds(10)), std::future_status::ready);
    // Child windows are listed now, while the frame exists, so each can be checked as gone after
    // the quit.
    const std::vector<HWND> pages = GetChildWindows(MainWindow);

    // Both messages are queued and then handled in order by a single pump.
    PostMessage(MainWindow, UM_SOUND_END, 1, 0);
    PostMessage(MainWindow, UM_QUIT, 0, 0);
    PumpPendingMessages();

    EXPECT_TRUE(check.expired()) << "the check was joined and released";
    EXPECT_FALSE(IsWindow(MainWindow));
    for (HWND page : pages) {
        EXPECT_FALSE(IsWindow(page));
    }
    // The quit clears every Controllers slot, so TearDown's deletes later see only nullptr.
    for (IEventHandler* controller : Controllers) {
        EXPECT_EQ(controller, nullptr);
    }
    EXPECT_EQ(fw::AfxGetMainWnd(), nullptr) << "the frame deleted itself";
}

TEST_F(MainFrameTest, AMissingBackgroundLeavesTheWindowWhiteWithoutAMessage)
{
    CreateFrame();
    // Without Background.bmp the window paints white at 500,300 and shows no message box.
    EXPECT_EQ(GetWindowPixel(MainWindow, 500, 300), RGB(255, 255, 255));
    EXPECT_TRUE(ShownMessageBoxes().empty());
}

TEST_F(MainFrameTest, TheBackgroundPictureFillsTheWindow)
{
    WriteSkinPicture("Background.bmp", RGB(243, 241, 244), 1024, 576);
    CreateFrame();
    EXPECT_EQ(GetWindowPixel(MainWindow, 500, 300), RGB(243, 241, 244));
    // 1023 is the last column of the 1024-wide window, so the picture reaches the right edge.
    EXPECT_EQ(GetWindowPixel(MainWindow, 1023, 300), RGB(243, 241, 244));
}
