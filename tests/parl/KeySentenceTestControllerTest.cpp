/*
 * Tests KeySentenceTestController, the mode 6 test of a lesson's key sentences. It runs on the
 * ControllerTest fixture with TestPageFrame swapped in as the main window, so list-window calls
 * and the passed-test question are recorded. RecordingControllers stand in for modes 3 and 4 to
 * catch switches out of the test. Tests open lesson 1 with Start, then drive ding ends,
 * recognition results and result-fade ends through DingEnds and Attempt. They check the
 * controller's current, retries, state and playId, and each entry's colour, hintLevel and visual.
 * Sentences are taken in file order: a pass moves to the next sentence not yet passed, each
 * failure strengthens the hint, and a third failure moves on without showing a result.
 */
#include <cstdlib>
#include <functional>
#include <set>

#include "ControllerFixture.h"
#include "RecordingController.h"
#include "controllers/KeySentenceTestController.h"
#include "events/EventSenders.h"
#include "events/Messages.h"
#include "frame/KeySentenceTestPage.h"
#include "lists/SentenceList.h"
#include "platform/Text.h"

namespace {

// A null text becomes "(null)" so that a call is still recorded as a readable string instead of
// the null pointer being passed to the conversion.
std::string Narrow(const char16_t* text)
{
    return text == nullptr ? std::string("(null)") : platform::Utf16ToUtf8(text);
}

// The recording main window of the fixture that also records what the test
// controller asks of its list window, and answers the passed-test question.
class TestPageFrame : public RecordingFrame, public KeySentenceTestPage {
public:
    // Returns this object as the list window, so the controller's list calls land in the same
    // calls vector as the main-window calls.
    KeySentenceTestPage* KeySentenceTestWindow() override { return this; }

    void RefreshKeySentenceTestList(int index) override { Record("RefreshKeySentenceTestList", index); }
    // The recorded string is "index text pass" or "index text failure", the exact form the tests
    // compare against.
    void SetKeySentenceTestResult(int index, const char16_t* text, bool pass) override
    {
        calls.push_back("SetKeySentenceTestResult " + std::to_string(index) + " " + Narrow(text) +
                        (pass ? " pass" : " failure"));
    }
    void ClearKeySentenceTestResult() override { calls.push_back("ClearKeySentenceTestResult"); }
    void StartMicAnimation(int index) override { Record("StartMicAnimation", index); }
    void RestartKeySentenceTestAnimation(int index) override { Record("RestartKeySentenceTestAnimation", index); }
    void StopAnimations() override { calls.push_back("StopAnimations"); }
    void StopPointAnimation() override { calls.push_back("StopPointAnimation"); }
    void PauseEffects() override { calls.push_back("PauseEffects"); }
    // MainFrameOperations: the passed-test question.
    int ShowMessageBox(const char16_t* text) override
    {
        questions.push_back(Narrow(text));
        calls.push_back("ShowMessageBox");
        if (whileAsking) {
            whileAsking();
        }
        return answer;
    }

    // The answer picks what follows a passed test: 3 switches to practice (mode 3), 2 to training
    // (mode 4), and 0 keeps the test, as PassingTheLastOpenSentencePlaysTheSoundAndAsks checks.
    int answer = 3;
    std::function<void()> whileAsking;
    std::vector<std::string> questions;

protected:
    // The end of the no-microphone substitute reaches the current controller
    // as the main window turns it into an event.
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        // The substitute's end arrives as UM_ASR_TIMEOUT and is resent as an ASR end carrying the
        // message number itself, the value the tests compare with 4028. Every other message goes
        // to RecordingFrame.
        if (message == UM_ASR_TIMEOUT) {
            SendAsrEndEvent(static_cast<int>(UM_ASR_TIMEOUT));
            return 0;
        }
        return RecordingFrame::WindowProc(message, wParam, lParam);
    }

private:
    void Record(const std::string& name, int index) { calls.push_back(name + " " + std::to_string(index)); }
};

class KeySentenceTestControllerTest : public ControllerTest {
public:
    KeySentenceTestControllerTest() { judged = &controller; }

    // The test frame needs a window handle before it becomes the application's main window and
    // before MainWindow takes its handle, so timers and posted messages are handled by it.
    // Practice and training are registered so that a switch out of mode 6 reaches a recorder.
    void SetUp() override
    {
        ControllerTest::SetUp();
        testFrame.CreateHandle();
        application.SetMainWindow(&testFrame);
        MainWindow = testFrame.GetSafeHwnd();
        Controllers[kPractice] = &practice;
        Controllers[kTraining] = &training;
    }
    // Undoes SetUp in reverse: the fixture's frame becomes the main window again before
    // testFrame's window is destroyed, and only then does the base TearDown run.
    void TearDown() override
    {
        application.SetMainWindow(&frame);
        testFrame.DestroyWindow();
        ControllerTest::TearDown();
    }

    static constexpr int kPractice = 3;
    static constexpr int kTraining = 4;
    static constexpr int kTest = 6;

    // The opening count is always 1, so the controller never queues the goal on its own; mode 6 is
    // entered from mode 2.
    void Start(int lesson = 1)
    {
        OpenLesson(lesson, 1);
        Controllers[kTest] = &controller;
        SwitchMode(2, kTest);
    }

    // The ding of the current sentence ends: the controller listens.
    void DingEnds()
    {
        ASSERT_EQ(controller.state, KeySentenceTestController::kStateDing);
        controller.OnPlaySoundEnd(PlaySoundEndEvent(controller.playId));
        ASSERT_EQ(controller.state, KeySentenceTestController::kStateListening);
    }

