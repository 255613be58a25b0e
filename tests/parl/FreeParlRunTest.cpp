// The free-dialog mode of the whole program, in-process on a copy of the
// demo installation: headless, in virtual time, without a microphone, so
// every listening step ends with the ten-second substitute.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "ClipStartLog.h"
#include "GoalDialogCloser.h"
#include "HeadlessProgram.h"
#include "TempFolder.h"
#include "app/QuorvellanApp.h"
#include "controllers/FreeParlController.h"
#include "controllers/FreeParlLines.h"
#include "data/LessonData.h"
#include "data/ProgressStore.h"
#include "events/EventRoad.h"
#include "events/EventSenders.h"
#include "events/Messages.h"
#include "frame/MainFrame.h"
#include "lists/FreeParlDisplayState.h"
#include "pages/FreeParlWnd.h"
#include "platform/AudioClip.h"
#include "platform/Backend.h"
#include "platform/Input.h"
#include "platform/MessageQueue.h"
#include "platform/Painting.h"
#include "platform/Text.h"
#include "platform/VirtualTime.h"
#include "recognition/RecognitionFront.h"

namespace {

class FreeParlRunTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ::setenv("QUORVELLAN_LOCK_DIR", lockFolder.Path().c_str(), 1);
        tree.CopyFrom(QUORVELLAN_ROOT_FOLDER);
        std::filesystem::remove(tree.Data() / "persist.dat"); // a learner's first run
        testsupport::WriteWholeFile(tree.Release() / "platform.ini", "[Audio]\nInput=none\n");
        testsupport::StartHeadlessProgram();
    }

    void TearDown() override
    {
        testsupport::StopHeadlessProgram();
        ::unsetenv("QUORVELLAN_LOCK_DIR");
    }

    FreeParlController& Controller() { return *static_cast<FreeParlController*>(Controllers[5]); }
    CFreeParlWnd& Page() { return *GetMainFrame()->m_pFreeParlWnd; }

    // Pumps in steps of 10 ms until `reached` holds; false after `limitMs`.
    static bool PumpUntil(const std::function<bool()>& reached, int limitMs)
    {
        for (int waited = 0; waited <= limitMs; waited += 10) {
            if (reached()) {
                return true;
            }
            platform::PumpMessagesFor(10);
        }
        return reached();
    }

    // What the pane shows of the learner row where the animations draw: the
    // icon, and the corner of the text that the point frames cover.
    std::vector<COLORREF> LearnerRowPixels()
    {
        const HWND pane = Page().ScrollView()->GetPane()->GetSafeHwnd();
        const RECT icon = FreeParlDisplay.learnerIconRect;
        const RECT text = FreeParlDisplay.learnerTextRect;
        std::vector<COLORREF> pixels;
        for (const RECT& area : {icon, RECT{text.left, text.top, text.left + 72, text.top + 18}}) {
            for (int y = area.top; y < area.bottom; ++y) {
                for (int x = area.left; x < area.right; ++x) {
                    pixels.push_back(platform::GetWindowPixel(pane, x, y));
                }
            }
        }
        return pixels;
    }

    static int PixelsChanged(const std::vector<COLORREF>& shown, const std::vector<COLORREF>& before)
    {
        int changed = shown.size() == before.size() ? 0 : static_cast<int>(shown.size());
        for (std::size_t index = 0; index < shown.size() && index < before.size(); ++index) {
            changed += shown[index] != before[index] ? 1 : 0;
        }
        return changed;
    }

    static std::string Text(const char16_t* text) { return text == nullptr ? "" : platform::Utf16ToUtf8(text); }
    static std::string Text(const std::u16string& text) { return platform::Utf16ToUtf8(text); }

    testsupport::TempFolder lockFolder;
    testsupport::InstallationTree tree;
};

} // namespace

