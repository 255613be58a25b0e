/*
 * Tests the dialog practice controller by sending it fake events through the shared
 * DialogControllerTest fixture: sound ends, reveal ends, recognition results, pause, goal dialog,
 * dialog choice and leaving. After each event it checks the controller's state, the
 * TrainingLineList items and the calls recorded on the fake front end and dialog frame. The
 * fixture puts the controller in Controllers[4] and enters mode 4. Its helpers push the current
 * line through its model and ding into listening, write a fake recording file, and reach progress
 * values. Each test starts the mode first, because every handler works on the line list and state
 * that the start builds.
 */
#include <filesystem>
#include <functional>

#include "DialogControllerFixture.h"
#include "controllers/DialogParlController.h"
#include "events/Messages.h"

namespace {

using State = DialogParlController::State;

class DialogParlControllerTest : public DialogControllerTest {
public:
    // Set in the constructor, so the fixture's judged pointer is in place before any test body
    // runs.
    DialogParlControllerTest() { judged = &controller; }

    void Start()
    {
        OpenLesson(1, 1);
        Controllers[4] = &controller;
        SwitchMode(3, 4);
    }

    // Both ends are needed before the ding. The sound end has to carry the current playId, or the
    // controller ignores it as a stale clip.
    void EndModel()
    {
        controller.OnPlaySoundEnd(PlaySoundEndEvent(controller.playId));
        controller.OnAnimateSentenceEnd(AnimateSentenceEndEvent());
    }

    // The current line's model and reveal end, then the ding.
    void RunToListening()
    {
        // The ding takes a new playId, so its end is read from controller.playId again rather than
        // reused from the model.
        EndModel();
        ASSERT_EQ(controller.state, State::kStateDing);
        controller.OnPlaySoundEnd(PlaySoundEndEvent(controller.playId));
        ASSERT_EQ(controller.state, State::kStateListening);
    }

    void WriteRecording(int dialog, int line)
    {
        std::filesystem::create_directories(tree.Data() / "user_records");
        testsupport::WriteWholeFile(tree.Data() / "user_records" /
                                        ("dialog_training_lesson1_no" + std::to_string(dialog) + "_sentence" +
                                         std::to_string(line) + ".wav"),
                                    "RIFF");
    }

    // Returns a reference, so tests can both preset a progress value before a start and read what
    // the controller wrote.
    std::int32_t& Value(int index) { return GetProgressStore()->values[index]; }

    // One controller per fixture instance; loops reuse it across their cases by calling Start
    // again.
    DialogParlController controller;
};

} // namespace

TEST_F(DialogParlControllerTest, EveryStartShowsDialogOneAndPlaysItsFirstLine)
{
    OpenLesson(1, 1);
    // Presetting dialog 2 shows that a start always resets the stored dialog to 1.
    Value(progress::kTrainingDialogNo) = 2;
    Controllers[4] = &controller;
    SwitchMode(3, 4);

    EXPECT_EQ(Value(progress::kTrainingDialogNo), 1);
    ASSERT_EQ(TrainingLineList.size(), 4u);
    EXPECT_EQ(std::u16string(TrainingLineList[2].text), u"How are you?");
    EXPECT_EQ(std::u16string(TrainingLineList[2].secondText), u"你好吗？");
    EXPECT_EQ(TrainingLineList[0].side, 1);
    EXPECT_EQ(TrainingLineList[3].side, 2);
    EXPECT_EQ(TrainingLineList[3].msPerChar, 50);
    EXPECT_EQ(TrainingLineList[0].visual, kVisualEarphone);
    EXPECT_EQ(TrainingLineList[1].visual, kVisualNone);
    EXPECT_EQ(TrainingLineList[1].recordIcon, kRecordButtonNotSet);
    EXPECT_EQ(TrainingLineList[0].learner, 0);

    EXPECT_EQ(controller.state, State::kStateModel);
    // Nothing has played before the start, so the first model clip takes id 1.
    EXPECT_EQ(controller.playId, 1);
    EXPECT_FALSE(controller.soundIdle);
    EXPECT_TRUE(Called("ShowPage 4"));
    EXPECT_TRUE(Called("SetTitle caption"));
    EXPECT_TRUE(Called("training SetRecordLine 0"));
    EXPECT_TRUE(Called("training StartTextReveal 0"));
    EXPECT_TRUE(Called("training Refresh 0"));
    EXPECT_EQ(QueuedGoalRequests(), 0); // training never shows the goal on its own
}

