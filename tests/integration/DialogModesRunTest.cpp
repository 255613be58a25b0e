/*
 * Drives lesson 1's dialog training (mode 4) and dialog test (mode 7) through the real
 * application. It pumps messages in virtual time and reads controller states, the line lists, page
 * widgets and the progress store. The fixture points the single-instance lock at a temporary
 * folder, copies the installation and starts the headless program before InitInstance. TearDown
 * undoes these steps in reverse and quits the application only if it started. OpenLessonOneIn sets
 * the stored last mode first, so that choosing course 0 opens the lesson directly in the wanted
 * mode.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <functional>

#include "HeadlessProgram.h"
#include "MessagePumping.h"
#include "TempFolder.h"
#include "app/QuorvellanApp.h"
#include "controllers/DialogParlController.h"
#include "controllers/DialogTestController.h"
#include "data/ProgressStore.h"
#include "events/EventRoad.h"
#include "events/EventSenders.h"
#include "events/Messages.h"
#include "frame/MainFrame.h"
#include "lists/DialogLineList.h"
#include "pages/ListPages.h"
#include "pages/SelectDialogView.h"
#include "pages/TestButtonWnd.h"
#include "widgets/CheckButton.h"
#include "platform/Backend.h"
#include "platform/Input.h"
#include "platform/MessageQueue.h"
#include "platform/VirtualTime.h"
#include "widgets/MyScrollView.h"

// The two dialog modes run in-process on a copy of the demo installation the
// build lays out: headless, in virtual time, without a microphone, so every
// attempt ends with the ten-second substitute. Clips play for their length.
namespace {

class DialogModesRunTest : public ::testing::Test {
protected:
    // The lock folder is set before InitInstance, so each test takes its lock in its own temporary
    // folder.
    void SetUp() override
    {
        ::setenv("QUORVELLAN_LOCK_DIR", lockFolder.Path().c_str(), 1);
        tree.CopyFrom(QUORVELLAN_ROOT_FOLDER, {"Data", "QuorvellanUiRes", "UpgradePatch"});
        testsupport::StartHeadlessProgram();
        // If this fails, SetUp returns with started still false, so TearDown skips the quit and
        // ExitInstance but still stops the headless program.
        ASSERT_TRUE(application.InitInstance());
        started = true;
    }

    void TearDown() override
    {
        if (started) {
            // The quit message goes through the queue and is pumped first, so the main window
            // handles UM_QUIT before ExitInstance runs.
            platform::PostMessage(MainWindow, UM_QUIT, 0, 0);
            platform::PumpPendingMessages();
            application.ExitInstance();
        }
        testsupport::StopHeadlessProgram();
        ::unsetenv("QUORVELLAN_LOCK_DIR");
    }

    // From the introduction through the course list into lesson 1, which
    // opens in `mode` as the mode last used there.
    void OpenLessonOneIn(int mode)
    {
        // The end of the introduction leads to the course list, mode 2, and 100 ms of pumping lets
        // that switch complete.
        SendIntroductionEndEvent();
        platform::PumpMessagesFor(100);
        ASSERT_EQ(CurrentMode, 2);
        // Lesson 1's stored last mode decides which mode the lesson opens in, so it must be
        // written before the course is chosen.
        GetProgressStore()->PerLesson(progress::kLastMode, 1) = mode;
        SendSelectCourseEvent(0);
        platform::PumpMessagesFor(20);
        ASSERT_EQ(CurrentMode, mode);
    }

    static void ClickButton(fw::Window* button)
    {
        // The pointer moves onto the button before the click at its point (3, 3), and 20 ms of
        // pumping lets the click's handling run.
        platform::SimulateMouseMove(button->GetSafeHwnd(), 3, 3);
        platform::SimulateClick(button->GetSafeHwnd(), 3, 3);
        platform::PumpMessagesFor(20);
    }

    // Pumps in steps of `step` ms until `done` or `limit` ms have passed.
    static bool PumpUntil(const std::function<bool()>& done, std::uint64_t limit, std::uint64_t step = 20)
    {
        return testsupport::PumpMessagesUntil(done, limit, step);
    }

    testsupport::TempFolder lockFolder;
    testsupport::InstallationTree tree;
    CQuorvellanApp application;
    // Set only when InitInstance succeeded. TearDown reads it to decide whether to quit the
    // application.
    bool started = false;
};

} // namespace

TEST_F(DialogModesRunTest, DialogTrainingPlaysListensJudgesAndChangesDialog)
{
    OpenLessonOneIn(4);
    // Controllers is indexed by mode, and the cast relies on slot 4 holding the dialog training
    // controller.
    auto& controller = *static_cast<DialogParlController*>(Controllers[4]);
    CMainFrame& frame = *GetMainFrame();
    EXPECT_EQ(frame.ShownPage(), 4);
    ASSERT_EQ(TrainingLineList.size(), 6u);
    EXPECT_EQ(std::u16string(TrainingLineList[0].text), u"I'm Tom. What's your name?");
    EXPECT_EQ(controller.state, DialogParlController::kStateModel);

    // The model plays while its text is revealed; then the ding, then the
    // page listens until the substitute fails the attempt.
    ASSERT_TRUE(PumpUntil([&] { return controller.state == DialogParlController::kStateDing; }, 15000));
    // 26 × 81 = 2106 ms. The ding state must not be reached before that much virtual time has
    // passed.
    EXPECT_GT(platform::VirtualNow(), 26u * 81) << "not before the reveal of the 26 characters";
    ASSERT_TRUE(PumpUntil([&] { return controller.state == DialogParlController::kStateListening; }, 5000));
    EXPECT_EQ(TrainingLineList[0].visual, kVisualMicrophone);
    const std::uint64_t listening = platform::VirtualNow();
    ASSERT_TRUE(PumpUntil([&] { return controller.state == DialogParlController::kStateVerdict; }, 11000));
    // The interval is measured from the moment listening began, so the model and ding time is not
    // counted. The 11000 ms limit above bounds the wait from the other side.
    EXPECT_GE(platform::VirtualNow() - listening, 10000u);
    EXPECT_EQ(TrainingLineList[0].colour, kColourFailed);
    EXPECT_EQ(TrainingLineList[0].recordIcon, kRecordButtonDisabled) << "no microphone, no recording";
    CDialogTrainingWnd& page = *frame.m_pDialogTrainingWnd;
    EXPECT_EQ(page.Result().Text(), u"Sorry, please try again!");
    platform::PumpMessagesFor(1000);
    EXPECT_FALSE(page.Result().Shown()) << "faded";
    EXPECT_EQ(controller.state, DialogParlController::kStateVerdict) << "the page waits";

    // The demo lesson has three dialogs: the selector offers 1 to 3, and a
    // click on button 2 shows the second dialog.
    SelectDialogView& selector = *frame.m_pSelectDialogView;
    EXPECT_TRUE(selector.IsWindowVisible());
    // Four buttons are checked. Only the first three are enabled, and only button 1 is checked at
    // first.
    for (int button = 0; button < 4; ++button) {
        EXPECT_EQ(selector.m_pButtons[button]->IsWindowEnabled() != FALSE, button < 3) << button + 1;
        EXPECT_EQ(selector.m_pButtons[button]->IsChecked(), button == 0 ? 1 : 0) << button + 1;
    }
    // A click on the second button stores 2 as the training dialog number and moves the check mark
    // to that button.
    ClickButton(selector.m_pButtons[1]);
    EXPECT_EQ(GetProgressStore()->values[progress::kTrainingDialogNo], 2);
    EXPECT_EQ(selector.m_pButtons[1]->IsChecked(), 1);
    EXPECT_EQ(selector.m_pButtons[0]->IsChecked(), 0);
    ClickButton(selector.m_pButtons[3]); // disabled: no dialog 4
    EXPECT_EQ(GetProgressStore()->values[progress::kTrainingDialogNo], 2);
    EXPECT_EQ(std::u16string(TrainingLineList[0].text), u"Good morning, Lily. How are you?");

    // A click on the third line's text through the page's pane plays it.
    platform::PumpMessagesFor(40);
    // The click goes to the pane window at textRect plus 5 pixels, so textRect is taken in the
    // pane's coordinates.
    const RECT text = TrainingLineList[2].textRect;
    platform::SimulateClick(page.ScrollView()->GetPane()->GetSafeHwnd(), text.left + 5, text.top + 5);
    platform::PumpPendingMessages();
    EXPECT_EQ(controller.current, 2);
    EXPECT_EQ(controller.state, DialogParlController::kStateModel);
    EXPECT_EQ(page.activeLine, 2);
}

TEST_F(DialogModesRunTest, TheDialogTestWalksTheWholeDialogWithThreeAttemptsPerLearnerLine)
{
    OpenLessonOneIn(7);
    auto& controller = *static_cast<DialogTestController*>(Controllers[7]);
    EXPECT_EQ(GetMainFrame()->ShownPage(), 7);
    ASSERT_EQ(TestLineList.size(), 6u);
    EXPECT_EQ(controller.state, DialogTestController::kStatePartnerModel) << "the program speaks A first";

    // These two variables count transitions into listening, so each attempt counts once, however
    // many pumps it lasts.
    int listened = 0;
    bool wasListening = false;
    const bool ended = PumpUntil(
        [&] {
            const bool listening = controller.state == DialogTestController::kStateListening;
            listened += listening && !wasListening ? 1 : 0;
            wasListening = listening;
            return controller.current == 5 && listening && listened == 9 &&
                   !platform::HasTimer(MainWindow, TIMER_ASR_TIMEOUT);
        },
        400000, 100);
    ASSERT_TRUE(ended) << "line " << controller.current << " state " << controller.state << " after " << listened;
    EXPECT_EQ(listened, 9) << "three attempts on each of the learner's three lines";
    for (int line : {0, 2, 4}) {
        EXPECT_EQ(TestLineList[static_cast<std::size_t>(line)].colour, kColourPassed) << line;
    }
    for (int line : {1, 3, 5}) {
        EXPECT_EQ(TestLineList[static_cast<std::size_t>(line)].colour, kColourFailed) << line;
    }
    platform::PumpMessagesFor(20);
    // The button's counter shows none of the three learner lines passed.
    EXPECT_EQ(GetMainFrame()->m_pTestButtonWnd->Passed(), 0) << "the counter";
    EXPECT_EQ(GetMainFrame()->m_pTestButtonWnd->Total(), 3);

    // Nothing more happens on its own.
    const int playId = controller.playId;
    platform::PumpMessagesFor(30000);
    // An unchanged playId after 30000 ms shows that the controller started no new play.
    EXPECT_EQ(controller.playId, playId);
}