    // One attempt at the current sentence, from its ding to the end of the
    // result's fade.
    void Attempt(int status, const std::string& text)
    {
        DingEnds();
        Recognised(status, text);
        if (controller.state == KeySentenceTestController::kStateResult) {
            controller.OnPlayAsrResultAnimationEnd(PlayAsrResultAnimationEndEvent());
        }
    }

    // What the recogniser hears when the learner says sentence `index`
    // right (the list is in file order).
    static std::string Saying(int index)
    {
        static const char* texts[] = {"good morning", "nice to meet you", "see you later"};
        return std::string("800\t") + texts[index] + "\n";
    }

    // CountPassedSentences also fills the total, which is read into a local here and discarded.
    int Passed() const
    {
        int passed = 0;
        int total = 0;
        CountPassedSentences(&passed, &total);
        return passed;
    }

    TestPageFrame testFrame;
    KeySentenceTestController controller;
    RecordingController practice{kPractice};
    RecordingController training{kTraining};
};

} // namespace

// Unlike practice, each entry has number 0 and recordIndex equal to its position. Every entry
// starts not judged, at the translation hint. The ding is the latest sound, so playId equals
// PlayCounter, and only sentence 0 shows the microphone.
TEST_F(KeySentenceTestControllerTest, StartsWithTheDingOnTheFirstSentenceOfTheListInFileOrder)
{
    Start();
    ASSERT_EQ(SentenceList.size(), 3u);
    const char16_t* english[] = {u"Good morning.", u"Nice to meet you.", u"See you later."};
    const char16_t* hints[] = {u"Good ...", u"Nice ...", u"See ..."};
    for (std::size_t index = 0; index < 3; ++index) {
        const SentenceItem& item = SentenceList[index];
        EXPECT_EQ(std::u16string(item.english), english[index]) << index;
        EXPECT_EQ(std::u16string(item.text), english[index]) << index;
        EXPECT_EQ(std::u16string(item.hint), hints[index]) << index;
        EXPECT_EQ(item.recordIndex, static_cast<int>(index));
        EXPECT_EQ(item.number, 0);
        EXPECT_EQ(item.colour, kColourNotJudged);
        EXPECT_EQ(item.hintLevel, kHintTranslation);
    }
    EXPECT_EQ(controller.state, KeySentenceTestController::kStateDing);
    EXPECT_EQ(controller.playId, PlayCounter);
    EXPECT_EQ(SentenceList[0].visual, kVisualMicrophone);
    EXPECT_EQ(SentenceList[1].visual, kVisualNone);
    EXPECT_EQ(QueuedGoalRequests(), 0) << "the test never shows the goal on its own";

    EXPECT_TRUE(testFrame.Called("ShowPage 6"));
    EXPECT_TRUE(testFrame.Called("SetTitle caption"));
    EXPECT_TRUE(testFrame.Called("Button 5145 1"));
    // Start turns off buttons 5127, 5128, 5152, 5129 and 5140 and turns on 5145.
    for (const char* off : {"Button 5127 0", "Button 5128 0", "Button 5152 0", "Button 5129 0", "Button 5140 0"}) {
        EXPECT_TRUE(testFrame.Called(off)) << off;
    }
}

// A start counts kKeySentenceTestStarts and not the practice counter. A restart through
// OnGoKeySentenceTest counts again (2).
TEST_F(KeySentenceTestControllerTest, AStartRecordsTheModeAndCountsIt)
{
    Start();
    ProgressStore* store = GetProgressStore();
    EXPECT_EQ(store->PerLesson(progress::kLastMode, 1), 6);
    EXPECT_EQ(store->PerLesson(progress::kKeySentenceTestStarts, 1), 1);
    EXPECT_EQ(store->PerLesson(progress::kKeySentenceStarts, 1), 0);
    controller.OnGoKeySentenceTest(GoKeySentenceTestEvent());
    EXPECT_EQ(store->PerLesson(progress::kKeySentenceTestStarts, 1), 2);
}

// After sentence 0 passes, a restart clears every pass and sets current and retries back to 0.
TEST_F(KeySentenceTestControllerTest, ARestartForgetsWhatThePreviousTestPassed)
{
    Start();
    Attempt(0, Saying(0));
    ASSERT_EQ(Passed(), 1);
    controller.OnGoKeySentenceTest(GoKeySentenceTestEvent());
    EXPECT_EQ(Passed(), 0);
    EXPECT_EQ(controller.current, 0);
    EXPECT_EQ(controller.retries, 0);
}

// Listening names no recording file, unlike practice. StopAsr is issued twice before the context
// is set and recognition starts, and the list is refreshed for sentence 0.
TEST_F(KeySentenceTestControllerTest, ListeningSetsTheLessonContextAndNamesNoRecording)
{
    Start();
    front->calls.clear();
    testFrame.calls.clear();
    DingEnds();
    EXPECT_EQ(front->calls,
              (std::vector<std::string>{"StopAsr", "StopAsr", "SetContext ../data/context/zel_1.fcf", "StartupAsr"}));
    EXPECT_TRUE(testFrame.Called("RefreshKeySentenceTestList 0"));
}

// Selecting sentence 2 starts its ding with a new id, so dingOfSentence2 - 1 is sentence 0's ding.
// Only the current id's end leads to listening.
TEST_F(KeySentenceTestControllerTest, AStaleClipEndChangesNothing)
{
    Start();
    controller.OnSelectSentence(SelectSentenceEvent(2));
    const int dingOfSentence2 = controller.playId;
    controller.OnPlaySoundEnd(PlaySoundEndEvent(dingOfSentence2 - 1)); // the first ding
    EXPECT_EQ(controller.state, KeySentenceTestController::kStateDing);
    EXPECT_FALSE(controller.soundIdle);
    controller.OnPlaySoundEnd(PlaySoundEndEvent(dingOfSentence2));
    EXPECT_EQ(controller.state, KeySentenceTestController::kStateListening);
    EXPECT_EQ(controller.current, 2);
}

