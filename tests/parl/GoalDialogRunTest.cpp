// The study-goal dialog opened while the learner speaks, in every mode that
// has one: the whole program in-process on a copy of the demo installation,
// headless, in virtual time, without a microphone.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <ostream>
#include <utility>

#include "GoalDialogCloser.h"
#include "HeadlessProgram.h"
#include "MessagePumping.h"
#include "TempFolder.h"
#include "app/QuorvellanApp.h"
#include "data/ProgressStore.h"
#include "events/EventRoad.h"
#include "events/EventSenders.h"
#include "events/Messages.h"
#include "frame/MainFrame.h"
#include "pages/DialogTestWnd.h"
#include "pages/DialogTrainingWnd.h"
#include "pages/FreeParlWnd.h"
#include "pages/KeySentenceTestWnd.h"
#include "pages/KeySentenceWnd.h"
#include "platform/MessageQueue.h"

namespace {

// A mode and the microphone and point animation frames of its page.
struct GoalMode {
    // Printed by PrintTo and returned by the name generator at the end of the file, so it becomes
    // the test's name; gtest accepts only letters, digits and underscores there, as in
    // "KeySentence".
    const char* name;
    // Written as lesson 1's last mode before the course is selected; the test then asserts that
    // CurrentMode equals it, so the selection must open this mode.
    int mode;
    // Reads the page's microphone and point animation frames as a pair. While the learner speaks,
    // both must be above 0. Once the dialog has closed, the pair must be (-1, -1).
    std::function<std::pair<int, int>(CMainFrame&)> frames;
};

// Lets gtest print a GoalMode by its name in failure messages instead of dumping the struct's
// bytes.
void PrintTo(const GoalMode& mode, std::ostream* out)
{
    *out << mode.name;
}

class GoalDialogRun : public ::testing::TestWithParam<GoalMode> {
protected:
    // The lock folder, the fresh installation copy without persist.dat, and the platform.ini that
    // sets Input=none are all in place before StartHeadlessProgram runs. So each run starts with
    // no stored progress and without a microphone.
    void SetUp() override
    {
        ::setenv("QUORVELLAN_LOCK_DIR", lockFolder.Path().c_str(), 1);
        tree.CopyFrom(QUORVELLAN_ROOT_FOLDER);
        std::filesystem::remove(tree.Data() / "persist.dat");
        testsupport::WriteWholeFile(tree.Release() / "platform.ini", "[Audio]\nInput=none\n");
        testsupport::StartHeadlessProgram();
    }

    void TearDown() override
    {
        // Stopped here, before the lock folder variable is removed, which reverses the order of
        // SetUp.
        testsupport::StopHeadlessProgram();
        ::unsetenv("QUORVELLAN_LOCK_DIR");
    }

    // Returns whether `reached` became true before `limitMs` of pumping ran out. The millisecond
    // limit is widened to the 64-bit type that PumpMessagesUntil takes.
    static bool PumpUntil(const std::function<bool()>& reached, int limitMs)
    {
        return testsupport::PumpMessagesUntil(reached, static_cast<std::uint64_t>(limitMs), 10);
    }

    testsupport::TempFolder lockFolder;
    testsupport::InstallationTree tree;
};

} // namespace

TEST_P(GoalDialogRun, NoAnimationIsLeftRunningOrFrozenOnceTheDialogCloses)
{
    const GoalMode& mode = GetParam();
    CQuorvellanApp application;
    ASSERT_TRUE(application.InitInstance());
    ProgressStore* store = GetProgressStore();
    // The counter is set directly in the progress store, before the course is opened, so the
    // opening reads it.
    store->PerLesson(progress::kOpenCount, 1) = 1; // not the first opening, which shows the goal itself
    store->PerLesson(progress::kLastMode, 1) = mode.mode;
    SendIntroductionEndEvent();
    SendSelectCourseEvent(0);
    ASSERT_EQ(CurrentMode, mode.mode);
    CMainFrame& frame = *GetMainFrame();

    // The program listens (its no-microphone substitute runs) and the
    // learner starts speaking.
    ASSERT_TRUE(PumpUntil([] { return platform::HasTimer(MainWindow, TIMER_ASR_TIMEOUT); }, 30000));
    SendBeginOfSpeechEvent(1);
    platform::PumpMessagesFor(300);
    // Both animations must be running before the dialog opens; otherwise the later check for (-1,
    // -1) would prove nothing.
    ASSERT_GT(mode.frames(frame).first, 0);
    ASSERT_GT(mode.frames(frame).second, 0);

    // The closer must be armed before SendDisplayGoalEvent, because its timer has to be running to
    // fire inside the dialog's modal loop and click the dialog shut.
    GoalDialogCloser closer;
    closer.Arm();
    SendDisplayGoalEvent();
    // Fails the test if no 540 x 330 window was found and clicked within 2 s of pumped time.
    ASSERT_TRUE(PumpUntil([&] { return closer.closed; }, 2000));
    // The extra 100 ms lets the pages handle the dialog's close before their frames are read.
    platform::PumpMessagesFor(100);
    EXPECT_EQ(mode.frames(frame), std::make_pair(-1, -1)) << "microphone and point frames";

    // The quit is posted and the pending messages pumped before ExitInstance, which must then
    // report 0.
    platform::PostMessage(MainWindow, UM_QUIT, 0, 0);
    platform::PumpPendingMessages();
    EXPECT_EQ(application.ExitInstance(), 0);
}

// One instance per mode that can show the goal while the learner speaks; the numbers 3 to 7 are
// the mode values checked against CurrentMode.
INSTANTIATE_TEST_SUITE_P(
    Modes, GoalDialogRun,
    ::testing::Values(
        GoalMode{"KeySentence", 3,
                 [](CMainFrame& frame) {
                     // Some pages expose their frames through MicFrame()/PointFrame(), others as
                     // public micFrame/pointFrame fields, so each mode carries its own reader.
                     return std::make_pair(frame.m_pKeySentenceWnd->MicFrame(), frame.m_pKeySentenceWnd->PointFrame());
                 }},
        GoalMode{"DialogTraining", 4,
                 [](CMainFrame& frame) {
                     return std::make_pair(frame.m_pDialogTrainingWnd->micFrame, frame.m_pDialogTrainingWnd->pointFrame);
                 }},
        GoalMode{"FreeDialog", 5,
                 [](CMainFrame& frame) {
                     return std::make_pair(frame.m_pFreeParlWnd->MicFrame(), frame.m_pFreeParlWnd->PointFrame());
                 }},
        GoalMode{"KeySentenceTest", 6,
                 [](CMainFrame& frame) {
                     return std::make_pair(frame.m_pKeySentenceTestWnd->MicFrame(),
                                           frame.m_pKeySentenceTestWnd->PointFrame());
                 }},
        GoalMode{"DialogTest", 7,
                 [](CMainFrame& frame) {
                     return std::make_pair(frame.m_pDialogTestWnd->micFrame, frame.m_pDialogTestWnd->pointFrame);
                 }}),
    [](const ::testing::TestParamInfo<GoalMode>& info) { return std::string(info.param.name); });
