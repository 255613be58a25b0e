/*
 * Drives KeySentenceController directly through its event handlers on the ControllerTest fixture,
 * which writes sample lessons and records what the controller asks of the main window (frame) and
 * the recognition front (front). Each test opens lesson 1 with Start and then feeds events in the
 * order the program would send them: clip ends, reveal ends, recognition results, clicks. It then
 * checks the controller's state, SentenceList, PlayCounter and the recorded call strings. An
 * attempt runs model sound and text reveal, then the ding, listening and the result. playId names
 * the latest sound the controller started, so a clip end carrying an older id is ignored.
 */
#include "ControllerFixture.h"
#include "controllers/KeySentenceController.h"
#include "events/Messages.h"
#include "lists/SentenceList.h"

namespace {

class KeySentenceControllerTest : public ControllerTest {
public:
    // The fixture's judged pointer is set to the controller under test at construction, before any
    // test body runs.
    KeySentenceControllerTest() { judged = &controller; }

    // The default openCount of 1 means this is not the first opening, so no goal dialog is queued.
    // The controller is registered under mode 3 before SwitchMode(2, 3), so the switch reaches it.
    void Start(int openCount = 1)
    {
        OpenLesson(1, openCount);
        Controllers[3] = &controller;
        SwitchMode(2, 3);
    }

    // Runs one attempt up to listening: model sound and reveal end, then the
    // ding ends.
    void RunToListening()
    {
        // The model's clip end must carry the current playId; a stale id is ignored, as
        // AStaleClipEndChangesNothing shows.
        controller.OnPlaySoundEnd(PlaySoundEndEvent(controller.playId));
        controller.OnAnimateSentenceEnd(AnimateSentenceEndEvent());
        // The ding starts only once both the model sound and the reveal have ended.
        ASSERT_EQ(controller.state, KeySentenceController::kStateDing);
        // The ding is a new sound with its own playId, so the controller's playId is read again
        // here.
        controller.OnPlaySoundEnd(PlaySoundEndEvent(controller.playId));
        ASSERT_EQ(controller.state, KeySentenceController::kStateListening);
    }

    KeySentenceController controller;
};

} // namespace

// Entries are ordered by descending sort key (9, 5, 1) and numbered from 1 in list order, while
// recordIndex keeps the record's position in the lesson file.
TEST_F(KeySentenceControllerTest, ListsSentencesByTheirSortKeyAndNumbersThemFromTheFirstRecord)
{
    Start();
    ASSERT_EQ(SentenceList.size(), 3u);
    EXPECT_EQ(std::u16string(SentenceList[0].text), u"Nice to meet you."); // sort key 9
    EXPECT_EQ(std::u16string(SentenceList[1].text), u"Good morning.");     // 5
    EXPECT_EQ(std::u16string(SentenceList[2].text), u"See you later.");    // 1
    EXPECT_EQ(SentenceList[0].number, 1);
    EXPECT_EQ(SentenceList[1].number, 2);
    EXPECT_EQ(SentenceList[2].recordIndex, 2);
}

// kKeySentenceStarts counts each switch into mode 3, including a switch from mode 3 to itself: 1
// after Start, 2 after SwitchMode(3, 3).
TEST_F(KeySentenceControllerTest, AStartRecordsTheModeAndCountsIt)
{
    Start();
    ProgressStore* store = GetProgressStore();
    EXPECT_EQ(store->PerLesson(progress::kLastMode, 1), 3);
    EXPECT_EQ(store->PerLesson(progress::kKeySentenceStarts, 1), 1);
    SwitchMode(3, 3);
    EXPECT_EQ(store->PerLesson(progress::kKeySentenceStarts, 1), 2);
    EXPECT_TRUE(frame.Called("ShowPage 3"));
    EXPECT_TRUE(frame.Called("SetTitle caption"));
    EXPECT_TRUE(frame.Called("Button 5127 1"));
}

// With openCount 0, the goal is requested and the controller waits in kStateGoal with buttons 5127
// and 5126 disabled. Only the dialog's end starts the reveal and the first sound, which brings
// PlayCounter to 1.
TEST_F(KeySentenceControllerTest, TheFirstOpeningShowsTheGoalAndPlaysNothingUntilItCloses)
{
    Start(/*openCount=*/0);
    EXPECT_EQ(QueuedGoalRequests(), 1);
    EXPECT_EQ(controller.state, KeySentenceController::kStateGoal);
    EXPECT_EQ(PlayCounter, 0);
    EXPECT_TRUE(frame.Called("Disable 5127"));
    EXPECT_TRUE(frame.Called("Disable 5126"));
    EXPECT_FALSE(frame.Called("StartTextReveal 0"));

    controller.OnDisplayGoalEnd(DisplayGoalEndEvent());
    EXPECT_EQ(controller.state, KeySentenceController::kStateModel);
    EXPECT_TRUE(frame.Called("StartTextReveal 0"));
    EXPECT_EQ(PlayCounter, 1);
}