TEST_F(KeySentenceTestControllerTest, JudgesTheAttemptAgainstTheRecognitionText)
{
    using Case = JudgedAttempt;
    // Among several hypotheses any exact match passes, whatever its score or position ("300 good"
    // followed by "900 good morning" passes). Status 1 (maximum duration) and status 4 (time-out)
    // fail despite the right words, as does message 4028. A failure sets the text hint and retries
    // to 1.
    const Case cases[] = {
        {"match as the third of five", 0,
         "900\tgood evening\n800\tgood mourning\n700\tgood morning\n600\ta\n500\tb\n", 4026, true},
        {"the best of several", 0, "300\tgood\n900\tgood morning\n", 4026, true},
        {"only a case difference", 0, "900\tGood morning\n", 4026, false},
        {"no hypothesis", 0, "", 4026, false},
        {"maximum duration", 1, "900\tgood morning\n", 4026, false},
        {"time-out", 4, "900\tgood morning\n", 4026, false},
        {"no-microphone substitute", 0, "900\tgood morning\n", 4028, false},
    };
    // Each case restarts the lesson, so retries and hint levels begin at 0 and translation.
    for (const Case& item : cases) {
        Start();
        DingEnds();
        testFrame.calls.clear();
        Recognised(item.status, item.text, item.message);
        EXPECT_EQ(controller.state, KeySentenceTestController::kStateResult) << item.what;
        EXPECT_EQ(SentenceList[0].colour, item.passed ? kColourPassed : kColourFailed) << item.what;
        EXPECT_EQ(SentenceList[0].hintLevel, item.passed ? kHintPassed : kHintText) << item.what;
        EXPECT_EQ(controller.retries, item.passed ? 0 : 1) << item.what;
        EXPECT_TRUE(testFrame.Called(item.passed ? "SetKeySentenceTestResult 0 Good morning. pass"
                                                 : "SetKeySentenceTestResult 0 Sorry, please try again! failure"))
            << item.what;
        EXPECT_EQ(SentenceList[0].visual, kVisualMicrophoneGrey) << item.what;
        // A result shown by a verdict also stops the animations and clears the previous result
        // first.
        EXPECT_TRUE(testFrame.Called("StopAnimations")) << item.what;
        EXPECT_TRUE(testFrame.Called("ClearKeySentenceTestResult")) << item.what;
    }
}

// The repeated phrase makes the lesson's recognition text at least 1100 characters of ASCII, so
// cutting its UTF-8 at 1022 bytes keeps only its beginning. That beginning must not pass.
TEST_F(KeySentenceTestControllerTest, ALongRecognitionTextIsComparedWhole)
{
    std::u16string longText;
    while (longText.size() < 1100) {
        longText += u"and then we walked along the river ";
    }
    lessonfile::Lesson lesson = SampleLesson(2);
    lesson.keySentences[0].recognition = longText;
    WriteLesson(2, lesson);
    Start(2);
    DingEnds();
    // What a buffer of 1022 bytes would have kept of the text.
    Recognised(0, "900\t" + platform::Utf16ToUtf8(longText).substr(0, 1022) + "\n");
    EXPECT_EQ(SentenceList[0].colour, kColourFailed) << "only the beginning was said";
}

// Status 3 leaves the attempt unjudged: the controller keeps listening, retries stays 0, the hint
// stays at translation, no failure is shown and no new sound starts.
TEST_F(KeySentenceTestControllerTest, AStoppedRecognitionGivesNoVerdict)
{
    Start();
    DingEnds();
    testFrame.calls.clear();
    Recognised(3, "900\tgood morning\n");
    EXPECT_EQ(controller.state, KeySentenceTestController::kStateListening);
    EXPECT_EQ(SentenceList[0].colour, kColourNotJudged);
    EXPECT_EQ(controller.retries, 0);
    EXPECT_EQ(SentenceList[0].hintLevel, kHintTranslation);
    EXPECT_FALSE(testFrame.Called("SetKeySentenceTestResult 0 Sorry, please try again! failure"));
    EXPECT_EQ(PlayCounter, controller.playId) << "nothing new plays";
}

// An engine error (status 2) counts as a failure. Two failures and their fades give sentence 0 two
// more dings, and the third failure moves straight to sentence 1's ding without a fade.
TEST_F(KeySentenceTestControllerTest, AnEngineErrorFailsTheAttemptAndTheTestGoesOn)
{
    Start();
    for (int attempt = 1; attempt <= 2; ++attempt) {
        DingEnds();
        testFrame.calls.clear();
        Recognised(2, "900\tgood morning\n");
        EXPECT_EQ(controller.state, KeySentenceTestController::kStateResult) << attempt;
        EXPECT_EQ(controller.retries, attempt);
        EXPECT_EQ(SentenceList[0].colour, kColourFailed);
        EXPECT_TRUE(testFrame.Called("SetKeySentenceTestResult 0 Sorry, please try again! failure")) << attempt;
        controller.OnPlayAsrResultAnimationEnd(PlayAsrResultAnimationEndEvent());
        EXPECT_EQ(controller.state, KeySentenceTestController::kStateDing) << "the same sentence again";
        EXPECT_EQ(controller.current, 0);
    }
    DingEnds();
    Recognised(2, "");
    EXPECT_EQ(controller.current, 1) << "the third failure moves on";
    EXPECT_EQ(controller.state, KeySentenceTestController::kStateDing);
}

