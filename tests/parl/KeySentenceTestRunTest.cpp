// The key-sentence test run in-process on a copy of the demo installation,
// on the headless backend in virtual time: the real main frame, pages,
// sound player and progress store.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "HeadlessProgram.h"
#include "ScriptedRecognitionFront.h"
#include "ClipStartLog.h"
#include "TempFolder.h"
#include "app/QuorvellanApp.h"
#include "controllers/KeySentenceTestController.h"
#include "data/LessonData.h"
#include "data/ProgressStore.h"
#include "events/EventRoad.h"
#include "events/EventSenders.h"
#include "events/Messages.h"
#include "frame/MainFrame.h"
#include "lists/SentenceList.h"
#include "pages/KeySentenceTestWnd.h"
#include "pages/TestButtonWnd.h"
#include "platform/AudioClip.h"
#include "platform/Backend.h"
#include "platform/Input.h"
#include "platform/MessageBox.h"
#include "platform/MessageQueue.h"
#include "platform/VirtualTime.h"
#include "platform/Text.h"
#include "platform/WindowTree.h"
#include "platform/framework/Window.h"

namespace {

// The mode index of the key-sentence test: CurrentMode, ShownPage and the index into Controllers
// are all compared against it.
constexpr int kTest = 6;
// Virtual milliseconds the substitute listens before it fails an attempt; the first test checks
// this edge by pumping 100 ms short of it, then the last 100 ms.
constexpr int kSubstituteMs = 10000;
// Virtual milliseconds the verdict takes to fade; waits pump 20 ms past it, or 500 ms past it
// before the question.
constexpr int kFadeMs = 44 * 20;

// Answers the skinned question box from inside its modal loop: a click on
// its yes or no button. It notes what it saw when the box was up.
class QuestionAnswerer : public fw::Window {
public:
    // The clip log is held by reference, so it must outlive the answerer; in the test both are
    // locals of the same body.
    QuestionAnswerer(bool yes, testsupport::ClipStartLog& clips) : m_yes(yes), m_clips(clips) {}

    // Counts the boxes clicked; clipsWhenAsked and modeWhenAsked keep what was seen at the last
    // one.
    int questionsSeen = 0;
    std::size_t clipsWhenAsked = 0;
    int modeWhenAsked = 0;

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        // Only timer ticks are handled here; the timer keeps firing while the question box runs
        // its own modal loop, which is how the click reaches it.
        if (message != WM_TIMER) {
            return fw::Window::WindowProc(message, wParam, lParam);
        }
        // Each tick scans every top-level window; the box is recognised only by being visible, not
        // the main window, and exactly 425 by 215.
        for (HWND window : platform::GetTopLevelWindows()) {
            RECT rect;
            platform::GetWindowRect(window, &rect);
            if (window != MainWindow && platform::IsWindowVisible(window) && rect.Width() == 425 &&
                rect.Height() == 215) {
                ++questionsSeen;
                clipsWhenAsked = m_clips.Lengths().size();
                modeWhenAsked = CurrentMode;
                // The centre of the yes (150, 163) or no (225, 163) button.
                platform::SimulateClick(window, m_yes ? 182 : 257, 178);
            }
        }
        // Timer messages are consumed here and not passed on to the base class.
        return 0;
    }

private:
    bool m_yes;
    testsupport::ClipStartLog& m_clips;
};

class KeySentenceTestRun : public ::testing::Test {
protected:
    void SetUp() override
    {
        ::setenv("QUORVELLAN_LOCK_DIR", lockFolder.Path().c_str(), 1);
        tree.CopyFrom(QUORVELLAN_ROOT_FOLDER);
        testsupport::StartHeadlessProgram();
    }
    void TearDown() override
    {
        // Shutdown runs only if InitInstance succeeded: the quit message is posted and pumped
        // before ExitInstance.
        if (started) {
            platform::PostMessage(MainWindow, UM_QUIT, 0, 0);
            platform::PumpPendingMessages();
            application.ExitInstance();
        }
        // Removes any installed recognition front and clears its created flag, so the next test
        // starts without a microphone, which the substitute tests rely on.
        InstallRecognitionFront(nullptr);
        RecognitionFrontCreated = false;
        testsupport::StopHeadlessProgram();
        ::unsetenv("QUORVELLAN_LOCK_DIR");
    }