// Both orders of the two ends are checked. After the first end the state stays kStateModel and no
// new sound starts (PlayCounter is still modelId). After the second end comes the ding, whose id
// is modelId + 1.
TEST_F(KeySentenceControllerTest, TheDingWaitsForBothTheModelSoundAndTheRevealInEitherOrder)
{
    for (bool soundFirst : {true, false}) {
        Start();
        const int modelId = controller.playId;
        if (soundFirst) {
            controller.OnPlaySoundEnd(PlaySoundEndEvent(modelId));
        } else {
            controller.OnAnimateSentenceEnd(AnimateSentenceEndEvent());
        }
        EXPECT_EQ(controller.state, KeySentenceController::kStateModel) << soundFirst;
        EXPECT_EQ(PlayCounter, modelId) << soundFirst;
        if (soundFirst) {
            controller.OnAnimateSentenceEnd(AnimateSentenceEndEvent());
        } else {
            controller.OnPlaySoundEnd(PlaySoundEndEvent(modelId));
        }
        EXPECT_EQ(controller.state, KeySentenceController::kStateDing) << soundFirst;
        EXPECT_EQ(controller.playId, modelId + 1) << soundFirst;
    }
}

// Selecting sentence 2 starts a new model sound, so currentId - 1 is the id of sentence 0's clip.
// Its end must leave the state at kStateModel and soundIdle false, even though the reveal has
// already ended.
TEST_F(KeySentenceControllerTest, AStaleClipEndChangesNothing)
{
    Start();
    controller.OnSelectSentence(SelectSentenceEvent(2));
    const int currentId = controller.playId;
    controller.OnAnimateSentenceEnd(AnimateSentenceEndEvent());
    controller.OnPlaySoundEnd(PlaySoundEndEvent(currentId - 1)); // the first sentence's clip
    EXPECT_EQ(controller.state, KeySentenceController::kStateModel);
    EXPECT_FALSE(controller.soundIdle);
}

// Listening issues exactly these four front calls in this order: the recording name built from
// lesson 1 and sentence number 1, then StopAsr, the lesson's context file, and StartupAsr. Only
// the sentence being heard gets the microphone visual.
TEST_F(KeySentenceControllerTest, ListeningNamesTheRecordingAndSetsTheLessonContext)
{
    Start();
    controller.OnPlaySoundEnd(PlaySoundEndEvent(controller.playId));
    controller.OnAnimateSentenceEnd(AnimateSentenceEndEvent()); // the ding starts
    front->calls.clear();
    // front->calls was cleared after the ding started, so only the calls made when listening
    // begins are compared.
    controller.OnPlaySoundEnd(PlaySoundEndEvent(controller.playId));
    EXPECT_EQ(front->calls, (std::vector<std::string>{
                                "SetWavFileName ../Data/user_records/key_sentence_lesson1_sentence1.wav", "StopAsr",
                                "SetContext ../data/context/zel_1.fcf", "StartupAsr"}));
    EXPECT_EQ(SentenceList[0].visual, kVisualMicrophone);
    EXPECT_EQ(SentenceList[0].colour, kColourActive);
    EXPECT_EQ(SentenceList[1].visual, kVisualNone);
}