// A pass of sentence 0 is recorded in the front, then the restart clears the list. Every later
// attempt ends with message 4028 and must fail, and the fade's end must not turn the old pass into
// a verdict; after three failures the test moves to sentence 1 with nothing passed.
TEST_F(KeySentenceTestControllerTest, ALostMicrophoneFailsEvenWhenTheFrontStillHoldsAPassOfTheSentence)
{
    // The front's record still holds a pass of sentence 0 from before the
    // microphone went; every attempt now ends with the substitute.
    Start();
    Attempt(0, Saying(0));
    controller.OnGoKeySentenceTest(GoKeySentenceTestEvent()); // the test again, nothing passed
    ASSERT_EQ(SentenceList[0].colour, kColourNotJudged);
    for (int attempt = 1; attempt <= 2; ++attempt) {
        DingEnds();
        controller.OnAsrEnd(AsrEndEvent(4028));
        ASSERT_EQ(controller.retries, attempt);
        controller.OnPlayAsrResultAnimationEnd(PlayAsrResultAnimationEndEvent());
        EXPECT_EQ(controller.retries, attempt) << "the fade's end does not judge the old pass";
        EXPECT_EQ(SentenceList[0].colour, kColourFailed);
        EXPECT_EQ(controller.current, 0);
    }
    DingEnds();
    controller.OnAsrEnd(AsrEndEvent(4028));
    EXPECT_EQ(controller.current, 1) << "the third failure moves on";
    EXPECT_EQ(Passed(), 0);
}

// Each case leaves the shown result by a different action before the fade ends: clicking sentence
// 2 or the microphone icon starts a ding, and pausing keeps kStateResult. The late fade end must
// then change neither current, playId, retries nor state.
TEST_F(KeySentenceTestControllerTest, TheFadeOfAResultThatWasLeftChangesNothing)
{
    struct Case {
        const char* what;
        std::string heard;
        std::function<void(KeySentenceTestControllerTest&)> leave;
        int stateAfter;
    };
    const Case cases[] = {
        {"pass, another sentence clicked", Saying(0),
         [](KeySentenceTestControllerTest& test) { test.controller.OnStopPlaySound(StopPlaySoundEvent(2)); },
         KeySentenceTestController::kStateDing},
        {"failure, the microphone icon clicked", "900\tgood evening\n",
         [](KeySentenceTestControllerTest& test) { test.controller.OnSelectSentence(SelectSentenceEvent(0)); },
         KeySentenceTestController::kStateDing},
        {"failure, paused", "900\tgood evening\n",
         [](KeySentenceTestControllerTest& test) { test.controller.OnPauseOrResume(PauseOrResumeEvent()); },
         KeySentenceTestController::kStateResult},
    };
    for (const Case& item : cases) {
        Start();
        DingEnds();
        Recognised(0, item.heard);
        item.leave(*this);
        const int current = controller.current;
        const int playId = controller.playId;
        const int retries = controller.retries;
        controller.OnPlayAsrResultAnimationEnd(PlayAsrResultAnimationEndEvent());
        if (item.stateAfter == KeySentenceTestController::kStateResult) {
            // A pause keeps the result step; its fade no longer runs, and
            // the resume shows it again before anything goes on.
            EXPECT_TRUE(controller.paused) << item.what;
        }
        EXPECT_EQ(controller.current, current) << item.what;
        EXPECT_EQ(controller.playId, playId) << item.what;
        EXPECT_EQ(controller.retries, retries) << item.what;
        EXPECT_EQ(controller.state, item.stateAfter) << item.what;
    }
}

// The hint goes from translation to text on the first failure and to English on the second. The
// third failure resets it to translation, moves to sentence 1 with retries 0 and its microphone
// visual, and shows no failure result.
TEST_F(KeySentenceTestControllerTest, EachFailureStrengthensTheHintAndTheThirdMovesOnWithoutAVerdict)
{
    Start();
    const std::string wrong = "900\tgood evening\n";

    Attempt(0, wrong);
    EXPECT_EQ(SentenceList[0].hintLevel, kHintText);
    EXPECT_EQ(SentenceList[0].colour, kColourFailed);
    EXPECT_EQ(controller.current, 0) << "the fade's end gives the same sentence another ding";
    EXPECT_EQ(controller.state, KeySentenceTestController::kStateDing);

    // Status 4 with empty text is the second failure of the same sentence.
    Attempt(4, "");
    EXPECT_EQ(SentenceList[0].hintLevel, kHintEnglish);
    EXPECT_EQ(controller.current, 0);

    DingEnds();
    testFrame.calls.clear();
    Recognised(0, wrong);
    EXPECT_EQ(SentenceList[0].hintLevel, kHintTranslation) << "back to the translation";
    EXPECT_EQ(SentenceList[0].colour, kColourFailed);
    EXPECT_EQ(controller.current, 1);
    EXPECT_EQ(controller.retries, 0);
    EXPECT_EQ(controller.state, KeySentenceTestController::kStateDing);
    EXPECT_EQ(SentenceList[1].visual, kVisualMicrophone);
    EXPECT_FALSE(testFrame.Called("SetKeySentenceTestResult 0 Sorry, please try again! failure"));
}

// Sentence 0 passes, so current becomes 1. The learner then selects sentence 2 and fails it three
// times; the move wraps to sentence 0 even though it is already passed.
TEST_F(KeySentenceTestControllerTest, TheThirdFailureOfTheLastSentenceMovesOnToTheFirstEvenWhenItPassed)
{
    Start();
    Attempt(0, Saying(0));
    ASSERT_EQ(controller.current, 1);
    controller.OnSelectSentence(SelectSentenceEvent(2));
    for (int attempt = 0; attempt < 3; ++attempt) {
        Attempt(0, "900\tgood evening\n");
    }
    EXPECT_EQ(controller.current, 0);
    EXPECT_EQ(SentenceList[0].colour, kColourPassed);
    EXPECT_EQ(controller.state, KeySentenceTestController::kStateDing);
}

