/*
 * Drives a main frame through its title bar, toolbar, state view, dialog selector, test counter,
 * welcome page, message box and key sentence page. Each test first writes the skin pictures it
 * needs as solid-colour bitmaps, so pixel probes can tell which element painted a spot.
 * Interaction goes through simulated mouse messages followed by message pumping. The tests then
 * check window places, pixels, the controller calls recorded in Current().calls, CurrentMode and
 * the last opened address. Tests that fill the shared sentence and dialog line lists clear them at
 * the end, so later tests start from empty lists.
 */
#include <functional>
#include <string>

#include "MainFrameFixture.h"
#include "PixelProbe.h"
#include "app/ServiceSettings.h"
#include "lists/DialogLineList.h"
#include "lists/SentenceList.h"
#include "platform/Shell.h"
#include "platform/TextDrawing.h"
#include "widgets/DrawingHelpers.h"
#include "widgets/MessageBoxDialog.h"

using namespace platform;

namespace {

// The title and counter backgrounds are painted in kWhite, which the ink probes pass as the colour
// to ignore.
constexpr COLORREF kWhite = RGB(255, 255, 255);
// Colour of the MainFrameCloudButton pictures.
constexpr COLORREF kGoalButton = RGB(0, 0, 200);

// The bars, the welcome page and the frame's operations on a main frame
// whose skin each test writes as it needs.
class BarPagesTest : public MainFrameFixture {
protected:
    // Writes the four state pictures a push button loads, all the same colour and size; the
    // picture size fixes the button's size.
    void WritePushButton(const std::string& base, int width, int height, COLORREF colour)
    {
        for (const char* state : {"Up", "Over", "Down", "Disable"}) {
            WriteSkinPicture(base + state + ".bmp", colour, width, height);
        }
    }
    // Writes the seven state pictures a check button loads: three checked, three unchecked, one
    // disabled.
    void WriteCheckButton(const std::string& base, int width, int height, COLORREF colour)
    {
        for (const char* state :
             {"CheckUp", "CheckOver", "CheckDown", "UncheckUp", "UncheckOver", "UncheckDown", "Disable"}) {
            WriteSkinPicture(base + state + ".bmp", colour, width, height);
        }
    }
    // Writes every picture the title bar, toolbar, state view and dialog selector load. The sizes
    // chosen here are what the place checks expect, for example 24 by 24 for the play button and
    // 16 by 16 for each selector button.
    void WriteBarSkin()
    {
        WriteSkinPicture("TitleBackground.bmp", kWhite, 1004, 69);
        WritePushButton("MainFrameCloseButton", 30, 24, RGB(200, 0, 0));
        WritePushButton("MainFrameMinButton", 30, 24, RGB(0, 200, 0));
        WriteSkinPicture("MainFrameLoGoButtonUp.bmp", RGB(100, 0, 100), 120, 48);
        WritePushButton("MainFrameCloudButton", 32, 24, kGoalButton);
        WritePushButton("MainFrameHomeButton", 23, 32, RGB(10, 10, 10));
        WritePushButton("MainFrameFeedbackButton", 23, 32, RGB(20, 20, 20));
        for (const char* base : {"MainFrameImportantSentenceButton", "MainFrameKeySentenceTestButton",
                                 "MainFrameDialogTrainingButton", "MainFrameDialogTrainingTestButton",
                                 "MainFrameFreeDialogButton", "MainFrameRoleButton", "MainFrameShowChineseButton",
                                 "MainFrameHintCheckButton"}) {
            WriteCheckButton(base, 23, 32, RGB(30, 30, 30));
        }
        WriteCheckButton("MainFramePlayButton", 24, 24, RGB(40, 40, 40));
        for (int number = 1; number <= 4; ++number) {
            WriteCheckButton("SelectDialogBtn" + std::to_string(number), 16, 16, RGB(50, 50, 50));
        }
    }