TEST_F(KeySentenceControllerTest, JudgesTheAttemptAgainstTheRecognitionText)
{
    using Case = JudgedAttempt;
    // Each case gives a status, the recognition text as lines of score, tab and text, and the
    // message. A pass needs an exact match of some hypothesis, even the third of five; a case or
    // trailing-blank difference fails. A matching text still fails under statuses 4 and 2 or under
    // message 4028, the no-microphone substitute case.
    const Case cases[] = {
        {"match as the third of five", 0,
         "900\tnice to see you\n800\tnice to meet him\n700\tnice to meet you\n600\ta\n500\tb\n", 4026, true},
        {"only a case difference", 0, "900\tNice to meet you\n", 4026, false},
        {"a trailing blank", 0, "900\tnice to meet you \n", 4026, false},
        {"no hypothesis", 0, "", 4026, false},
        {"time-out", 4, "900\tnice to meet you\n", 4026, false},
        {"engine error", 2, "", 4026, false},
        {"no-microphone substitute", 0, "900\tnice to meet you\n", 4028, false},
    };
    // Start opens the lesson afresh for each case, so one case's verdict cannot carry into the
    // next.
    for (const Case& item : cases) {
        Start();
        RunToListening();
        frame.calls.clear();
        Recognised(item.status, item.text, item.message);
        EXPECT_EQ(controller.state, KeySentenceController::kStateResult) << item.what;
        EXPECT_EQ(SentenceList[0].colour, item.passed ? kColourPassed : kColourFailed) << item.what;
        EXPECT_TRUE(frame.Called(item.passed ? "ShowResultText 0 Nice to meet you. passed"
                                             : "ShowResultText 0 Sorry, please try again! failed"))
            << item.what;
        EXPECT_EQ(SentenceList[0].visual, kVisualMicrophoneGrey) << item.what;
    }
}

// Status 3 (stopped) gives no verdict: the controller keeps listening, and the entry's colour,
// visual and record button keep the values captured before it.
TEST_F(KeySentenceControllerTest, AStoppedRecognitionLeavesTheAttemptAsItWas)
{
    Start();
    RunToListening();
    const auto colour = SentenceList[0].colour;
    const auto visual = SentenceList[0].visual;
    const auto button = SentenceList[0].recordButton;
    frame.calls.clear();
    Recognised(3, "900\tnice to meet you\n");
    EXPECT_EQ(controller.state, KeySentenceController::kStateListening);
    EXPECT_EQ(SentenceList[0].colour, colour);
    EXPECT_EQ(SentenceList[0].visual, visual);
    EXPECT_EQ(SentenceList[0].recordButton, button);
    EXPECT_FALSE(frame.Called("ShowResultText 0 Sorry, please try again! failed"));
}

// The record button is enabled only when the recording file exists after an attempt. The fixture's
// front writes nothing, so the test creates the file itself and selects sentence 0 again to run a
// second attempt.
TEST_F(KeySentenceControllerTest, TheRecordButtonFollowsTheRecordingFile)
{
    Start();
    RunToListening();
    Recognised(0, "900\tnice to meet you\n");
    EXPECT_EQ(SentenceList[0].recordButton, kRecordButtonDisabled); // no file written

    std::filesystem::create_directories(tree.Data() / "user_records");
    testsupport::WriteWholeFile(tree.Data() / "user_records" / "key_sentence_lesson1_sentence1.wav", "RIFF");
    controller.OnSelectSentence(SelectSentenceEvent(0));
    RunToListening();
    Recognised(0, "900\tnice to meet you\n");
    EXPECT_EQ(SentenceList[0].recordButton, kRecordButtonEnabled);
}

// A pause keeps the step, and the resume restarts exactly one sound (PlayCounter + 1). An
// interrupted ding goes back to the model, listening and result go back to the ding, and the model
// and own-recording steps repeat themselves. Only a resumed model restarts the text reveal.
TEST_F(KeySentenceControllerTest, ResumeRedoesTheInterruptedStep)
{
    struct Case {
        const char* what;
        std::function<void(KeySentenceControllerTest&)> reach;
        int stateAfterResume;
    };
    const Case cases[] = {
        {"model", [](KeySentenceControllerTest&) {}, KeySentenceController::kStateModel},
        {"ding",
         [](KeySentenceControllerTest& test) {
             test.controller.OnPlaySoundEnd(PlaySoundEndEvent(test.controller.playId));
             test.controller.OnAnimateSentenceEnd(AnimateSentenceEndEvent());
         },
         KeySentenceController::kStateModel},
        {"listening", [](KeySentenceControllerTest& test) { test.RunToListening(); }, KeySentenceController::kStateDing},
        {"result",
         [](KeySentenceControllerTest& test) {
             test.RunToListening();
             test.Recognised(0, "1\tx\n");
         },
         KeySentenceController::kStateDing},
        {"own recording",
         [](KeySentenceControllerTest& test) { test.controller.OnPlayUserRecord(PlayUserRecordEvent()); },
         KeySentenceController::kStateOwnRecording},
    };
    for (const Case& item : cases) {
        Start();
        item.reach(*this);
        const int stateBefore = controller.state;
        controller.OnPauseOrResume(PauseOrResumeEvent());
        EXPECT_TRUE(controller.paused) << item.what;
        EXPECT_EQ(controller.state, stateBefore) << item.what; // a pause keeps the step
        EXPECT_TRUE(frame.Called("Button 5140 1")) << item.what;

        const int idBefore = PlayCounter;
        frame.calls.clear();
        controller.OnPauseOrResume(PauseOrResumeEvent());
        EXPECT_FALSE(controller.paused) << item.what;
        EXPECT_EQ(controller.state, item.stateAfterResume) << item.what;
        // idBefore is read after the pause, so this counts only the sound started by the resume.
        EXPECT_EQ(PlayCounter, idBefore + 1) << item.what; // one sound started over
        if (item.stateAfterResume == KeySentenceController::kStateModel) {
            EXPECT_TRUE(frame.Called("StartTextReveal 0")) << item.what;
        }
    }
}