// Three clicks on the current sentence raise its hint to English before any verdict. A failure at
// that level keeps English instead of moving the hint further.
TEST_F(KeySentenceTestControllerTest, AFailureAtTheEnglishHintKeepsIt)
{
    Start();
    controller.OnStopPlaySound(StopPlaySoundEvent(0)); // in the ding: listening at once
    controller.OnStopPlaySound(StopPlaySoundEvent(0)); // hint text
    controller.OnStopPlaySound(StopPlaySoundEvent(0)); // English
    ASSERT_EQ(SentenceList[0].hintLevel, kHintEnglish);
    Recognised(0, "900\tgood evening\n");
    EXPECT_EQ(SentenceList[0].hintLevel, kHintEnglish);
}

// The loop sets sentence 0's hint four times through text, English, translation and text.
// Sentences 2 and 1 were set to English and passed, and each click resets them to translation. The
// StartupAsr count must stay the same, since the clicks do not restart listening.
TEST_F(KeySentenceTestControllerTest, AClickOnTheSentenceBeingHeardCyclesItsHintAndKeepsListening)
{
    Start();
    DingEnds();
    SentenceList[2].hintLevel = kHintEnglish;
    SentenceList[1].hintLevel = kHintPassed;
    const int listenings = static_cast<int>(std::count(front->calls.begin(), front->calls.end(), "StartupAsr"));
    const std::int32_t expected[] = {kHintText, kHintEnglish, kHintTranslation, kHintText};
    for (std::int32_t level : expected) {
        controller.OnStopPlaySound(StopPlaySoundEvent(0));
        EXPECT_EQ(SentenceList[0].hintLevel, level);
        EXPECT_EQ(SentenceList[1].hintLevel, kHintTranslation) << "every other sentence, passed too, goes back";
        EXPECT_EQ(SentenceList[2].hintLevel, kHintTranslation);
        EXPECT_EQ(controller.state, KeySentenceTestController::kStateListening);
    }
    EXPECT_EQ(std::count(front->calls.begin(), front->calls.end(), "StartupAsr"), listenings)
        << "listening is not interrupted";
}

// retries is forced to 2, so the reset to 0 is visible. A click in the ding goes straight to
// listening on sentence 2, and the old ding's later end is ignored. A click while listening or
// while a result shows starts a new ding there.
TEST_F(KeySentenceTestControllerTest, AClickOnAnotherSentenceRestartsThereAndForgetsTheFailures)
{
    struct Case {
        const char* what;
        std::function<void(KeySentenceTestControllerTest&)> reach;
        int stateAfter;
    };
    const Case cases[] = {
        {"in the ding: listening starts at once", [](KeySentenceTestControllerTest&) {},
         KeySentenceTestController::kStateListening},
        {"while listening: a new ding", [](KeySentenceTestControllerTest& test) { test.DingEnds(); },
         KeySentenceTestController::kStateDing},
        {"while a result fades: a new ding",
         [](KeySentenceTestControllerTest& test) {
             test.DingEnds();
             test.Recognised(0, "900\tgood evening\n");
         },
         KeySentenceTestController::kStateDing},
    };
    for (const Case& item : cases) {
        Start();
        item.reach(*this);
        // Set directly rather than through two failed attempts, so all three cases start from the
        // same count.
        controller.retries = 2;
        const int dingId = controller.playId;
        controller.OnStopPlaySound(StopPlaySoundEvent(2));
        EXPECT_EQ(controller.current, 2) << item.what;
        EXPECT_EQ(controller.retries, 0) << item.what;
        EXPECT_EQ(controller.state, item.stateAfter) << item.what;
        if (item.stateAfter == KeySentenceTestController::kStateListening) {
            // The first ding keeps playing; its end is ignored.
            controller.OnPlaySoundEnd(PlaySoundEndEvent(dingId));
            EXPECT_EQ(controller.state, KeySentenceTestController::kStateListening) << item.what;
        }
    }
}

// Clicking the icon of the current sentence restarts it with a ding and keeps its failure count;
// another sentence resets the count. Indexes outside the list (7 and -1) leave current at 1.
TEST_F(KeySentenceTestControllerTest, TheMicrophoneIconStartsTheSentenceOverWithADing)
{
    Start();
    DingEnds();
    Recognised(0, "900\tgood evening\n");
    const int retriesBefore = controller.retries;
    controller.OnSelectSentence(SelectSentenceEvent(0));
    EXPECT_EQ(controller.retries, retriesBefore) << "the same sentence keeps its count";
    EXPECT_EQ(controller.state, KeySentenceTestController::kStateDing);
    controller.OnSelectSentence(SelectSentenceEvent(1));
    EXPECT_EQ(controller.retries, 0);
    EXPECT_EQ(controller.current, 1);

    controller.OnSelectSentence(SelectSentenceEvent(7)); // not in the list
    controller.OnStopPlaySound(StopPlaySoundEvent(-1));
    EXPECT_EQ(controller.current, 1);
}

// Sentence 1 is marked passed, so the pass of sentence 0 skips it and moves to 2.
TEST_F(KeySentenceTestControllerTest, ThePassOfTheFadeMovesToTheNextOpenSentence)
{
    Start();
    SentenceList[1].colour = kColourPassed;
    Attempt(0, Saying(0));
    EXPECT_EQ(controller.current, 2) << "sentence 1 is already passed";
    EXPECT_EQ(controller.state, KeySentenceTestController::kStateDing);
}