    // A window's rectangle in its parent's client coordinates.
    static RECT PlaceInParent(fw::Window* window)
    {
        // Converts the window's screen rectangle by moving its top-left corner into the parent's
        // client coordinates and keeping the width and height.
        RECT rect;
        window->GetWindowRect(&rect);
        POINT topLeft{rect.left, rect.top};
        window->GetParent()->ScreenToClient(&topLeft);
        return RECT{topLeft.x, topLeft.y, topLeft.x + rect.Width(), topLeft.y + rect.Height()};
    }

    // Moves the pointer onto the button before pressing, as a real press does, and then pumps, so
    // the click's effects have run before the caller checks them.
    void Click(fw::Window* button)
    {
        SimulateMouseMove(button->GetSafeHwnd(), 3, 3);
        SimulateClick(button->GetSafeHwnd(), 3, 3);
        PumpPendingMessages();
    }

    // Measures text as the title and selector views draw it, in a memory DC. The previous object
    // is selected back before the DC and font are deleted, because a font still selected into a DC
    // must not be deleted.
    static int TextWidth(const char16_t* text, const char16_t* face, int height, int weight)
    {
        HFONT font = CreateUiFont(height, face, weight);
        HDC dc = CreateCompatibleDC(nullptr);
        HGDIOBJ previous = SelectObject(dc, font);
        SIZE size{};
        GetTextExtentPoint32(dc, text, static_cast<int>(std::char_traits<char16_t>::length(text)), &size);
        SelectObject(dc, previous);
        DeleteDC(dc);
        DeleteObject(font);
        return size.cx;
    }
};

} // namespace

TEST_F(BarPagesTest, TheGoalButtonStandsTenPixelsLeftOfTheCentredTitle)
{
    WriteBarSkin();
    CreateFrame();
    frame->ShowPage(3);
    CTitleView* title = frame->m_pTitleView;
    const HWND titleBar = title->GetSafeHwnd();
    for (const char16_t* caption : {u"1 Greetings and Introductions 问候与介绍", u"3 Shopping 购物"}) {
        frame->SetTitle(caption, u"学习目标");
        ASSERT_TRUE(title->m_pGoalButton->IsWindowVisible());
        const RECT button = PlaceInParent(title->m_pGoalButton);
        const int width = TextWidth(caption, u"宋体", 18, 700);
        // The caption is centred in a 739-pixel area that starts at x 130, and the 32-wide button
        // sits just left of that centred start. For a 300-pixel caption, left is 130 + 439 / 2 -
        // 32 = 317, using integer division.
        EXPECT_EQ(button.left, 130 + (739 - width) / 2 - 32);
        EXPECT_EQ(button.top, 40);
        EXPECT_EQ(button.Width(), 32);

        // The first non-white pixel right of the button, in the text band from y 40 to 65, is the
        // caption's ink; it must start 10 to 12 pixels after the button.
        const int ink = pixelprobe::LeftmostInk(titleBar, RECT{button.right, 40, 879, 65}, {kWhite});
        EXPECT_GE(ink - button.right, 10);
        EXPECT_LE(ink - button.right, 12);
        EXPECT_EQ(title->m_pGoalButton->GetToolTipText(), u"学习目标");
    }
    // Clearing the title hides the goal button and leaves no ink anywhere right of x 140.
    frame->SetTitle(nullptr, nullptr);
    EXPECT_FALSE(title->m_pGoalButton->IsWindowVisible());
    EXPECT_TRUE(title->GetTitle().empty());
    EXPECT_EQ(pixelprobe::LeftmostInk(titleBar, RECT{140, 40, 879, 65}, {kWhite}), -1);
}

TEST_F(BarPagesTest, TheBarsStandOverTheFrameAfterAPageChangeWithATitle)
{
    WriteBarSkin();
    WriteSkinPicture("Background.bmp", RGB(243, 241, 244), 1024, 576);
    CreateFrame();
    frame->ShowPage(1);
    PumpPendingMessages();
    frame->ShowPage(3);
    frame->SetTitle(u"1 Greetings", u"学习目标"); // paints the title bar at once, before the frame's own paint
    PumpPendingMessages();
    // Each probe adds an offset inside a bar to where that bar sits in the main window; any other
    // colour means the frame's later paint covered the bar.
    EXPECT_EQ(GetWindowPixel(MainWindow, 10 + 500, 10 + 5), kWhite) << "the title bar's background";
    EXPECT_EQ(GetWindowPixel(MainWindow, 10 + 970 + 5, 10 + 5 + 5), RGB(200, 0, 0)) << "its close button";
    EXPECT_EQ(GetWindowPixel(MainWindow, 969 + 11 + 5, 79 + 11 + 5), RGB(10, 10, 10)) << "the toolbar's home button";
}