TEST_F(DialogParlControllerTest, AStartRecordsTheModeAndSetsTheToolbar)
{
    Start();
    // The start stores 4 as the lesson's last mode and counts one start for lesson 1.
    EXPECT_EQ(GetProgressStore()->PerLesson(progress::kLastMode, 1), 4);
    EXPECT_EQ(GetProgressStore()->PerLesson(progress::kTrainingStarts, 1), 1);
    // A second switch into the same mode counts as another start.
    SwitchMode(4, 4);
    EXPECT_EQ(GetProgressStore()->PerLesson(progress::kTrainingStarts, 1), 2);
    for (const char* call : {"Button 5128 1", "Button 5127 0", "Button 5145 0", "Button 5152 0", "Button 5129 0",
                             "Button 5140 0", "Button 5126 -1", "Button 5137 1"}) {
        // Streaming the call names which of the expected toolbar calls is missing.
        EXPECT_TRUE(Called(call)) << call;
    }
    EXPECT_TRUE(TrainingTranslationShown);
}

TEST_F(DialogParlControllerTest, TheDingWaitsForBothTheModelSoundAndTheRevealInEitherOrder)
{
    // Each order runs on a fresh Start, so the second case does not see the first case's ids.
    for (bool soundFirst : {true, false}) {
        Start();
        const int modelId = controller.playId;
        if (soundFirst) {
            controller.OnPlaySoundEnd(PlaySoundEndEvent(modelId));
        } else {
            controller.OnAnimateSentenceEnd(AnimateSentenceEndEvent());
        }
        EXPECT_EQ(controller.state, State::kStateModel) << soundFirst;
        // PlayCounter is still modelId, which shows the first end alone starts no ding sound.
        EXPECT_EQ(PlayCounter, modelId) << soundFirst;
        if (soundFirst) {
            controller.OnAnimateSentenceEnd(AnimateSentenceEndEvent());
        } else {
            controller.OnPlaySoundEnd(PlaySoundEndEvent(modelId));
        }
        EXPECT_EQ(controller.state, State::kStateDing) << soundFirst;
        // The ding is the next sound, so its id is one past the model's.
        EXPECT_EQ(controller.playId, modelId + 1) << soundFirst;
        EXPECT_EQ(TrainingLineList[0].visual, kVisualMicrophone) << soundFirst;
    }
}

TEST_F(DialogParlControllerTest, AStaleClipEndChangesNothing)
{
    Start();
    controller.OnSelectSentence(SelectSentenceEvent(2));
    const int currentId = controller.playId;
    controller.OnAnimateSentenceEnd(AnimateSentenceEndEvent());
    controller.OnPlaySoundEnd(PlaySoundEndEvent(currentId - 1)); // line 0's clip
    EXPECT_EQ(controller.state, State::kStateModel);
    EXPECT_FALSE(controller.soundIdle);
    EXPECT_EQ(controller.current, 2);
}

TEST_F(DialogParlControllerTest, ListeningNamesTheRecordingOfLessonDialogAndLine)
{
    Start();
    controller.OnSelectSentence(SelectSentenceEvent(1));
    EndModel();
    // Clearing the calls makes the comparison below see only what the ding's end triggered.
    front->calls.clear();
    controller.OnPlaySoundEnd(PlaySoundEndEvent(controller.playId));
    EXPECT_EQ(front->calls,
              (std::vector<std::string>{"SetWavFileName ../Data/user_records/dialog_training_lesson1_no1_sentence1.wav",
                                        "StopAsr", "StopAsr", "SetContext ../data/context/zel_1.fcf", "StartupAsr"}));
    EXPECT_EQ(controller.state, State::kStateListening);
    EXPECT_EQ(TrainingLineList[1].visual, kVisualMicrophone);
    EXPECT_EQ(TrainingLineList[1].colour, kColourActive);
    EXPECT_EQ(TrainingLineList[0].visual, kVisualNone);
}