// Sentence 2 is still failed, so passing sentence 1 again does not complete the test: no question
// is asked and sentence 2 is next.
TEST_F(KeySentenceTestControllerTest, APassOfAGreySentenceMovesToTheOneThatIsLeft)
{
    Start();
    SentenceList[0].colour = kColourPassed;
    SentenceList[1].colour = kColourPassed;
    SentenceList[2].colour = kColourFailed;
    controller.OnSelectSentence(SelectSentenceEvent(1));
    Attempt(0, Saying(1));
    EXPECT_EQ(controller.current, 2);
    EXPECT_EQ(controller.state, KeySentenceTestController::kStateDing);
    EXPECT_TRUE(testFrame.questions.empty());
}

// Sentence 0 is already passed when the learner speaks it again. At the start of speech its line
// is blanked to " " while the animations run, and both a pause and a new pass restore its text.
TEST_F(KeySentenceTestControllerTest, BeginOfSpeechAnimatesAndHidesAPassedSentenceWhileItIsSpoken)
{
    Start();
    Attempt(0, Saying(0));
    controller.OnSelectSentence(SelectSentenceEvent(0)); // test the passed one again
    DingEnds();
    testFrame.calls.clear();
    controller.OnBeginOfSpeech(BeginOfSpeechEvent());
    EXPECT_EQ(testFrame.calls,
              (std::vector<std::string>{"StartMicAnimation 0", "RestartKeySentenceTestAnimation 0"}));
    EXPECT_EQ(std::u16string(SentenceList[0].text), u" ");

    // A pause ends the attempt without a verdict: the passed line shows its
    // sentence again.
    controller.OnPauseOrResume(PauseOrResumeEvent());
    EXPECT_EQ(std::u16string(SentenceList[0].text), u"Good morning.");

    controller.OnPauseOrResume(PauseOrResumeEvent());
    DingEnds();
    controller.OnBeginOfSpeech(BeginOfSpeechEvent());
    Recognised(0, Saying(0));
    EXPECT_EQ(std::u16string(SentenceList[0].text), u"Good morning.");
}

// A pause in each step keeps the state, silences the sound, pauses the effects, sets button 5140
// to 1, stops recognition and greys the microphone. The resume restarts a ding or listening
// attempt with exactly one new sound. A shown result is instead shown again with no new sound and
// the microphone visual.
TEST_F(KeySentenceTestControllerTest, PauseAndResumeInEachStep)
{
    struct Case {
        const char* what;
        std::function<void(KeySentenceTestControllerTest&)> reach;
        int state;
        std::string shownAgain; // the result shown again by the resume, if any
    };
    const Case cases[] = {
        {"ding", [](KeySentenceTestControllerTest&) {}, KeySentenceTestController::kStateDing, ""},
        {"listening", [](KeySentenceTestControllerTest& test) { test.DingEnds(); },
         KeySentenceTestController::kStateListening, ""},
        {"failure shown",
         [](KeySentenceTestControllerTest& test) {
             test.DingEnds();
             test.Recognised(0, "900\tgood evening\n");
         },
         KeySentenceTestController::kStateResult, "SetKeySentenceTestResult 0 Sorry, please try again! failure"},
        {"pass shown",
         [](KeySentenceTestControllerTest& test) {
             test.DingEnds();
             test.Recognised(0, Saying(0));
         },
         KeySentenceTestController::kStateResult, "SetKeySentenceTestResult 0 Good morning. pass"},
    };
    for (const Case& item : cases) {
        Start();
        item.reach(*this);
        ASSERT_EQ(controller.state, item.state) << item.what;
        const int playIdBefore = controller.playId;
        testFrame.calls.clear();
        front->calls.clear();

        controller.OnPauseOrResume(PauseOrResumeEvent());
        EXPECT_TRUE(controller.paused) << item.what;
        EXPECT_EQ(controller.state, item.state) << item.what;
        EXPECT_TRUE(controller.soundIdle) << item.what;
        EXPECT_TRUE(testFrame.Called("PauseEffects")) << item.what;
        EXPECT_TRUE(testFrame.Called("Button 5140 1")) << item.what;
        EXPECT_TRUE(front->Called("StopAsr")) << item.what;
        EXPECT_EQ(SentenceList[0].visual, kVisualMicrophoneGrey) << item.what;

        testFrame.calls.clear();
        controller.OnPauseOrResume(PauseOrResumeEvent());
        EXPECT_FALSE(controller.paused) << item.what;
        EXPECT_TRUE(testFrame.Called("StopPointAnimation")) << item.what;
        EXPECT_TRUE(testFrame.Called("Button 5140 0")) << item.what;
        if (item.shownAgain.empty()) {
            EXPECT_EQ(controller.state, KeySentenceTestController::kStateDing) << item.what;
            EXPECT_EQ(controller.playId, playIdBefore + 1) << item.what << ": the attempt starts over";
        } else {
            EXPECT_EQ(controller.state, KeySentenceTestController::kStateResult) << item.what;
            EXPECT_TRUE(testFrame.Called(item.shownAgain)) << item.what;
            EXPECT_EQ(SentenceList[0].visual, kVisualMicrophone) << item.what;
            EXPECT_EQ(controller.playId, playIdBefore) << item.what;
        }
    }
}

// A click on the sentence being heard while paused ends the pause, raises the hint to text and
// plays a new ding. The state is kStateDing because a sound is actually running.
TEST_F(KeySentenceTestControllerTest, AClickOnTheHeardSentenceWhilePausedStartsItOver)
{
    Start();
    DingEnds();
    controller.OnPauseOrResume(PauseOrResumeEvent());
    const int playIdBefore = controller.playId;
    controller.OnStopPlaySound(StopPlaySoundEvent(0));
    EXPECT_FALSE(controller.paused);
    EXPECT_EQ(SentenceList[0].hintLevel, kHintText);
    EXPECT_EQ(controller.state, KeySentenceTestController::kStateDing) << "not 'playing' with nothing running";
    EXPECT_EQ(controller.playId, playIdBefore + 1);
}