TEST_F(BarPagesTest, PressingOnTheTitleBarDragsTheMainWindow)
{
    WriteBarSkin();
    CreateFrame();
    frame->ShowPage(1);
    RECT before;
    GetWindowRect(MainWindow, &before);
    const HWND titleBar = frame->m_pTitleView->GetSafeHwnd();
    // Pressing at (500, 20) and moving to (530, 60) must move the whole main window by the same
    // (30, 40).
    SimulateMouseButton(titleBar, WM_LBUTTONDOWN, 500, 20);
    SimulateMouseMove(titleBar, 530, 60);
    PumpPendingMessages();
    SimulateMouseButton(titleBar, WM_LBUTTONUP, 500, 20);
    PumpPendingMessages();
    RECT after;
    GetWindowRect(MainWindow, &after);
    EXPECT_EQ(after.left - before.left, 30);
    EXPECT_EQ(after.top - before.top, 40);

    Click(frame->m_pTitleView->m_pMinButton); // a press on a button drags nothing
    RECT afterButton;
    GetWindowRect(MainWindow, &afterButton);
    // Only the left edge is compared: the click on the minimise button must not have started a
    // drag, and the window's left edge must stay where the drag left it.
    EXPECT_EQ(afterButton.left, after.left);
}

TEST_F(BarPagesTest, TitleButtonsReachTheMainWindowAndTheController)
{
    WriteBarSkin();
    CreateFrame();
    frame->ShowPage(3);
    frame->SetTitle(u"1 Greetings", u"学习目标");
    CTitleView* title = frame->m_pTitleView;
    EXPECT_EQ(title->m_pLogoButton->GetToolTipText(), platform::Utf8ToUtf16(WebSiteAddress()));
    EXPECT_EQ(title->m_pCloseButton->GetToolTipText(), u"退出");

    Click(title->m_pGoalButton);
    // The goal button only reports to the controller; the logo button opens the site address with
    // a trailing slash.
    EXPECT_EQ(Current().calls, std::vector<std::string>{"DisplayGoalEvent(0)"});
    Click(title->m_pLogoButton);
    EXPECT_EQ(LastOpenedUrl(), WebSiteAddress() + "/");

    Click(title->m_pMinButton);
    EXPECT_TRUE(IsIconic(MainWindow));
    ShowWindow(MainWindow, SW_RESTORE);
    PumpPendingMessages();

    // Checked last because it destroys the main window that the other steps need.
    Click(title->m_pCloseButton);
    EXPECT_FALSE(IsWindow(MainWindow)) << "the close button quits";
}

TEST_F(BarPagesTest, EveryToolbarButtonSendsItsEvent)
{
    WriteBarSkin();
    CreateFrame();
    // A toolbar command, the page mode in which its button is shown, and the check to run after
    // the click.
    struct Case {
        int command;
        int shownInMode;
        std::function<void()> check;
    };
    // Builds a check that the click switched the mode; mode is captured by value, so each case
    // keeps its own target.
    auto switchedTo = [](int mode) { return [mode] { EXPECT_EQ(CurrentMode, mode); }; };
    // Builds a check that the click recorded exactly one controller call, the given event.
    auto recorded = [this](std::string event) {
        return [this, event] { EXPECT_EQ(Current().calls, std::vector<std::string>{event}); };
    };
    const Case cases[] = {
        {kButtonHome, 3, switchedTo(2)},
        {kButtonFeedback, 3, [] { EXPECT_EQ(LastOpenedUrl(), WebSiteAddress() + "/contact.htm"); }},
        {kButtonKeySentenceTest, 3, switchedTo(6)},
        {kButtonDialogTraining, 3, switchedTo(4)},
        {kButtonDialogTest, 3, switchedTo(7)},
        {kButtonFreeParl, 3, switchedTo(5)},
        {kButtonKeySentence, 5, switchedTo(3)},
        {kButtonShowChinese, 3, recorded("SetHintEvent(0)")},
        {kButtonHint, 5, recorded("SetHintEvent(0)")},
        {kButtonRole, 7, recorded("SelectDialogRoleEvent(1)")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.command);
        // Mode and page are set together so the button is visible; recorded calls are cleared so
        // only this click's call is seen. For example, Home clicked on page 3 must switch to mode
        // 2.
        CurrentMode = c.shownInMode;
        frame->ShowPage(c.shownInMode);
        Current().calls.clear();
        fw::View* button = frame->m_pToolbarView->Button(c.command);
        ASSERT_TRUE(button->IsWindowVisible());
        Click(button);
        c.check();
    }
}