TEST_F(FreeParlRunTest, TheConversationRunsOnTheDemoLessonWithoutAMicrophone)
{
    testsupport::ClipStartLog clips;
    CQuorvellanApp application;
    ASSERT_TRUE(application.InitInstance());
    ASSERT_FALSE(RecognitionFrontCreated);

    // The learner leaves the welcome page and opens lesson 1, whose last
    // mode was free dialog.
    GetProgressStore()->PerLesson(progress::kLastMode, 1) = 5;
    SendIntroductionEndEvent();
    ASSERT_EQ(CurrentMode, 2);
    SendSelectCourseEvent(0);
    ASSERT_EQ(CurrentMode, 5);
    EXPECT_EQ(GetMainFrame()->ShownPage(), 5);
    EXPECT_TRUE(Page().IsWindowVisible());
    EXPECT_EQ(GetProgressStore()->PerLesson(progress::kFreeDialogStarts, 1), 1);

    FreeParlController& controller = Controller();
    ASSERT_EQ(controller.current, 0);
    EXPECT_EQ(Text(FreeParlDisplay.partnerText), "I'm Tom. What's your name?");

    // The partner's words appear one by one while the line is spoken.
    ASSERT_TRUE(PumpUntil([&] { return !Page().Reveal().Revealed().empty(); }, 1000));
    EXPECT_EQ(Text(Page().Reveal().Revealed()), "I'm");
    ASSERT_TRUE(PumpUntil([&] { return controller.state == FreeParlController::kStateListening; }, 20000));
    EXPECT_EQ(Text(Page().Reveal().Revealed()), "I'm Tom. What's your name?");
    // The ding came after both the line's sound and its five words (one
    // word per 200 ms after the first tick).
    const std::vector<testsupport::ClipStart> played = clips.Starts();
    ASSERT_EQ(played.size(), 2u);
    EXPECT_GT(played[0].lengthMs, 0u);
    EXPECT_GE(played[1].at, played[0].at + played[0].lengthMs);
    EXPECT_GE(played[1].at, played[0].at + 1200);
    EXPECT_EQ(controller.current, 1);
    EXPECT_EQ(FreeParlDisplay.partnerTextComplete, 1);
    EXPECT_EQ(Text(FreeParlDisplay.learnerText), "My name is Anna. Nice to meet you.");
    EXPECT_EQ(FreeParlDisplay.learnerIcon, kFreeParlIconMicrophone);

    // The hint is on for a new learner: the expected line fades in.
    EXPECT_TRUE(FreeParlDisplay.showHint);
    platform::PumpMessagesFor(1500);
    EXPECT_EQ(Text(Page().Hint().Text()), "My name is Anna. Nice to meet you.");
    EXPECT_EQ(Page().Hint().Red(), 112);

    // Without a microphone each attempt fails after ten seconds.
    for (int failure = 1; failure <= 2; ++failure) {
        ASSERT_TRUE(PumpUntil([&] { return controller.state == FreeParlController::kStateResult; }, 11000))
            << failure;
        EXPECT_EQ(controller.retries, failure);
        EXPECT_EQ(Text(Page().Result().Text()), "Sorry, please try again!");
        ASSERT_TRUE(PumpUntil([&] { return controller.state == FreeParlController::kStateListening; }, 5000))
            << failure;
        EXPECT_EQ(controller.current, 1) << failure; // the same line again
    }

    // The third failure: the program says the expected line itself and then
    // asks for the line after it.
    ASSERT_TRUE(PumpUntil([&] { return controller.state == FreeParlController::kStatePartner; }, 11000));
    EXPECT_EQ(controller.current, 1);
    EXPECT_EQ(controller.retries, 0);
    EXPECT_EQ(Text(FreeParlDisplay.partnerText), "My name is Anna. Nice to meet you.");
    ASSERT_TRUE(PumpUntil([&] { return controller.state == FreeParlController::kStateListening; }, 20000));
    EXPECT_EQ(controller.current, 2);
    EXPECT_EQ(Text(Page().Hint().Text()), "Nice to meet you too. Where are you from?");

    // A click on the partner's line replays it; the substitute of the step
    // that was left never reaches the new one.
    const RECT partner = FreeParlDisplay.partnerTextRect;
    platform::SimulateClick(Page().ScrollView()->GetPane()->GetSafeHwnd(), partner.left + 2, partner.top + 2);
    platform::PumpMessagesFor(10);
    EXPECT_EQ(controller.state, FreeParlController::kStatePartner);
    EXPECT_EQ(controller.current, 1);
    ASSERT_TRUE(PumpUntil([&] { return controller.state == FreeParlController::kStateListening; }, 20000));
    EXPECT_EQ(controller.retries, 0);
    EXPECT_EQ(controller.current, 2);

    // The learner turns the hint off; back on the course list the page is
    // cleared and the setting kept.
    SendSetHintEvent();
    EXPECT_EQ(GetProgressStore()->values[progress::kFreeDialogHint], 0);
    EXPECT_EQ(Text(Page().Hint().Text()), "");
    SendGoNavigationEvent();
    EXPECT_EQ(CurrentMode, 2);
    EXPECT_FALSE(Page().IsWindowVisible());
    EXPECT_EQ(FreeParlDisplay.partnerText, nullptr);
    EXPECT_FALSE(FreeParlDisplay.showHint);

    platform::PostMessage(MainWindow, UM_QUIT, 0, 0);
    platform::PumpPendingMessages();
    EXPECT_EQ(application.ExitInstance(), 0);
}

TEST_F(FreeParlRunTest, TheGoalDialogOpenedWhileTheLearnerSpeaksLeavesNoAnimationBehind)
{
    CQuorvellanApp application;
    ASSERT_TRUE(application.InitInstance());
    GetProgressStore()->PerLesson(progress::kLastMode, 1) = 5;
    SendIntroductionEndEvent();
    SendSelectCourseEvent(0);
    ASSERT_EQ(CurrentMode, 5);
    FreeParlController& controller = Controller();
    const auto in = [&](int state) { return [&controller, state] { return controller.state == state; }; };

    // The learner row while the partner says the first line.
    platform::PumpMessagesFor(50);
    const std::vector<COLORREF> quietRow = LearnerRowPixels();
    ASSERT_FALSE(quietRow.empty());

    ASSERT_TRUE(PumpUntil(in(FreeParlController::kStateListening), 20000));
    SendBeginOfSpeechEvent(1);
    platform::PumpMessagesFor(300);
    ASSERT_GT(Page().MicFrame(), 0) << "the learner speaks";
    ASSERT_GT(Page().PointFrame(), 0);

    GoalDialogCloser closer;
    closer.Arm();
    SendDisplayGoalEvent();
    ASSERT_TRUE(PumpUntil([&] { return closer.closed; }, 2000));
    ASSERT_TRUE(PumpUntil(in(FreeParlController::kStatePartner), 1000));
    EXPECT_EQ(controller.current, 0) << "the partner's line again";
    platform::PumpMessagesFor(50);
    EXPECT_EQ(PixelsChanged(LearnerRowPixels(), quietRow), 0) << "the partner speaks";

    ASSERT_TRUE(PumpUntil(in(FreeParlController::kStateDing), 20000));
    platform::PumpMessagesFor(20);
    EXPECT_EQ(PixelsChanged(LearnerRowPixels(), quietRow), 0) << "the ding";

    platform::PostMessage(MainWindow, UM_QUIT, 0, 0);
    platform::PumpPendingMessages();
    EXPECT_EQ(application.ExitInstance(), 0);
}