// The dialog ORs kStateGoal onto the listening state, disables six buttons and stops recognition;
// a clip end under it changes nothing. The close restarts the step from the ding and turns button
// 5145 back on.
TEST_F(KeySentenceTestControllerTest, TheGoalDialogStopsEverythingAndTheStepStartsOverWhenItCloses)
{
    Start();
    DingEnds();
    testFrame.calls.clear();
    front->calls.clear();
    controller.OnDisplayGoal(DisplayGoalEvent());
    EXPECT_EQ(QueuedGoalRequests(), 1);
    EXPECT_EQ(controller.state, KeySentenceTestController::kStateListening | KeySentenceTestController::kStateGoal);
    for (const char* button : {"Disable 5126", "Disable 5127", "Disable 5145", "Disable 5128", "Disable 5152",
                               "Disable 5129"}) {
        EXPECT_TRUE(testFrame.Called(button)) << button;
    }
    EXPECT_TRUE(front->Called("StopAsr"));

    // A clip end or a click while the dialog is up changes nothing.
    controller.OnPlaySoundEnd(PlaySoundEndEvent(controller.playId));
    EXPECT_EQ(controller.state, KeySentenceTestController::kStateListening | KeySentenceTestController::kStateGoal);

    controller.OnDisplayGoalEnd(DisplayGoalEndEvent());
    EXPECT_EQ(controller.state, KeySentenceTestController::kStateDing);
    EXPECT_TRUE(testFrame.Called("Button 5145 1"));
}

// The goal dialog clears a pause, so after it closes the first press of the play button pauses
// again rather than resuming.
TEST_F(KeySentenceTestControllerTest, AfterTheGoalDialogThePlayButtonPausesAgain)
{
    Start();
    DingEnds();
    controller.OnPauseOrResume(PauseOrResumeEvent());
    controller.OnDisplayGoal(DisplayGoalEvent());
    controller.OnDisplayGoalEnd(DisplayGoalEndEvent());
    ASSERT_EQ(controller.state, KeySentenceTestController::kStateDing) << "the step starts over";
    EXPECT_FALSE(controller.paused);
    testFrame.calls.clear();
    controller.OnPauseOrResume(PauseOrResumeEvent());
    EXPECT_TRUE(controller.paused);
    EXPECT_TRUE(testFrame.Called("PauseEffects"));
}

// After Leave the controller is idle, so the goal state alone is set, and the dialog's end still
// starts the ding of the current sentence.
TEST_F(KeySentenceTestControllerTest, TheGoalDialogFromIdlePlaysTheDingWhenItCloses)
{
    Start();
    controller.Leave();
    ASSERT_EQ(controller.state, KeySentenceTestController::kStateIdle);
    controller.OnDisplayGoal(DisplayGoalEvent());
    EXPECT_EQ(controller.state, KeySentenceTestController::kStateGoal);
    controller.OnDisplayGoalEnd(DisplayGoalEndEvent());
    EXPECT_EQ(controller.state, KeySentenceTestController::kStateDing);
}

// Leave returns the controller to idle, stops recognition and animations and clears the result,
// but keeps paused true.
TEST_F(KeySentenceTestControllerTest, LeaveStopsEverythingAndKeepsThePauseFlag)
{
    Start();
    DingEnds();
    controller.OnPauseOrResume(PauseOrResumeEvent());
    front->calls.clear();
    testFrame.calls.clear();
    controller.Leave();
    EXPECT_EQ(controller.state, KeySentenceTestController::kStateIdle);
    EXPECT_TRUE(controller.paused);
    EXPECT_TRUE(front->Called("StopAsr"));
    EXPECT_TRUE(testFrame.Called("StopAnimations"));
    EXPECT_TRUE(testFrame.Called("ClearKeySentenceTestResult"));
}

// The three sentences are passed in turn, and only after the last does the question appear. During
// it the praise sound plays (playId is the latest sound and not idle) and ends, while the mode is
// still 6. Answers 2 and 3 start training or practice with StartEvent(6), answer 0 keeps the test,
// and no controller is asked to Leave. CurrentMode is reset for the next case.
TEST_F(KeySentenceTestControllerTest, PassingTheLastOpenSentencePlaysTheSoundAndAsks)
{
    struct Case {
        int answer;
        int modeAfter;
        RecordingController* started;
    };
    // 0: the question could not be asked; the test stays.
    for (const Case& item : {Case{2, kTraining, &training}, Case{3, kPractice, &practice}, Case{0, kTest, nullptr}}) {
        Start();
        practice.calls.clear();
        training.calls.clear();
        testFrame.answer = item.answer;
        int soundDuringQuestion = 0;
        testFrame.whileAsking = [&] {
            soundDuringQuestion = controller.playId;
            EXPECT_EQ(PlayCounter, controller.playId);
            EXPECT_FALSE(controller.soundIdle) << "the sound plays while the question is up";
            controller.OnPlaySoundEnd(PlaySoundEndEvent(controller.playId)); // it ends meanwhile
            EXPECT_EQ(CurrentMode, kTest);
        };
        Attempt(0, Saying(0));
        Attempt(0, Saying(1));
        EXPECT_TRUE(testFrame.questions.empty());
        Attempt(0, Saying(2));

        EXPECT_EQ(Passed(), 3) << item.answer;
        ASSERT_EQ(testFrame.questions.size(), 1u) << item.answer;
        const std::string question = testFrame.questions.front();
        testFrame.questions.clear();
        EXPECT_TRUE(question == " 恭喜你，完成100%！" || question == " 太棒了，完成100%！" ||
                    question == " 你真优秀，完成100%！" || question == " 你真牛，完成100%！")
            << question;
        EXPECT_GT(soundDuringQuestion, 0);
        EXPECT_EQ(CurrentMode, item.modeAfter) << item.answer;
        if (item.started != nullptr) {
            EXPECT_TRUE(item.started->Called("StartEvent(6)")) << item.answer;
        }
        EXPECT_FALSE(practice.Called("Leave"));
        EXPECT_FALSE(training.Called("Leave"));
        CurrentMode = kTest;
    }
}