TEST_F(BarPagesTest, ThePlayButtonPausesOrResumes)
{
    WriteBarSkin();
    CreateFrame();
    frame->ShowPage(3);
    // The play button sits at (490, 9) in the state view, 24 by 24 like its pictures.
    EXPECT_EQ(PlaceInParent(frame->m_pStateView->m_pPlayButton), (RECT{490, 9, 514, 33}));
    Current().calls.clear();
    Click(frame->m_pStateView->m_pPlayButton);
    EXPECT_EQ(Current().calls, std::vector<std::string>{"PauseOrResumeEvent(0)"});
    EXPECT_EQ(frame->m_pStateView->m_pPlayButton->IsChecked(), 0) << "the controller checks it, not the click";
}

TEST_F(BarPagesTest, SelectorButtonsStandAfterTheLabelAndChooseADialog)
{
    WriteBarSkin();
    CreateFrame();
    frame->ShowPage(4);
    const int label = TextWidth(u"Select Dialog:", u"Tahoma", 14, 400);
    EXPECT_EQ(frame->m_pSelectDialogView->LabelWidth(), label);
    for (int number = 1; number <= 4; ++number) {
        // Each selector button stands 5 pixels after the label and 19 apart, 16 wide with a
        // 3-pixel gap. With an 80-pixel label, button 3 spans x 123 to 139.
        const int x = label + 5 + 19 * (number - 1);
        CCheckButton* button = frame->m_pSelectDialogView->m_pButtons[static_cast<std::size_t>(number - 1)];
        EXPECT_EQ(PlaceInParent(button), (RECT{x, 7, x + 16, 23})) << number;
        // Selector buttons carry command ids 5200 to 5203 in order.
        EXPECT_EQ(button->GetCommandId(), 5199 + number);
    }
    Current().calls.clear();
    Click(frame->m_pSelectDialogView->m_pButtons[2]);
    EXPECT_EQ(Current().calls, std::vector<std::string>{"SelectDialogNoEvent(3)"});
}