TEST_F(DialogParlControllerTest, TheBeginOfSpeechStartsBothAnimationsOnTheLine)
{
    Start();
    controller.OnSelectSentence(SelectSentenceEvent(3));
    RunToListening();
    dialogFrame.calls.clear();
    controller.OnBeginOfSpeech(BeginOfSpeechEvent());
    // The refresh comes before the two animations, and nothing else is called.
    EXPECT_EQ(dialogFrame.calls, (std::vector<std::string>{"training Refresh 3", "training StartMicAnimation 3",
                                                          "training StartPointAnimation 3"}));
    EXPECT_EQ(TrainingLineList[3].colour, kColourActive);
}

TEST_F(DialogParlControllerTest, JudgesTheAttemptAgainstTheLinesRecognitionText)
{
    using Case = JudgedAttempt;
    // Each case gives a label, a status, a recognition text of score-tab-hypothesis lines, a
    // message and the expected verdict. A match anywhere among the hypotheses passes, whatever its
    // score and position. Text that differs only in case fails. The nonzero statuses, the 4028
    // message and an empty text all fail, even when the text matches.
    const Case cases[] = {
        {"match as the fourth of five", 0,
         "900\thello and\n800\thallo ann\n700\thello an\n600\thello ann\n500\tb\n", 4026, true},
        {"match scored lower than a wrong one", 0, "100\thello ann\n900\thello man\n", 4026, true},
        {"only a case difference", 0, "900\tHello ann\n", 4026, false},
        {"another line's text", 0, "900\thi tom\n", 4026, false},
        {"no hypothesis", 0, "", 4026, false},
        {"time-out", 4, "900\thello ann\n", 4026, false},
        {"maximum duration", 1, "900\thello ann\n", 4026, false},
        {"engine error", 2, "", 4026, false},
        {"no-microphone substitute", 0, "900\thello ann\n", 4028, false},
    };
    for (const Case& item : cases) {
        Start();
        controller.OnSelectSentence(SelectSentenceEvent(1));
        RunToListening();
        dialogFrame.calls.clear();
        // The message argument can be left out; the cases that pass 4026 show the usual value.
        Recognised(item.status, item.text, item.message);
        EXPECT_EQ(controller.state, State::kStateVerdict) << item.what;
        EXPECT_EQ(TrainingLineList[1].colour, item.passed ? kColourPassed : kColourFailed) << item.what;
        EXPECT_TRUE(Called(item.passed ? "training ShowResultText 1 Hello, Ann. passed"
                                       : "training ShowResultText 1 Sorry, please try again! failed"))
            << item.what;
        EXPECT_EQ(TrainingLineList[1].visual, kVisualMicrophoneGrey) << item.what;
        EXPECT_EQ(TrainingLineList[0].colour, kColourNotJudged) << item.what;
        // The page waits: no advance, nothing new started.
        EXPECT_EQ(controller.current, 1) << item.what;
        EXPECT_TRUE(controller.soundIdle) << item.what;
    }
}

TEST_F(DialogParlControllerTest, AStoppedRecognitionLeavesTheAttemptAsItWas)
{
    Start();
    RunToListening();
    // A copy, so the fields can be compared after the stopped result.
    const auto before = TrainingLineList[0];
    dialogFrame.calls.clear();
    Recognised(3, "900\thi tom\n");
    EXPECT_EQ(controller.state, State::kStateListening);
    EXPECT_EQ(TrainingLineList[0].colour, before.colour);
    EXPECT_EQ(TrainingLineList[0].visual, before.visual);
    EXPECT_EQ(TrainingLineList[0].recordIcon, before.recordIcon);
    EXPECT_FALSE(Called("training ShowResultText 0 Sorry, please try again! failed"));
}