// Sixteen draws, numbered 0 to 15, must between them produce every one of the four words of
// praise.
TEST_F(KeySentenceTestControllerTest, TheWordsOfPraiseAreDrawnFromAllFour)
{
    std::set<std::u16string> seen;
    for (int draw = 0; draw < 16; ++draw) {
        seen.insert(PassedTestText(draw));
    }
    EXPECT_EQ(seen, (std::set<std::u16string>{u" 恭喜你，完成100%！", u" 太棒了，完成100%！", u" 你真优秀，完成100%！",
                                              u" 你真牛，完成100%！"}));
}

// The counter reports passed sentences out of all listed sentences; a failed sentence adds only to
// the total. An empty list gives 0 of 0.
TEST_F(KeySentenceTestControllerTest, TheCounterCountsTheGreySentences)
{
    Start();
    int passed = -1;
    int total = -1;
    CountPassedSentences(&passed, &total);
    EXPECT_EQ(passed, 0);
    EXPECT_EQ(total, 3);
    Attempt(0, Saying(0));
    SentenceList[2].colour = kColourFailed;
    CountPassedSentences(&passed, &total);
    EXPECT_EQ(passed, 1);
    EXPECT_EQ(total, 3);

    SentenceList.clear();
    CountPassedSentences(&passed, &total);
    EXPECT_EQ(passed, 0);
    EXPECT_EQ(total, 0);
}

// With no key sentences the controller stays idle. Clicks, a pause and resume, the start of
// speech, a result and a fade end must neither play a sound nor ask the question.
TEST_F(KeySentenceTestControllerTest, ALessonWithoutKeySentencesShowsAnEmptyTestAndPlaysNothing)
{
    lessonfile::Lesson empty = SampleLesson(2);
    empty.keySentences.clear();
    WriteLesson(2, empty);
    Start(2);
    EXPECT_TRUE(SentenceList.empty());
    EXPECT_EQ(controller.state, KeySentenceTestController::kStateIdle);
    EXPECT_EQ(PlayCounter, 0);
    for (int index : {0, 1}) {
        controller.OnStopPlaySound(StopPlaySoundEvent(index));
        controller.OnSelectSentence(SelectSentenceEvent(index));
    }
    controller.OnPauseOrResume(PauseOrResumeEvent());
    controller.OnPauseOrResume(PauseOrResumeEvent());
    controller.OnBeginOfSpeech(BeginOfSpeechEvent());
    Recognised(0, "900\tgood morning\n");
    controller.OnPlayAsrResultAnimationEnd(PlayAsrResultAnimationEndEvent());
    EXPECT_EQ(PlayCounter, 0);
    EXPECT_TRUE(testFrame.questions.empty());
}

// Without a microphone, in virtual time: the substitute fails the attempt
// after ten seconds, and a step that is left cancels its substitute.
class KeySentenceTestWithoutMicrophone : public KeySentenceTestControllerTest {
protected:
    // The front reports no microphone before any Start, so each attempt's listening is done by the
    // ten-second substitute timer.
    void SetUp() override
    {
        KeySentenceTestControllerTest::SetUp();
        front->microphone = false;
        RecognitionFrontCreated = false;
    }
    void TearDown() override
    {
        // The substitute timer is killed before the base teardown, so a pending one cannot fire
        // into the next test.
        platform::KillTimer(MainWindow, TIMER_ASR_TIMEOUT);
        KeySentenceTestControllerTest::TearDown();
    }
    static constexpr DWORD kSubstituteMs = 10000;
};

// 9.9 s of pumped time leaves the attempt unjudged; at 10.1 s the substitute has failed it:
// retries 1, colour failed, result showing.
TEST_F(KeySentenceTestWithoutMicrophone, TheSubstituteFailsEachAttemptAfterTenSeconds)
{
    Start();
    CurrentMode = kTest;
    DingEnds();
    platform::PumpMessagesFor(kSubstituteMs - 100);
    EXPECT_EQ(controller.retries, 0);
    platform::PumpMessagesFor(200);
    EXPECT_EQ(controller.retries, 1);
    EXPECT_EQ(SentenceList[0].colour, kColourFailed);
    EXPECT_EQ(controller.state, KeySentenceTestController::kStateResult);
}

// In both cases, pausing or switching to practice, 11 s of pumped time passes without the
// substitute judging anything. The list and retries stay untouched, and practice receives neither
// the substitute's end (4028) nor a time-out event (6024).
TEST_F(KeySentenceTestWithoutMicrophone, APausedOrLeftStepIsNotFailedByItsSubstitute)
{
    for (bool leave : {false, true}) {
        Start();
        CurrentMode = kTest;
        DingEnds();
        if (leave) {
            controller.OnGoKeySentenceMode(GoKeySentenceModeEvent()); // to the recording practice
        } else {
            controller.OnPauseOrResume(PauseOrResumeEvent());
        }
        practice.calls.clear();
        platform::PumpMessagesFor(kSubstituteMs + 1000);
        EXPECT_EQ(controller.retries, 0) << leave;
        EXPECT_EQ(SentenceList[0].colour, kColourNotJudged) << leave;
        EXPECT_FALSE(practice.Called("AsrEndEvent(4028)")) << leave;
        EXPECT_FALSE(practice.Called("TimeoutEvent(6024)")) << leave;
        CurrentMode = kTest;
    }
}