TEST_F(BarPagesTest, TheTestCounterCountsTheVisibleTestListAndKeepsItsNumbersOtherwise)
{
    WriteSkinPicture("test_button_view_background.bmp", kWhite, 228, 27);
    CreateFrame();
    // Three sentences with the first and third passed: the counter should read 2 of 3 on page 6.
    SentenceList.assign(3, SentenceItem{});
    SentenceList[0].colour = kColourPassed;
    SentenceList[2].colour = kColourPassed;
    frame->ShowPage(6);
    PumpMessagesFor(10);
    EXPECT_EQ(frame->m_pTestButtonWnd->Passed(), 2);
    EXPECT_EQ(frame->m_pTestButtonWnd->Total(), 3);
    const HWND counter = frame->m_pTestButtonWnd->GetSafeHwnd();
    // The numbers are drawn from x 100 onwards in the colour RGB(87, 86, 81), which must appear
    // somewhere in that part of the counter.
    EXPECT_GE(pixelprobe::LeftmostInk(counter, RECT{0, 0, 228, 27}, {kWhite}), 100) << "the numbers start at x = 100";
    EXPECT_GT(pixelprobe::Count(counter, RECT{100, 0, 228, 27}, RGB(87, 86, 81)), 0);

    // The middle sentence passes now but is only counted once its list is visible again, which
    // raises the count to 3 on the return to page 6.
    SentenceList[1].colour = kColourPassed;
    // The dialog test list: the learner speaks B; one of the two learner
    // lines passed, and a partner line played (which does not count).
    TestLineList.assign(4, DialogLineItem{});
    TestLineList[1].learner = 1;
    TestLineList[3].learner = 1;
    TestLineList[1].colour = kColourPassed;
    TestLineList[0].colour = kColourPassed;
    frame->ShowPage(7); // the dialog test list is visible, the sentence list is not counted
    PumpMessagesFor(10);
    EXPECT_EQ(frame->m_pTestButtonWnd->Passed(), 1);
    EXPECT_EQ(frame->m_pTestButtonWnd->Total(), 2);
    frame->ShowPage(6);
    PumpMessagesFor(10);
    EXPECT_EQ(frame->m_pTestButtonWnd->Passed(), 3);
    frame->ShowPage(3); // neither test list: the numbers stay
    SentenceList.clear();
    PumpMessagesFor(10);
    EXPECT_EQ(frame->m_pTestButtonWnd->Passed(), 3);
    EXPECT_EQ(frame->m_pTestButtonWnd->Total(), 3);
    // The shared lists are emptied so later tests do not inherit these colours.
    TestLineList.clear();
}

TEST_F(BarPagesTest, TheWelcomePageShowsItsPicturesAndItsNextButtonEndsTheIntroduction)
{
    WriteSkinPicture("WelcomeBackground.bmp", RGB(240, 240, 250), 1004, 445);
    WriteSkinPicture("welcome_pic.bmp", RGB(250, 200, 200), 680, 330);
    WritePushButton("IntroductionNextBtn", 150, 44, RGB(119, 30, 114));
    CreateFrame();
    CurrentMode = 1;
    frame->ShowPage(1);
    PumpPendingMessages();
    const HWND welcome = frame->m_pWelcomeWnd->GetSafeHwnd();
    EXPECT_EQ(GetWindowPixel(welcome, 5, 5), RGB(240, 240, 250));
    // The 680 by 330 picture is drawn from (82, 57), so its last pixel is at (761, 386) and the
    // next diagonal pixel shows the background again.
    EXPECT_EQ(GetWindowPixel(welcome, 82, 57), RGB(250, 200, 200));
    EXPECT_EQ(GetWindowPixel(welcome, 761, 386), RGB(250, 200, 200));
    EXPECT_EQ(GetWindowPixel(welcome, 762, 387), RGB(240, 240, 250));
    // The next button sits at (800, 350), 150 by 44 like its pictures.
    EXPECT_EQ(PlaceInParent(frame->m_pWelcomeWnd->NextButton()), (RECT{800, 350, 950, 394}));
    EXPECT_EQ(GetWindowPixel(welcome, 810, 360), RGB(119, 30, 114));

    Current().calls.clear();
    Click(frame->m_pWelcomeWnd->NextButton());
    EXPECT_EQ(Current().calls, std::vector<std::string>{"IntroductionEndEvent(0)"});
}

namespace {

// Answers the message box from inside its modal loop with a click on one of
// its buttons.
class MessageBoxAnswerer : public fw::Window {
public:
    // The point inside the message box, in its client coordinates, to click when the answer
    // message arrives.
    POINT click{};

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        // The message is posted before the modal call, so it is only handled once the message
        // box's own loop pumps it.
        if (message == WM_USER + 1) {
            HWND box = nullptr;
            for (HWND window : GetTopLevelWindows()) {
                RECT rect;
                platform::GetWindowRect(window, &rect);
                // A visible top-level window of 425 by 215 is taken as the message box; if several
                // match, the last one found is clicked.
                if (platform::IsWindowVisible(window) && rect.Width() == 425 && rect.Height() == 215) {
                    box = window;
                }
            }
            if (box == nullptr) {
                ADD_FAILURE() << "no message box";
                return 0;
            }
            SimulateMouseMove(box, click.x, click.y);
            SimulateClick(box, click.x, click.y);
            return 0;
        }
        return fw::Window::WindowProc(message, wParam, lParam);
    }
};

} // namespace