TEST_F(DialogParlControllerTest, TheRecordIconFollowsTheRecordingAndPlaysIt)
{
    Start();
    RunToListening();
    Recognised(0, "900\thi tom\n");
    // No recording file exists, so the icon is disabled even after an attempt.
    EXPECT_EQ(TrainingLineList[0].recordIcon, kRecordButtonDisabled); // nothing was written

    WriteRecording(1, 0);
    controller.OnSelectSentence(SelectSentenceEvent(0));
    // Reselecting the line checks for the file again; the one written here counts as an earlier
    // attempt's recording.
    EXPECT_EQ(TrainingLineList[0].recordIcon, kRecordButtonEnabled); // an older attempt's file
    RunToListening();
    Recognised(0, "900\thi tom\n");
    EXPECT_EQ(TrainingLineList[0].recordIcon, kRecordButtonEnabled);

    controller.OnPlayUserRecord(PlayUserRecordEvent());
    // Playing the learner's recording is a step of its own, and it stays the state after the
    // playback ends.
    EXPECT_EQ(controller.state, State::kStateOwnRecording);
    EXPECT_EQ(TrainingLineList[0].recordIcon, kRecordButtonDisabled); // no second playback meanwhile
    EXPECT_EQ(TrainingLineList[0].visual, kVisualTape);
    // Playback takes a new playId, so its end is read from controller.playId.
    controller.OnPlaySoundEnd(PlaySoundEndEvent(controller.playId));
    EXPECT_EQ(controller.state, State::kStateOwnRecording);
    EXPECT_EQ(TrainingLineList[0].recordIcon, kRecordButtonEnabled);
    EXPECT_EQ(TrainingLineList[0].visual, kVisualMicrophoneGrey);
}

TEST_F(DialogParlControllerTest, ClickingTheLineBeingListenedToStopsListeningAndPlaysItAgain)
{
    Start();
    RunToListening();
    front->calls.clear();
    controller.OnSelectSentence(SelectSentenceEvent(0));
    // A click on the line being listened to stops recognition before the model plays again.
    EXPECT_TRUE(front->Called("StopAsr"));
    EXPECT_EQ(controller.state, State::kStateModel);
    EXPECT_EQ(TrainingLineList[0].visual, kVisualEarphone);
    EXPECT_TRUE(Called("training StartTextReveal 0"));
}

