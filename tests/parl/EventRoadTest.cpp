/*
 * Tests the routing that hands each sent event to the controller of the current mode, and the mode
 * switches and the speech-timeout timer built on that routing. SetUp puts a RecordingController
 * into each slot 1 to 7 of the global Controllers table, and each one logs the calls it receives
 * as strings. The fixture keeps ownership of the controllers through its own array. Each test sets
 * the global CurrentMode, calls a sender or SwitchMode, and compares the logged calls per mode.
 * TearDown empties the global table before it releases the progress store and shuts down the
 * message queue, and the owned controllers are destroyed after that.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "RecordingController.h"
#include "TempFolder.h"
#include "data/ProgressStore.h"
#include "events/EventRoad.h"
#include "events/EventSenders.h"
#include "events/Messages.h"
#include "platform/MessageQueue.h"
#include "platform/VirtualTime.h"

namespace {

// Seven recording controllers in the table, in an installation tree (the
// controller base opens the progress store).
class EventRoadTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Virtual time goes on before the message queue starts, so the timer test moves the clock
        // with PumpMessagesFor and does not wait in real time.
        platform::UseVirtualTime(true);
        platform::InitializeMessageQueue();
        // MainWindow is the global handle that timers and posted messages use, and mainWindow logs
        // each message that reaches it.
        MainWindow = platform::RegisterWindowHandle(&mainWindow);
        // Slot 0 stays null, so a mode number can index the table directly.
        for (int mode = 1; mode <= 7; ++mode) {
            controllers[mode] = std::make_unique<RecordingController>(mode);
            Controllers[mode] = controllers[mode].get();
        }
        CurrentMode = 1;
    }
    void TearDown() override
    {
        // The global table holds raw pointers into controllers, which is destroyed after TearDown,
        // so the pointers are cleared first.
        for (auto*& controller : Controllers) {
            controller = nullptr;
        }
        ReleaseProgressStore();
        platform::ShutdownMessageQueue();
        platform::UseVirtualTime(false);
    }

    // Returns a reference, so tests can clear a controller's log in place.
    std::vector<std::string>& CallsOf(int mode) { return controllers[mode]->calls; }

    // Logs message numbers only and answers 0 to each one, so a test can count what was posted to
    // the main window.
    struct NullWindow : platform::MessageHandler {
        std::vector<UINT> received;
        LRESULT HandleMessage(HWND, UINT message, WPARAM, LPARAM) override
        {
            received.push_back(message);
            return 0;
        }
    } mainWindow;
    testsupport::InstallationTree tree;
    std::unique_ptr<RecordingController> controllers[8];
};

// One row of the guard table: a sender, the mode that is current while it runs, and the single
// call that mode should log.
struct GuardCase {
    const char* sender;
    std::function<void()> send;
    int currentMode;
    const char* expected; // the call the current controller gets, or "" when dropped
};

} // namespace

TEST_F(EventRoadTest, GuardedSendersReachOnlyTheirModes)
{
    // Each guarded sender is paired with modes it reaches and a mode it must not reach. For
    // example, the key-sentence reveal end reaches modes 3 and 6 but not 4. Only kind 1 of
    // SendBeginOfSpeechEvent gets through. SendSelectCourseEvent(0) arrives in mode 2 as
    // SelectCourseEvent(1).
    const GuardCase cases[] = {
        {"reveal end of key-sentence list", SendAnimateSentenceEndFromKeySentenceWnd, 3, "AnimateSentenceEndEvent(0)"},
        {"reveal end of key-sentence list", SendAnimateSentenceEndFromKeySentenceWnd, 6, "AnimateSentenceEndEvent(0)"},
        {"reveal end of key-sentence list", SendAnimateSentenceEndFromKeySentenceWnd, 4, ""},
        {"reveal end of dialog list", SendAnimateSentenceEndFromDialogWnd, 4, "AnimateSentenceEndEvent(0)"},
        {"reveal end of dialog list", SendAnimateSentenceEndFromDialogWnd, 7, "AnimateSentenceEndEvent(0)"},
        {"reveal end of dialog list", SendAnimateSentenceEndFromDialogWnd, 3, ""},
        {"word reveal end of free dialog", SendAnimateSentenceEndFromFreeParlWnd, 5, "AnimateSentenceEndEvent(0)"},
        {"word reveal end of free dialog", SendAnimateSentenceEndFromFreeParlWnd, 4, ""},
        {"fade end of key-sentence list", SendPlayAsrResultAnimationEndFromKeySentenceWnd, 3,
         "PlayAsrResultAnimationEndEvent(0)"},
        {"fade end of key-sentence list", SendPlayAsrResultAnimationEndFromKeySentenceWnd, 6, ""},
        {"fade end of key-sentence test list", SendPlayAsrResultAnimationEndFromKeySentenceTestWnd, 6,
         "PlayAsrResultAnimationEndEvent(0)"},
        {"fade end of dialog training list", SendPlayAsrResultAnimationEndFromDialogTrainingWnd, 4,
         "PlayAsrResultAnimationEndEvent(0)"},
        {"fade end of dialog training list", SendPlayAsrResultAnimationEndFromDialogTrainingWnd, 7, ""},
        {"fade end of dialog test list", SendPlayAsrResultAnimationEndFromDialogTestWnd, 7,
         "PlayAsrResultAnimationEndEvent(0)"},
        {"fade end of free dialog list", SendPlayAsrResultAnimationEndFromFreeParlWnd, 5,
         "PlayAsrResultAnimationEndEvent(0)"},
        {"begin of speech", [] { SendBeginOfSpeechEvent(1); }, 3, "BeginOfSpeechEvent(0)"},
        {"end of speech", [] { SendBeginOfSpeechEvent(2); }, 3, ""},
        {"result ready", [] { SendBeginOfSpeechEvent(3); }, 3, ""},
        {"first course entry", [] { SendSelectCourseEvent(0); }, 2, "SelectCourseEvent(1)"},
        {"dialog 4", [] { SendSelectDialogNoEvent(4); }, 7, "SelectDialogNoEvent(4)"},
        {"sound end", [] { SendPlaySoundEndEvent(17); }, 5, "PlaySoundEndEvent(17)"},
        {"recognition end", [] { SendAsrEndEvent(4028); }, 6, "AsrEndEvent(4028)"},
    };
    for (const GuardCase& item : cases) {
        // Every log is cleared before a case, so the checks below only see the calls from this
        // case. The null check skips slot 0.
        for (auto& controller : controllers) {
            if (controller) {
                controller->calls.clear();
            }
        }
        CurrentMode = item.currentMode;
        item.send();
        // An empty expected string means the event must be dropped, which gives an empty log.
        const std::vector<std::string> expected =
            *item.expected == '\0' ? std::vector<std::string>{} : std::vector<std::string>{item.expected};
        EXPECT_EQ(CallsOf(item.currentMode), expected) << item.sender << " in mode " << item.currentMode;
        // The event must also leave every other mode's log empty.
        for (int mode = 1; mode <= 7; ++mode) {
            if (mode != item.currentMode) {
                EXPECT_TRUE(CallsOf(mode).empty()) << item.sender << " reached mode " << mode;
            }
        }
    }
}

// A stored role of 1 is sent as 0, and the other values tried here (0 and 5) are sent as 1.
TEST_F(EventRoadTest, DialogRoleEventCarriesTheOtherRole)
{
    struct Case {
        int stored;
        const char* expected;
    };
    CurrentMode = 7;
    for (const Case& item : {Case{1, "SelectDialogRoleEvent(0)"}, Case{0, "SelectDialogRoleEvent(1)"},
                             Case{5, "SelectDialogRoleEvent(1)"}}) {
        GetProgressStore()->values[progress::kTestRole] = item.stored;
        CallsOf(7).clear();
        SendSelectDialogRoleEvent();
        EXPECT_EQ(CallsOf(7), std::vector<std::string>{item.expected}) << item.stored;
    }
}

// SwitchMode updates CurrentMode and starts the new mode with the old mode's number, here
// StartEvent(3) in mode 6.
TEST_F(EventRoadTest, SwitchModeStartsTheNewModeWithThePreviousId)
{
    CurrentMode = 3;
    SwitchMode(3, 6);
    EXPECT_EQ(CurrentMode, 6);
    EXPECT_EQ(CallsOf(6), std::vector<std::string>{"StartEvent(3)"});
    EXPECT_TRUE(CallsOf(3).empty()); // SwitchMode itself leaves nothing
}

// A mode button calls Leave on the current mode and then starts its target with the current mode's
// number. This happens even when the target is the current mode (3 to 3).
TEST_F(EventRoadTest, ModeButtonsLeaveThenStartAgainEvenTheCurrentMode)
{
    CurrentMode = 3;
    SendGoKeySentenceModeEvent();
    EXPECT_EQ(CallsOf(3), (std::vector<std::string>{"Leave", "StartEvent(3)"}));

    CallsOf(3).clear();
    SendGoDialogTestEvent();
    EXPECT_EQ(CallsOf(3), std::vector<std::string>{"Leave"});
    EXPECT_EQ(CallsOf(7), std::vector<std::string>{"StartEvent(3)"});
    EXPECT_EQ(CurrentMode, 7);
}

// Navigation leads to mode 2 and sets LessonStartTime back to 0.
TEST_F(EventRoadTest, NavigationLeavesTheLessonAndStopsTimingIt)
{
    CurrentMode = 4;
    LessonStartTime = 1234;
    SendGoNavigationEvent();
    EXPECT_EQ(CallsOf(4), std::vector<std::string>{"Leave"});
    EXPECT_EQ(CallsOf(2), std::vector<std::string>{"StartEvent(4)"});
    EXPECT_EQ(LessonStartTime, 0);
}

// Nothing happens after 9999 ms, and one more millisecond fires the timer. The timer is then gone,
// and exactly one UM_ASR_TIMEOUT has been posted to the main window.
TEST_F(EventRoadTest, TheSubstituteTimerEndsAsAPostedResultAfterTenSeconds)
{
    CurrentMode = 3;
    platform::SetTimer(MainWindow, TIMER_ASR_TIMEOUT, kAsrTimeoutMs, AsrTimeoutTimerProc);
    platform::PumpMessagesFor(9999);
    EXPECT_TRUE(CallsOf(3).empty());
    // A mode switch does not stop it: the new mode gets the end.
    CurrentMode = 5;
    platform::PumpMessagesFor(1);
    EXPECT_EQ(CallsOf(5), std::vector<std::string>{"TimeoutEvent(6024)"});
    EXPECT_FALSE(platform::HasTimer(MainWindow, TIMER_ASR_TIMEOUT));
    ASSERT_EQ(mainWindow.received.size(), 1u);
    EXPECT_EQ(mainWindow.received[0], UM_ASR_TIMEOUT);
}

// A timeout event with a different id leaves the speech timer running and posts nothing, even
// after pending messages are pumped.
TEST_F(EventRoadTest, OtherTimerIdsChangeNothing)
{
    CurrentMode = 3;
    platform::SetTimer(MainWindow, TIMER_ASR_TIMEOUT, kAsrTimeoutMs, AsrTimeoutTimerProc);
    Controllers[3]->IEventHandler::OnTimeout(TimeoutEvent(4097));
    EXPECT_TRUE(platform::HasTimer(MainWindow, TIMER_ASR_TIMEOUT));
    platform::PumpPendingMessages();
    EXPECT_TRUE(mainWindow.received.empty());
}

// With every table entry null, the senders and SwitchMode must return without touching a
// controller. The test passes if none of them crashes.
TEST_F(EventRoadTest, EventsAfterShutDownAreDropped)
{
    for (auto*& controller : Controllers) {
        controller = nullptr;
    }
    SendPlaySoundEndEvent(1);
    SendAsrEndEvent(4026);
    SwitchMode(1, 3);
    SUCCEED();
}
