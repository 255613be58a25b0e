/*
 * Tests the recognition request functions against a ScriptedRecognitionFront installed in place of
 * the real front. The tests cover parsing result text into candidates, the order of front calls on
 * a start, the substitute timeout used when no microphone is present, cancelling on stop, the
 * microphone check, and reporting contexts that fail to load. Each test runs inside a headless
 * program whose main window handle is bound to a Window that records every message it receives.
 * SetUp leaves RecognitionFrontCreated false, so a test that needs a created front sets it itself.
 * TearDown removes the front before the headless program stops.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

#include "HeadlessProgram.h"
#include "RecordingController.h"
#include "ScriptedRecognitionFront.h"
#include "TempFolder.h"
#include "data/ProgressStore.h"
#include "events/EventRoad.h"
#include "events/Messages.h"
#include "platform/Backend.h"
#include "platform/MessageBox.h"
#include "platform/MessageQueue.h"
#include "platform/VirtualTime.h"
#include "recognition/RecognitionRequests.h"

namespace {

class RecognitionRequestsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        testsupport::StartHeadlessProgram();
        // MainWindow is where the code under test posts messages and sets timers. Binding it to
        // `window` lets a test see which messages actually arrive.
        MainWindow = platform::RegisterWindowHandle(&window);
        auto scripted = std::make_unique<ScriptedRecognitionFront>();
        // The raw pointer is taken before ownership moves into InstallRecognitionFront, so tests
        // can still script the front afterwards.
        front = scripted.get();
        InstallRecognitionFront(std::move(scripted));
        // With no front marked as created, StartRecognition goes the substitute way: it arms
        // TIMER_ASR_TIMEOUT and makes no front call, as the stop test shows.
        RecognitionFrontCreated = false;
    }
    void TearDown() override
    {
        InstallRecognitionFront(nullptr);
        RecognitionFrontCreated = false;
        MainWindow = nullptr;
        testsupport::StopHeadlessProgram();
    }

    // Scripts the front's result, then calls GetAsrCandidates with the count and every candidate
    // zeroed. A value left from an earlier call therefore cannot make a check pass.
    int Parse(const std::string& text, int status = 0)
    {
        front->text = text;
        front->status = status;
        count = 0;
        for (auto& candidate : candidates) {
            candidate = AsrCandidate{};
        }
        return GetAsrCandidates(candidates, &count);
    }

    // Keeps each message id in arrival order and answers 0 to every message.
    struct Window : platform::MessageHandler {
        std::vector<UINT> received;
        LRESULT HandleMessage(HWND, UINT message, WPARAM, LPARAM) override
        {
            received.push_back(message);
            return 0;
        }
    } window;
    ScriptedRecognitionFront* front = nullptr;
    AsrCandidate candidates[kMaxAsrCandidates];
    int count = 0;
};

} // namespace

TEST_F(RecognitionRequestsTest, ParsesHypothesisLinesSortedByScore)
{
    struct Case {
        const char* text;
        std::vector<std::pair<int, std::string>> expected;
    };
    // Worked cases. Output is sorted by descending score whatever the input order. Leading spaces
    // and a minus sign are read as part of the score. Of the 11-digit score only 123456789 comes
    // back. A non-numeric score gives 0, and a line without a tab gives no candidate. Of seven
    // lines, only the five highest, 5 down to 1, are kept.
    const Case cases[] = {
        {"5210\tgood morning\n3120\tgood evening\n", {{5210, "good morning"}, {3120, "good evening"}}},
        {"3120\tgood evening\n5210\tgood morning", {{5210, "good morning"}, {3120, "good evening"}}},
        {"  -7\tx\n", {{-7, "x"}}},
        {"12345678901\tlong score\n", {{123456789, "long score"}}},
        {"abc\tno number\n", {{0, "no number"}}},
        {"no tab at all\n", {}},
        {"1\ta\n2\tb\n3\tc\n4\td\n5\te\n6\tf\n7\tg\n", {{5, "e"}, {4, "d"}, {3, "c"}, {2, "b"}, {1, "a"}}},
    };
    for (const Case& item : cases) {
        EXPECT_EQ(Parse(item.text), AsrStatusDone) << item.text;
        ASSERT_EQ(count, static_cast<int>(item.expected.size())) << item.text;
        for (int index = 0; index < count; ++index) {
            EXPECT_EQ(candidates[index].score, item.expected[index].first) << item.text;
            EXPECT_EQ(std::string(candidates[index].text), item.expected[index].second) << item.text;
        }
    }
}

TEST_F(RecognitionRequestsTest, StatusesOtherThanDoneComeBackUnparsed)
{
    // 99 is a sentinel that shows a status other than done returns before the count is written.
    count = 99;
    front->status = AsrStatusStopped;
    front->text = "5210\tgood morning\n";
    EXPECT_EQ(GetAsrCandidates(candidates, &count), AsrStatusStopped);
    EXPECT_EQ(count, 99); // untouched

    // A done status with empty text is reported as a timeout with no candidates.
    EXPECT_EQ(Parse("", AsrStatusDone), AsrStatusTimeout);
    EXPECT_EQ(count, 0);
    EXPECT_EQ(Parse("x", AsrStatusEngineError), AsrStatusEngineError);
}

TEST_F(RecognitionRequestsTest, ALongHypothesisIsCutToItsBuffer)
{
    const std::string words(3000, 'a');
    Parse("100\t" + words + "\n");
    ASSERT_EQ(count, 1);
    // Of the 3000 characters only the first 1023 survive, so the copy is cut to fit and still ends
    // in a terminator.
    EXPECT_EQ(std::string(candidates[0].text), words.substr(0, 1023));
}

TEST_F(RecognitionRequestsTest, WithAFrontAndAMicrophoneTheContextIsSetAfterAStop)
{
    RecognitionFrontCreated = true;
    // With a created front and a microphone, the recognizer is stopped before the context path
    // ../data/context/<name>.fcf is set and started again. No substitute timer is armed.
    StartRecognition("zel_2");
    EXPECT_EQ(front->calls,
              (std::vector<std::string>{"StopAsr", "SetContext ../data/context/zel_2.fcf", "StartupAsr"}));
    EXPECT_FALSE(platform::HasTimer(MainWindow, TIMER_ASR_TIMEOUT));
}

// The second start at 6000 ms restarts the ten-second wait, so nothing arrives within 9999 ms of
// it. Exactly one UM_ASR_TIMEOUT follows, and the controller records its TimeoutEvent. The front
// receives no call at all.
TEST_F(RecognitionRequestsTest, WithoutAMicrophoneTheSubstituteEndsTenSecondsAfterTheLastRequest)
{
    testsupport::InstallationTree tree; // the controller base opens the progress store
    RecordingController controller(3);
    // Registering the controller as mode 3 and making that mode current routes the timeout event
    // to it.
    Controllers[3] = &controller;
    CurrentMode = 3;
    RecognitionFrontCreated = true;
    front->microphone = false; // unplugged after start-up
    StartRecognition("zel_1");
    platform::PumpMessagesFor(6000);
    StartRecognition("zel_1");
    platform::PumpMessagesFor(9999);
    EXPECT_TRUE(window.received.empty());
    platform::PumpMessagesFor(30000);
    EXPECT_EQ(window.received, std::vector<UINT>{UM_ASR_TIMEOUT}); // once
    EXPECT_EQ(controller.calls, std::vector<std::string>{"TimeoutEvent(6024)"});
    EXPECT_TRUE(front->calls.empty());
    // The controller is unregistered before it leaves scope, and the progress store its base
    // opened is released.
    Controllers[3] = nullptr;
    ReleaseProgressStore();
}

TEST_F(RecognitionRequestsTest, StoppingCancelsThePendingSubstituteAndItsQueuedEnd)
{
    StartRecognition("public");
    ASSERT_TRUE(platform::HasTimer(MainWindow, TIMER_ASR_TIMEOUT));
    // Queued messages of each kind: StopRecognition must drop the timeout, result and microphone
    // messages but leave UM_SOUND_END to be delivered.
    platform::PostMessage(MainWindow, UM_ASR_TIMEOUT, 0, 0);
    platform::PostMessage(MainWindow, UM_ASR_RESULT, 0, 0);
    platform::PostMessage(MainWindow, UM_ASR_MIC_EVENT, 1, 0);
    platform::PostMessage(MainWindow, UM_SOUND_END, 3, 0);

    StopRecognition();

    EXPECT_FALSE(platform::HasTimer(MainWindow, TIMER_ASR_TIMEOUT));
    platform::PumpMessagesFor(20000);
    EXPECT_EQ(window.received, std::vector<UINT>{UM_SOUND_END});
    EXPECT_TRUE(front->calls.empty()); // no front was created: nothing to stop
}

TEST_F(RecognitionRequestsTest, CheckMicrophoneTellsTheLearnerOnlyWhenThereIsNone)
{
    platform::ClearShownMessageBoxes();
    // A box is shown only when the front reports no microphone.
    front->microphone = true;
    CheckMicrophone();
    EXPECT_TRUE(platform::ShownMessageBoxes().empty());
    front->microphone = false;
    CheckMicrophone();
    ASSERT_EQ(platform::ShownMessageBoxes().size(), 1u);
    EXPECT_EQ(platform::ShownMessageBoxes()[0].text, u"本程序要配套耳麦才能进行语音识别!");
}

TEST_F(RecognitionRequestsTest, AContextThatCannotBeLoadedIsToldOnceAndTheAttemptStillEnds)
{
    struct Case {
        const char* what;
        int answer;
        std::u16string told;
    };
    const Case cases[] = {
        {"a damaged context", kContextRefused,
         u"语音识别文件“zel_3.fcf”无法读取或已损坏，本次运行中将无法进行语音识别。请重新安装。"},
        {"an engine that never started", kRecognitionDown,
         u"语音识别引擎无法启动，本次运行中将无法进行语音识别。请重新安装。"},
    };
    for (const Case& item : cases) {
        SCOPED_TRACE(item.what);
        // Installing a fresh front replaces the previous case's front, so `calls` counts only this
        // case's three attempts.
        auto scripted = std::make_unique<ScriptedRecognitionFront>(); // a run of its own
        front = scripted.get();
        InstallRecognitionFront(std::move(scripted));
        RecognitionFrontCreated = true;
        front->contextAnswer = item.answer;
        platform::ClearShownMessageBoxes();

        // Only the first load's answer decides the text shown. The two later failures add no box,
        // yet each still calls StartupAsr.
        StartRecognition("zel_3");
        front->contextAnswer = kRecognitionDown; // what every later load answers
        StartRecognition("zel_3");
        StartRecognition("public");

        ASSERT_EQ(platform::ShownMessageBoxes().size(), 1u);
        EXPECT_EQ(platform::ShownMessageBoxes().front().text, item.told);
        EXPECT_EQ(std::count(front->calls.begin(), front->calls.end(), "StartupAsr"), 3)
            << "each attempt still runs and fails as it did";
    }
}

TEST_F(RecognitionRequestsTest, ALoadedContextSaysNothing)
{
    RecognitionFrontCreated = true;
    platform::ClearShownMessageBoxes();
    // A load answered with the default kContextLoaded shows no box.
    StartRecognition("zel_1");
    EXPECT_TRUE(platform::ShownMessageBoxes().empty());
}