TEST_F(DialogParlControllerTest, ResumeRedoesTheInterruptedStep)
{
    struct Case {
        const char* what;
        std::function<void(DialogParlControllerTest&)> reach;
        int stateAfterResume;
        int visualWhilePaused;
    };
    // On resume, the model step replays its model and reveal. The ding step goes back to the
    // model. Listening and the verdict go back to the ding. The learner's recording plays again.
    const Case cases[] = {
        {"model", [](DialogParlControllerTest&) {}, State::kStateModel, kVisualEarphoneGrey},
        {"ding", [](DialogParlControllerTest& test) { test.EndModel(); }, State::kStateModel, kVisualMicrophoneGrey},
        {"listening", [](DialogParlControllerTest& test) { test.RunToListening(); }, State::kStateDing,
         kVisualMicrophoneGrey},
        {"verdict",
         [](DialogParlControllerTest& test) {
             test.RunToListening();
             // A hypothesis that cannot match gives a quick failed verdict.
             test.Recognised(0, "1\tx\n");
         },
         State::kStateDing, kVisualMicrophoneGrey},
        {"own recording",
         [](DialogParlControllerTest& test) {
             test.WriteRecording(1, 0);
             test.controller.OnPlayUserRecord(PlayUserRecordEvent());
         },
         State::kStateOwnRecording, kVisualTapeGrey},
    };
    for (const Case& item : cases) {
        Start();
        item.reach(*this);
        // Pausing must not change state, so the state is kept for the comparison.
        const int stateBefore = controller.state;
        dialogFrame.calls.clear();
        controller.OnPauseOrResume(PauseOrResumeEvent());
        EXPECT_TRUE(controller.paused) << item.what;
        EXPECT_EQ(controller.state, stateBefore) << item.what;
        EXPECT_TRUE(Called("Button 5140 1")) << item.what;
        EXPECT_TRUE(Called("training PauseTextReveal")) << item.what;
        EXPECT_TRUE(Called("training PauseAnimations")) << item.what;
        EXPECT_TRUE(Called("training PauseResultText")) << item.what;
        EXPECT_EQ(TrainingLineList[0].visual, item.visualWhilePaused) << item.what;
        // The record icon is disabled while paused in every step.
        EXPECT_EQ(TrainingLineList[0].recordIcon, kRecordButtonDisabled) << item.what;

        const int idBefore = PlayCounter;
        dialogFrame.calls.clear();
        controller.OnPauseOrResume(PauseOrResumeEvent());
        EXPECT_FALSE(controller.paused) << item.what;
        EXPECT_EQ(controller.state, item.stateAfterResume) << item.what;
        // Exactly one sound starts on resume, whichever step was interrupted.
        EXPECT_EQ(PlayCounter, idBefore + 1) << item.what; // one sound started over
        EXPECT_TRUE(Called("Button 5140 0")) << item.what;
        // Only a resume into the model step restarts the text reveal.
        EXPECT_EQ(Called("training StartTextReveal 0"), item.stateAfterResume == State::kStateModel) << item.what;
    }
}

TEST_F(DialogParlControllerTest, TheGoalDialogFreezesTheLineAndResumesItAfterwards)
{
    Start();
    RunToListening();
    dialogFrame.calls.clear();
    // The goal dialog queues a goal request and adds the kStateGoal flag to the state, so the
    // interrupted step stays readable in the low bits.
    controller.OnDisplayGoal(DisplayGoalEvent());
    EXPECT_EQ(QueuedGoalRequests(), 1);
    EXPECT_EQ(controller.state, State::kStateListening | State::kStateGoal);
    // Each of these commands must be disabled while the goal dialog shows.
    for (int command : {5127, 5128, 5129, 5145, 5152, 5126, 5200, 5201, 5202, 5203, 5139, 5140, 5137}) {
        EXPECT_TRUE(Called("Disable " + std::to_string(command))) << command;
    }
    controller.OnPlaySoundEnd(PlaySoundEndEvent(controller.playId)); // nothing happens under the goal
    EXPECT_EQ(controller.state, State::kStateListening | State::kStateGoal);

    controller.OnDisplayGoalEnd(DisplayGoalEndEvent());
    // Leaving the goal restarts the attempt with a ding rather than returning to listening.
    EXPECT_EQ(controller.state, State::kStateDing); // a new attempt with a ding
    EXPECT_TRUE(Called("Button 5128 1"));
    EXPECT_EQ(TrainingLineList[0].recordIcon, kRecordButtonDisabled);
}

TEST_F(DialogParlControllerTest, AfterTheGoalDialogOfAPausedLineThePlayButtonPausesAgain)
{
    Start();
    RunToListening();
    // The line is paused before the goal dialog opens.
    controller.OnPauseOrResume(PauseOrResumeEvent());
    controller.OnDisplayGoal(DisplayGoalEvent());
    dialogFrame.calls.clear();
    controller.OnDisplayGoalEnd(DisplayGoalEndEvent());
    // The goal's end drops the pause, and the play button shows running.
    ASSERT_EQ(controller.state, State::kStateDing) << "the step starts over";
    EXPECT_FALSE(controller.paused);
    EXPECT_TRUE(Called("Button 5140 0"));

    dialogFrame.calls.clear();
    // Because the pause was dropped, this press pauses instead of resuming.
    controller.OnPauseOrResume(PauseOrResumeEvent());
    EXPECT_TRUE(controller.paused) << "the press pauses";
    EXPECT_TRUE(Called("training PauseTextReveal"));
    EXPECT_TRUE(Called("Button 5140 1"));
}