// The goal bit is ORed onto kStateListening while the dialog is up, and a clip end under it
// changes nothing. Closing the dialog returns to the ding rather than straight to listening.
TEST_F(KeySentenceControllerTest, TheGoalButtonDuringListeningStartsListeningOverAfterwards)
{
    Start();
    RunToListening();
    controller.OnDisplayGoal(DisplayGoalEvent());
    EXPECT_EQ(QueuedGoalRequests(), 1);
    EXPECT_EQ(controller.state, KeySentenceController::kStateListening | KeySentenceController::kStateGoal);
    controller.OnPlaySoundEnd(PlaySoundEndEvent(controller.playId)); // nothing happens under the goal
    EXPECT_EQ(controller.state, KeySentenceController::kStateListening | KeySentenceController::kStateGoal);

    controller.OnDisplayGoalEnd(DisplayGoalEndEvent());
    EXPECT_EQ(controller.state, KeySentenceController::kStateDing);
}

// OnSetHint toggles both the stored setting (1 → 0) and the global ShowKeySentenceChinese, and
// sets button 5137 to match, without restarting the model step.
TEST_F(KeySentenceControllerTest, ShowingChineseIsASettingThatKeepsTheRunningStep)
{
    Start();
    ProgressStore* store = GetProgressStore();
    ASSERT_EQ(store->values[progress::kKeySentenceShowChinese], 1);
    controller.OnSetHint(SetHintEvent());
    EXPECT_EQ(store->values[progress::kKeySentenceShowChinese], 0);
    EXPECT_FALSE(ShowKeySentenceChinese);
    EXPECT_TRUE(frame.Called("Button 5137 0"));
    EXPECT_EQ(controller.state, KeySentenceController::kStateModel);
    controller.OnSetHint(SetHintEvent());
    EXPECT_TRUE(ShowKeySentenceChinese);
}

// The substitute is the TIMER_ASR_TIMEOUT timer on the main window. Selecting another sentence
// kills it, so 15 s of pumped time later sentence 0 is still unjudged (active) and sentence 1 has
// not been judged either.
TEST_F(KeySentenceControllerTest, WithoutAMicrophoneTheSubstituteFailsOnlyTheStepThatAskedForIt)
{
    RecognitionFrontCreated = false;
    front->microphone = false;
    Start();
    RunToListening();
    EXPECT_TRUE(platform::HasTimer(MainWindow, TIMER_ASR_TIMEOUT));
    // The learner moves on before the ten seconds are up.
    controller.OnSelectSentence(SelectSentenceEvent(1));
    EXPECT_FALSE(platform::HasTimer(MainWindow, TIMER_ASR_TIMEOUT));
    platform::PumpMessagesFor(15000);
    EXPECT_EQ(SentenceList[0].colour, kColourActive); // never judged by a stale substitute
    EXPECT_EQ(SentenceList[1].colour, kColourNotJudged);
}

// With no key sentences the list stays empty and no sound is played. Selecting, pausing and
// resuming must all return without touching the empty list, and SUCCEED marks that the test got
// this far.
TEST_F(KeySentenceControllerTest, ALessonWithoutKeySentencesPlaysNothing)
{
    lessonfile::Lesson empty = SampleLesson(2);
    empty.keySentences.clear();
    WriteLesson(2, empty);
    OpenLesson(2, 1);
    Controllers[3] = &controller;
    SwitchMode(2, 3);
    EXPECT_TRUE(SentenceList.empty());
    EXPECT_EQ(PlayCounter, 0);
    controller.OnSelectSentence(SelectSentenceEvent(0));
    controller.OnPauseOrResume(PauseOrResumeEvent());
    controller.OnPauseOrResume(PauseOrResumeEvent());
    SUCCEED();
}