    // Starts Parl and opens lesson 1 from the course list, where the test was
    // the mode last used.
    void OpenTheTestOfLessonOne()
    {
        ASSERT_TRUE(application.InitInstance());
        started = true;
        platform::PumpPendingMessages();
        // The last mode is set before the introduction ends so that selecting the course opens the
        // test page rather than another mode.
        GetProgressStore()->PerLesson(progress::kLastMode, 1) = kTest;
        SendIntroductionEndEvent();
        platform::PumpPendingMessages();
        SendSelectCourseEvent(0);
        ASSERT_EQ(CurrentMode, kTest);
        frame = GetMainFrame();
        page = frame->m_pKeySentenceTestWnd;
        // The controller is looked up by mode index and cast, so it is valid only when the mode
        // check above passed.
        controller = static_cast<KeySentenceTestController*>(Controllers[kTest]);
    }

    // Pumps in virtual time until the controller is in `state`, or the limit.
    bool RunUntilState(int state, int limitMs)
    {
        // The state is checked before each 10 ms step, so a 5000 ms limit gives up to 500 steps,
        // with one final check after the last.
        for (int waited = 0; waited < limitMs; waited += 10) {
            if (controller->state == state) {
                return true;
            }
            platform::PumpMessagesFor(10);
        }
        return controller->state == state;
    }

    testsupport::TempFolder lockFolder;
    testsupport::InstallationTree tree;
    CQuorvellanApp application;
    bool started = false;
    CMainFrame* frame = nullptr;
    CKeySentenceTestWnd* page = nullptr;
    KeySentenceTestController* controller = nullptr;
};

} // namespace

TEST_F(KeySentenceTestRun, WithoutAMicrophoneTheSubstituteFailsTheAttemptAndNothingCountsAsPassed)
{
    // Created before the program opens so the first ding is logged.
    testsupport::ClipStartLog clips;
    OpenTheTestOfLessonOne();
    const int sentences = GetLessonData()->KeySentenceCount();
    ASSERT_GT(sentences, 1);
    EXPECT_EQ(frame->ShownPage(), kTest);
    EXPECT_TRUE(page->IsWindowVisible());
    EXPECT_EQ(static_cast<int>(SentenceList.size()), sentences);
    EXPECT_EQ(GetProgressStore()->PerLesson(progress::kKeySentenceTestStarts, 1), 1);

    // The ding of the first sentence plays for its length, then the test
    // listens: without a microphone, the substitute stands in.
    ASSERT_EQ(controller->state, KeySentenceTestController::kStateDing);
    // Leaving the ding state needs the ding clip to finish, which is why exactly one clip is
    // logged at this point.
    ASSERT_TRUE(RunUntilState(KeySentenceTestController::kStateListening, 5000));
    ASSERT_EQ(clips.Lengths().size(), 1u) << "the ding";
    EXPECT_TRUE(platform::HasTimer(MainWindow, TIMER_ASR_TIMEOUT));

    // Pumping to 100 ms short of the substitute time keeps the state at listening; the remaining
    // 100 ms turns it into a failed result.
    platform::PumpMessagesFor(kSubstituteMs - 100);
    EXPECT_EQ(controller->state, KeySentenceTestController::kStateListening);
    platform::PumpMessagesFor(100);
    ASSERT_EQ(controller->state, KeySentenceTestController::kStateResult);
    EXPECT_EQ(SentenceList[0].colour, kColourFailed);
    EXPECT_EQ(SentenceList[0].hintLevel, kHintText);
    EXPECT_EQ(page->Result().Text(), u"Sorry, please try again!");
    EXPECT_EQ(page->ActiveSentence(), 0);

    // The test button's pass counter shows the result only after one more pump.
    platform::PumpMessagesFor(10);
    EXPECT_TRUE(frame->m_pTestButtonWnd->IsWindowVisible());
    EXPECT_EQ(frame->m_pTestButtonWnd->Passed(), 0);
    EXPECT_EQ(frame->m_pTestButtonWnd->Total(), sentences) << "the counter shows 0 / " << sentences;

    // The verdict fades, and the same sentence gets its ding again.
    platform::PumpMessagesFor(kFadeMs + 20);
    EXPECT_FALSE(page->Result().Shown());
    EXPECT_EQ(controller->current, 0);
    EXPECT_EQ(clips.Lengths().size(), 2u);
    EXPECT_EQ(controller->retries, 1);
}

TEST_F(KeySentenceTestRun, ThreeFailuresWithoutAMicrophoneMoveOnToTheNextSentence)
{
    OpenTheTestOfLessonOne();
    // The first two failures each wait for the fade; the third moves on to the next sentence, so
    // the loop ends without waiting.
    for (int attempt = 1; attempt <= 3; ++attempt) {
        ASSERT_TRUE(RunUntilState(KeySentenceTestController::kStateListening, 5000)) << attempt;
        platform::PumpMessagesFor(kSubstituteMs);
        if (attempt < 3) {
            EXPECT_EQ(controller->retries, attempt);
            platform::PumpMessagesFor(kFadeMs + 20);
        }
    }
    EXPECT_EQ(controller->current, 1);
    EXPECT_EQ(controller->retries, 0);
    // After three failures the sentence's hint level reaches the translation, and the retry count
    // resets for sentence 1.
    EXPECT_EQ(SentenceList[0].hintLevel, kHintTranslation);
    EXPECT_EQ(SentenceList[0].colour, kColourFailed);
}