TEST_F(DialogParlControllerTest, TheSelectorOffersTheLessonsDialogsOnly)
{
    struct Case {
        int dialogs;
        std::vector<std::string> states;
    };
    // The selector has four buttons. Dialog one is on, any other dialog the lesson has is off, and
    // the rest are disabled. With five dialogs, the fourth button is disabled as well.
    const Case cases[] = {
        {1, {"on", "disabled", "disabled", "disabled"}},
        {2, {"on", "off", "disabled", "disabled"}},
        {3, {"on", "off", "off", "disabled"}},
        {4, {"on", "off", "off", "off"}},
        {5, {"on", "off", "off", "disabled"}}, // a fifth dialog has no button; the fourth is not offered
    };
    for (const Case& item : cases) {
        // Unloading makes the next start read the lesson that WriteLesson just wrote.
        GetLessonData()->Unload();
        WriteLesson(1, DialogLesson(item.dialogs));
        dialogFrame.calls.clear();
        Start();
        EXPECT_EQ(SelectorStates(), item.states) << item.dialogs << " dialogs";
    }
}

TEST_F(DialogParlControllerTest, ChoosingADialogShowsItsLinesWithNothingPlaying)
{
    Start();
    RunToListening();
    front->calls.clear();
    dialogFrame.calls.clear();
    const int idBefore = PlayCounter;
    // Choosing dialog 2 stops recognition, stores the choice, loads its three lines and starts no
    // sound.
    controller.OnSelectDialogNo(SelectDialogNoEvent(2));

    EXPECT_EQ(Value(progress::kTrainingDialogNo), 2);
    ASSERT_EQ(TrainingLineList.size(), 3u);
    EXPECT_EQ(std::u16string(TrainingLineList[0].text), u"Where is it?");
    EXPECT_EQ(TrainingLineList[0].visual, kVisualNone);
    // PlayCounter is unchanged: the new dialog waits with nothing playing.
    EXPECT_EQ(PlayCounter, idBefore);
    EXPECT_TRUE(front->Called("StopAsr"));
    EXPECT_EQ(SelectorStates(), (std::vector<std::string>{"off", "on", "disabled", "disabled"}));
    EXPECT_TRUE(Called("training SetRecordLine 0"));
    EXPECT_TRUE(Called("training Refresh 0")); // measured again: the new dialog is shorter

    // The lines of dialog 2 name their own recordings.
    controller.OnSelectSentence(SelectSentenceEvent(2));
    front->calls.clear();
    RunToListening();
    EXPECT_TRUE(front->Called("SetWavFileName ../Data/user_records/dialog_training_lesson1_no2_sentence2.wav"));
}

TEST_F(DialogParlControllerTest, ADialogTheLessonDoesNotHaveIsNotChosen)
{
    // The fixture lesson has two dialogs, so 3 and 4 are past its end, and 0, -1 and 99 are out of
    // range.
    for (int dialog : {3, 4, 0, -1, 99}) {
        Start();
        RunToListening();
        controller.OnSelectDialogNo(SelectDialogNoEvent(dialog));
        // The stored dialog, the line list and the listening step all stay as they were.
        EXPECT_EQ(Value(progress::kTrainingDialogNo), 1) << dialog;
        EXPECT_EQ(TrainingLineList.size(), 4u) << dialog;
        EXPECT_EQ(controller.state, State::kStateListening) << dialog; // undisturbed
    }
}

TEST_F(DialogParlControllerTest, ShowingTheTranslationIsASettingThatKeepsListening)
{
    Start();
    RunToListening();
    front->calls.clear();
    // The hint toggles the stored setting: the start sets it to 1, and this press makes it 0.
    controller.OnSetHint(SetHintEvent());
    EXPECT_EQ(Value(progress::kTrainingShowChinese), 0);
    EXPECT_FALSE(TrainingTranslationShown);
    EXPECT_TRUE(Called("Button 5137 0"));
    EXPECT_TRUE(Called("training Refresh 0"));
    EXPECT_EQ(controller.state, State::kStateListening);
    // Changing the setting does not stop recognition.
    EXPECT_FALSE(front->Called("StopAsr"));
    controller.OnSetHint(SetHintEvent());
    EXPECT_EQ(Value(progress::kTrainingShowChinese), 1);
    EXPECT_TRUE(TrainingTranslationShown);
}