TEST_F(BarPagesTest, ShowMessageBoxAnswersTwoForYesAndThreeForNo)
{
    WritePushButton("message_box_yes_btn_", 65, 30, RGB(119, 30, 114));
    WritePushButton("message_box_no_btn_", 65, 30, RGB(200, 200, 200));
    CreateFrame();
    MessageBoxAnswerer answerer;
    answerer.CreateHandle();
    struct Case {
        POINT click;
        int answer;
    };
    for (const Case& c : {Case{{160, 170}, 2}, Case{{235, 170}, 3}}) {
        answerer.click = c.click;
        // Posted before ShowMessageBox because that call blocks in its modal loop; the click at x
        // 160 must answer 2 and the click at x 235 must answer 3.
        answerer.PostMessage(WM_USER + 1);
        EXPECT_EQ(frame->ShowMessageBox(u"恭喜你通过了测试！"), c.answer);
    }
}

TEST_F(BarPagesTest, EveryButtonStateOperationEnablesChecksAndRetipsItsButton)
{
    WriteBarSkin();
    CreateFrame();
    CToolbarView& toolbar = *frame->m_pToolbarView;
    // Maps selector numbers 1 to 4 onto the zero-based button array.
    auto selector = [this](int number) { return frame->m_pSelectDialogView->m_pButtons[static_cast<std::size_t>(number - 1)]; };
    struct Case {
        void (MainFrameOperations::*operation)();
        CSkinButton* button;
        int checked; // -1: a push button
        const char16_t* toolTip;
    };
    const Case cases[] = {
        {&MainFrameOperations::EnableGoalButton, frame->m_pTitleView->m_pGoalButton, -1, u"学习目标"},
        {&MainFrameOperations::CheckKeySentenceButton, toolbar.m_pKeySentenceButton, 1, u"重点句子"},
        {&MainFrameOperations::UncheckKeySentenceButton, toolbar.m_pKeySentenceButton, 0, u"重点句子"},
        {&MainFrameOperations::CheckDialogTrainingButton, toolbar.m_pDialogTrainingButton, 1, u"对话练习"},
        {&MainFrameOperations::UncheckDialogTrainingButton, toolbar.m_pDialogTrainingButton, 0, u"对话练习"},
        {&MainFrameOperations::CheckFreeParlButton, toolbar.m_pFreeDialogButton, 1, u"自由对话"},
        {&MainFrameOperations::UncheckFreeParlButton, toolbar.m_pFreeDialogButton, 0, u"自由对话"},
        {&MainFrameOperations::CheckKeySentenceTestButton, toolbar.m_pKeySentenceTestButton, 1, u"重点句子复习"},
        {&MainFrameOperations::UncheckKeySentenceTestButton, toolbar.m_pKeySentenceTestButton, 0, u"重点句子复习"},
        {&MainFrameOperations::CheckDialogTestButton, toolbar.m_pDialogTestButton, 1, u"对话练习复习"},
        {&MainFrameOperations::UncheckDialogTestButton, toolbar.m_pDialogTestButton, 0, u"对话练习复习"},
        {&MainFrameOperations::CheckShowChineseButton, toolbar.m_pShowChineseButton, 1, u"隐藏中文"},
        {&MainFrameOperations::UncheckShowChineseButton, toolbar.m_pShowChineseButton, 0, u"显示中文"},
        {&MainFrameOperations::CheckRoleButton, toolbar.m_pRoleButton, 1, u"角色B"},
        {&MainFrameOperations::UncheckRoleButton, toolbar.m_pRoleButton, 0, u"角色A"},
        {&MainFrameOperations::CheckHintButton, toolbar.m_pHintCheckButton, 1, u"隐藏提示"},
        {&MainFrameOperations::UncheckHintButton, toolbar.m_pHintCheckButton, 0, u"显示提示"},
        {&MainFrameOperations::CheckPlayButton, frame->m_pStateView->m_pPlayButton, 1, u"恢复"},
        {&MainFrameOperations::UncheckPlayButton, frame->m_pStateView->m_pPlayButton, 0, u"暂停"},
        {&MainFrameOperations::CheckDialogButton1, selector(1), 1, u"对话一"},
        {&MainFrameOperations::UncheckDialogButton1, selector(1), 0, u"对话一"},
        {&MainFrameOperations::CheckDialogButton2, selector(2), 1, u"对话二"},
        {&MainFrameOperations::UncheckDialogButton2, selector(2), 0, u"对话二"},
        {&MainFrameOperations::CheckDialogButton3, selector(3), 1, u"对话三"},
        {&MainFrameOperations::UncheckDialogButton3, selector(3), 0, u"对话三"},
        {&MainFrameOperations::CheckDialogButton4, selector(4), 1, u"对话四"},
        {&MainFrameOperations::UncheckDialogButton4, selector(4), 0, u"对话四"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(platform::Utf16ToUtf8(c.toolTip));
        // Each button starts disabled and, when it is a check button, in the opposite check state,
        // so the operation must enable it, set the state and set the tooltip itself.
        c.button->EnableWindow(FALSE);
        if (auto* check = dynamic_cast<CCheckButton*>(c.button); check != nullptr) {
            check->SetChecked(c.checked == 0 ? 1 : 0);
        }
        (frame->*c.operation)();
        EXPECT_TRUE(c.button->IsWindowEnabled());
        EXPECT_EQ(c.button->GetToolTipText(), c.toolTip);
        if (auto* check = dynamic_cast<CCheckButton*>(c.button); check != nullptr) {
            EXPECT_EQ(check->IsChecked(), c.checked);
        }
    }
    // Disabling selector 2, 3 or 4 after checking selector 1 must leave selector 1 enabled.
    for (int number : {2, 3, 4}) {
        frame->CheckDialogButton1();
        void (MainFrameOperations::*disable)() = number == 2   ? &MainFrameOperations::DisableDialogButton2
                                                : number == 3 ? &MainFrameOperations::DisableDialogButton3
                                                              : &MainFrameOperations::DisableDialogButton4;
        (frame->*disable)();
        EXPECT_FALSE(selector(number)->IsWindowEnabled()) << number;
        EXPECT_TRUE(selector(1)->IsWindowEnabled());
    }
}

TEST_F(BarPagesTest, TheKeySentenceOperationsWorkOnTheKeySentencePage)
{
    CreateFrame();
    // The operations interface returns the same page object that the frame holds.
    EXPECT_EQ(frame->KeySentenceWindow(), static_cast<KeySentencePage*>(frame->m_pKeySentenceWnd));
    SentenceList.clear();
    for (int index = 0; index < 30; ++index) {
        SentenceItem item;
        item.number = index + 1;
        item.text = u"Good morning.";
        SentenceList.push_back(item);
    }
    frame->ShowPage(3);
    // With 30 sentences, refreshing to sentence 25 must scroll the page away from the top.
    frame->RefreshKeySentenceList(25);
    EXPECT_TRUE(frame->m_pKeySentenceWnd->IsWindowVisible());
    EXPECT_GT(frame->m_pKeySentenceWnd->ScrollPosition(), 0) << "sentence 25 scrolled into view";

    frame->KeySentenceWindow()->ShowResultText(25, u"Sorry, please try again!", false);
    EXPECT_TRUE(frame->m_pKeySentenceWnd->Result().Shown());
    frame->ClearKeySentenceResult();
    EXPECT_FALSE(frame->m_pKeySentenceWnd->Result().Shown());
    // Clearing the result also stops its fade timer; the two-second pump shows that no end event
    // is posted afterwards.
    EXPECT_FALSE(HasTimer(frame->m_pKeySentenceWnd->GetSafeHwnd(), CKeySentenceWnd::TIMER_RESULT_FADE));
    PumpMessagesFor(2000);
    EXPECT_TRUE(Current().calls.empty()) << "a cleared fade posts no end";
    // The shared sentence list is emptied so later tests start without these 30 sentences.
    SentenceList.clear();
}