// With a microphone whose results the test gives: every sentence passes,
// the test-passed sound plays, and the question's answer picks the next mode.
class KeySentenceTestPassedRun : public KeySentenceTestRun, public ::testing::WithParamInterface<bool> {
protected:
    void SetUp() override
    {
        KeySentenceTestRun::SetUp();
        // Installed in SetUp, before OpenTheTestOfLessonOne, so the program finds this front at
        // start and sets RecognitionFrontCreated.
        auto scripted = std::make_unique<ScriptedRecognitionFront>();
        front = scripted.get();
        InstallRecognitionFront(std::move(scripted));
    }

    // The recogniser hears the current sentence said right.
    void SayTheCurrentSentence()
    {
        const LessonData* lesson = GetLessonData();
        const KeySentenceRecord& record =
            lesson->keyRecords[SentenceList[static_cast<std::size_t>(controller->current)].recordIndex];
        front->status = 0;
        // The scripted result is a leading field, a tab, the current sentence's recognition text
        // as UTF-8, and a newline, with status 0.
        front->text = "7000\t" + platform::Utf16ToUtf8(lesson->Text(record.recognition)) + "\n";
        // Posting the result and pumping 10 ms lets the controller judge it, so the state can be
        // checked straight after the call.
        platform::PostMessage(MainWindow, UM_ASR_RESULT, 0, 0);
        platform::PumpMessagesFor(10);
    }

    ScriptedRecognitionFront* front = nullptr;
};

TEST_P(KeySentenceTestPassedRun, PassingEverySentencePlaysTheSoundAndAsksWhereToGoOn)
{
    const bool yes = GetParam();
    testsupport::ClipStartLog clips;
    QuestionAnswerer answerer(yes, clips);
    // The answerer's window and its 100 ms timer exist before the program opens, so it is ticking
    // when the question's modal loop runs.
    answerer.CreateHandle();
    answerer.SetTimer(1, 100);
    OpenTheTestOfLessonOne();
    ASSERT_TRUE(RecognitionFrontCreated);
    const int sentences = static_cast<int>(SentenceList.size());

    for (int passed = 1; passed <= sentences; ++passed) {
        ASSERT_TRUE(RunUntilState(KeySentenceTestController::kStateListening, 5000)) << passed;
        SayTheCurrentSentence();
        ASSERT_EQ(controller->state, KeySentenceTestController::kStateResult) << passed;
        // After the last sentence there is no wait here; the question comes only once the final
        // fade ends.
        if (passed < sentences) {
            platform::PumpMessagesFor(10);
            EXPECT_EQ(frame->m_pTestButtonWnd->Passed(), passed);
            EXPECT_EQ(frame->m_pTestButtonWnd->Total(), sentences);
            platform::PumpMessagesFor(kFadeMs);
        }
    }
    // No question appears before the last verdict has faded, and each sentence's ding has been
    // logged once.
    EXPECT_EQ(answerer.questionsSeen, 0);
    const std::vector<DWORD> dings = clips.Lengths();
    ASSERT_EQ(static_cast<int>(dings.size()), sentences);

    platform::PumpMessagesFor(kFadeMs + 500); // the last fade ends: the question comes up and is answered
    EXPECT_EQ(answerer.questionsSeen, 1);
    EXPECT_EQ(answerer.modeWhenAsked, kTest);
    const std::vector<DWORD> lengths = clips.Lengths();
    // Exactly one clip beyond the dings had started when the box appeared, and its length differs
    // from the ding's.
    ASSERT_EQ(answerer.clipsWhenAsked, dings.size() + 1) << "a sound plays while the question is up";
    EXPECT_NE(lengths[dings.size()], dings.front()) << "the test-passed sound, not the ding";
    // Answering yes leads to mode 4 and answering no to mode 3, both as the current mode and as
    // the shown page.
    EXPECT_EQ(CurrentMode, yes ? 4 : 3);
    EXPECT_EQ(frame->ShownPage(), yes ? 4 : 3);
}

// Names the instances Yes and No after the answer given.
INSTANTIATE_TEST_SUITE_P(Answers, KeySentenceTestPassedRun, ::testing::Values(true, false),
                         [](const ::testing::TestParamInfo<bool>& info) { return info.param ? "Yes" : "No"; });