TEST_F(DialogParlControllerTest, WithoutAMicrophoneTheSubstituteFailsOnlyTheLineThatAskedForIt)
{
    // With no microphone and no recognition front, listening cannot record. A timer ends the
    // attempt instead.
    RecognitionFrontCreated = false;
    front->microphone = false;
    Start();
    RunToListening();
    EXPECT_FALSE(front->Called("SetWavFileName ../Data/user_records/dialog_training_lesson1_no1_sentence0.wav"));
    EXPECT_TRUE(platform::HasTimer(MainWindow, TIMER_ASR_TIMEOUT));
    platform::PumpMessagesFor(10050);
    EXPECT_EQ(controller.state, State::kStateVerdict);
    EXPECT_EQ(TrainingLineList[0].colour, kColourFailed);
    EXPECT_EQ(TrainingLineList[0].recordIcon, kRecordButtonDisabled);

    // The learner moves on before the ten seconds are up.
    controller.OnSelectSentence(SelectSentenceEvent(1));
    RunToListening();
    controller.OnSelectSentence(SelectSentenceEvent(2));
    EXPECT_FALSE(platform::HasTimer(MainWindow, TIMER_ASR_TIMEOUT));
    platform::PumpMessagesFor(15000);
    EXPECT_EQ(TrainingLineList[1].colour, kColourActive); // never judged by a stale substitute
    EXPECT_EQ(TrainingLineList[2].colour, kColourNotJudged);
    EXPECT_EQ(controller.state, State::kStateModel);
}

TEST_F(DialogParlControllerTest, ALessonWithoutDialogsPlaysNothing)
{
    lessonfile::Lesson empty = DialogLesson(0);
    // Lesson 2 has no dialogs, so the line list stays empty.
    WriteLesson(2, empty);
    OpenLesson(2, 1);
    Controllers[4] = &controller;
    SwitchMode(2, 4);
    EXPECT_TRUE(TrainingLineList.empty());
    EXPECT_EQ(PlayCounter, 0);
    EXPECT_EQ(SelectorStates(), (std::vector<std::string>{"on", "disabled", "disabled", "disabled"}));
    // Every handler below must start no sound on the empty list; PlayCounter stays 0.
    controller.OnSelectSentence(SelectSentenceEvent(0));
    controller.OnPauseOrResume(PauseOrResumeEvent());
    controller.OnPauseOrResume(PauseOrResumeEvent());
    controller.OnPlayUserRecord(PlayUserRecordEvent());
    controller.OnAsrEnd(AsrEndEvent(4026));
    controller.OnBeginOfSpeech(BeginOfSpeechEvent());
    controller.OnSelectDialogNo(SelectDialogNoEvent(1));
    EXPECT_EQ(PlayCounter, 0);
}

TEST_F(DialogParlControllerTest, LeavingStopsEverythingAndKeepsTheLine)
{
    Start();
    controller.OnSelectSentence(SelectSentenceEvent(2));
    RunToListening();
    front->calls.clear();
    dialogFrame.calls.clear();
    // Leaving stops recognition and every reveal and animation, but keeps the current line and the
    // step.
    controller.Leave();
    EXPECT_TRUE(front->Called("StopAsr"));
    for (const char* call : {"training StopTextReveal", "training StopMicAnimation", "training StopPointAnimation",
                             "training ClearResultText"}) {
        EXPECT_TRUE(Called(call)) << call;
    }
    EXPECT_EQ(controller.current, 2);
    EXPECT_EQ(controller.state, State::kStateListening);
}
