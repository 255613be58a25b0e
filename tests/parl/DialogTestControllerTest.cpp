/*
 * Tests the dialog test controller, in which the learner speaks one role while the partner's lines
 * play, using the same fixture as the practice tests. Start stores the role and enters mode 7. The
 * helpers end a model and its ding, end a ding, end the result fade, and read TestLineList text
 * through Narrow. A partner line plays its model and moves on. A learner line gets a ding,
 * listening and a shown result; after the fade it moves on, or retries. A retry starts with a ding
 * if a hypothesis was heard and wrong, or with the line's model if nothing was heard. The third
 * failure moves on at once. Tests also cover the failures counter, colours, hidden text, pause,
 * the goal dialog, hints, dialog and role changes, the microphone-less substitute and
 * CountPassedTestLines.
 */
#include <functional>

#include "DialogControllerFixture.h"
#include "controllers/DialogTestController.h"
#include "events/Messages.h"

namespace {

using State = DialogTestController::State;

// Copies UTF-16 text one code unit at a time, up to the terminator, and turns every unit of 128 or
// above into '?'. So u"Hi, Tom." stays "Hi, Tom.", and each Chinese character becomes one '?'. A
// null pointer gives "", the same as empty text, which is why translations are compared as
// u16string.
std::string Narrow(const char16_t* text)
{
    std::string narrow;
    for (const char16_t* unit = text; unit != nullptr && *unit != u'\0'; ++unit) {
        narrow.push_back(*unit < 128 ? static_cast<char>(*unit) : '?');
    }
    return narrow;
}

class DialogTestControllerTest : public DialogControllerTest {
public:
    DialogTestControllerTest() { judged = &controller; }

    // Opens the test with the learner speaking B (role 0) or A (role 1).
    void Start(int role = 0)
    {
        OpenLesson(1, 1);
        // The role must be stored before SwitchMode, because the start builds the hidden lines and
        // the first step from it.
        Value(progress::kTestRole) = role;
        Controllers[7] = &controller;
        SwitchMode(3, 7);
    }

    // The model of the current line ends (sound and reveal), then its ding.
    void EndModelAndDing()
    {
        controller.OnPlaySoundEnd(PlaySoundEndEvent(controller.playId));
        controller.OnAnimateSentenceEnd(AnimateSentenceEndEvent());
        ASSERT_EQ(controller.state, State::kStateDing);
        // The ding took a new playId, so its end reads controller.playId again. Afterwards the
        // controller listens on the next learner line.
        controller.OnPlaySoundEnd(PlaySoundEndEvent(controller.playId));
    }

    // Used where the step is already the ding, for example after a wrong hypothesis's fade.
    void EndDing()
    {
        ASSERT_EQ(controller.state, State::kStateDing);
        controller.OnPlaySoundEnd(PlaySoundEndEvent(controller.playId));
    }

    // The end of the result animation is what moves the walk on after a shown result.
    void FadeEnds() { controller.OnPlayAsrResultAnimationEnd(PlayAsrResultAnimationEndEvent()); }

    std::int32_t& Value(int index) { return GetProgressStore()->values[index]; }
    std::string Text(int line) const { return Narrow(TestLineList[static_cast<std::size_t>(line)].text); }
    std::string Second(int line) const { return Narrow(TestLineList[static_cast<std::size_t>(line)].secondText); }
    // Gives the whole list's visuals in line order, so one comparison checks every line at once.
    std::vector<int> Visuals() const
    {
        std::vector<int> visuals;
        for (const DialogLineItem& item : TestLineList) {
            visuals.push_back(item.visual);
        }
        return visuals;
    }

    DialogTestController controller;
};

} // namespace

TEST_F(DialogTestControllerTest, EveryStartTestsDialogOneAndRecordsTheMode)
{
    OpenLesson(1, 1);
    // Presetting dialog 2 shows that each start resets the test to dialog one.
    Value(progress::kTestDialogNo) = 2;
    Controllers[7] = &controller;
    SwitchMode(3, 7);
    EXPECT_EQ(Value(progress::kTestDialogNo), 1);
    EXPECT_EQ(TestLineList.size(), 4u);
    EXPECT_EQ(GetProgressStore()->PerLesson(progress::kLastMode, 1), 7);
    EXPECT_EQ(GetProgressStore()->PerLesson(progress::kDialogTestStarts, 1), 1);
    EXPECT_TRUE(Called("ShowPage 7"));
    for (const char* call : {"Button 5152 1", "Button 5127 0", "Button 5128 0", "Button 5145 0", "Button 5129 0",
                             "Button 5140 0", "Button 5126 -1", "Button 5139 0"}) {
        EXPECT_TRUE(Called(call)) << call;
    }
    // Lesson 1 has two dialogs: the first is on, the second off, and the last two are disabled.
    EXPECT_EQ(SelectorStates(), (std::vector<std::string>{"on", "off", "disabled", "disabled"}));
    EXPECT_EQ(QueuedGoalRequests(), 0);
}

TEST_F(DialogTestControllerTest, TheLearnerSpeakingBHearsLineZeroFirstThenSpeaksLineOne)
{
    Start(/*role=*/0);
    // The learner's lines are hidden behind "..." with the translation as hint.
    EXPECT_EQ(Text(0), "Hi, Tom.");
    EXPECT_EQ(Second(0), "");
    EXPECT_EQ(Text(1), "...");
    EXPECT_EQ(std::u16string(TestLineList[1].secondText), u"你好，安。");
    EXPECT_EQ(TestLineList[0].learner, 0);
    EXPECT_EQ(TestLineList[1].learner, 1);
    EXPECT_EQ(TestLineList[3].learner, 1);

    EXPECT_EQ(controller.state, State::kStatePartnerModel);
    EXPECT_TRUE(Called("test StartTextReveal 0"));
    EXPECT_EQ(Visuals(), (std::vector<int>{kVisualEarphone, kVisualMicrophoneGrey, kVisualNone, kVisualNone}));

    front->calls.clear();
    EndModelAndDing();
    // A partner line is coloured passed once its model and ding have played.
    EXPECT_EQ(TestLineList[0].colour, kColourPassed);
    EXPECT_EQ(controller.current, 1);
    EXPECT_EQ(controller.state, State::kStateListening);
    EXPECT_TRUE(front->Called("SetContext ../data/context/zel_1.fcf"));
    EXPECT_EQ(front->calls.back(), "StartupAsr");
    for (const std::string& call : front->calls) {
        // No file name is set at any point, so the test keeps no recording of the attempt.
        EXPECT_EQ(call.rfind("SetWavFileName", 0), std::string::npos) << call; // the test keeps no recordings
    }
    EXPECT_EQ(Text(1), "...");
    EXPECT_EQ(TestLineList[1].colour, kColourActive);
    EXPECT_EQ(Visuals(), (std::vector<int>{kVisualEarphoneGrey, kVisualMicrophone, kVisualNone, kVisualNone}));
}

TEST_F(DialogTestControllerTest, TheLearnerSpeakingAStartsWithADingAndListensOnLineZero)
{
    Start(/*role=*/1);
    EXPECT_EQ(controller.state, State::kStateDing);
    EXPECT_EQ(Text(0), "...");
    EXPECT_EQ(Text(1), "Hello, Ann.");
    EXPECT_EQ(TestLineList[0].learner, 1);
    EXPECT_EQ(Visuals(), (std::vector<int>{kVisualMicrophone, kVisualEarphoneGrey, kVisualNone, kVisualNone}));
    EXPECT_TRUE(Called("Button 5139 1"));
    EndDing();
    EXPECT_EQ(controller.state, State::kStateListening);
    EXPECT_EQ(controller.current, 0);

    Recognised(0, "900\thi tom\n");
    EXPECT_EQ(controller.state, State::kStateResult);
    FadeEnds();
    EXPECT_EQ(controller.current, 1); // the partner's line follows
    EXPECT_EQ(controller.state, State::kStatePartnerModel);
    EXPECT_TRUE(Called("test StartTextReveal 1"));
}

TEST_F(DialogTestControllerTest, APassShowsTheEnglishLineAndMovesOnAfterTheFade)
{
    Start();
    EndModelAndDing();
    dialogFrame.calls.clear();
    // The match is the second hypothesis, which still passes.
    Recognised(0, "900\thello and\n800\thello ann\n");
    EXPECT_EQ(TestLineList[1].colour, kColourPassed);
    EXPECT_EQ(Text(1), "Hello, Ann.");
    EXPECT_TRUE(Called("test ShowResultText 1 Hello, Ann. passed"));
    EXPECT_EQ(TestLineList[1].visual, kVisualMicrophoneGrey);
    // A pass leaves the failures counter at 0.
    EXPECT_EQ(controller.failures, 0);

    FadeEnds();
    EXPECT_EQ(controller.current, 2);
    EXPECT_EQ(controller.state, State::kStatePartnerModel);
}

TEST_F(DialogTestControllerTest, AFailureHintsWithTheEnglishLineAndTriesAgain)
{
    struct Case {
        const char* what;
        int status;
        std::string text;
        int message;
        int stateAfterFade;
    };
    // Each case gives a label, a status, a text, a message and the step that follows the fade.
    // Status 0 with non-empty text, even text with no hypothesis line, retries with a ding. An
    // empty text, a nonzero status or the 4028 message plays the line's model first.
    const Case cases[] = {
        {"a wrong sentence", 0, "900\thello and\n", 4026, State::kStateDing},
        {"a case difference", 0, "900\tHello ann\n", 4026, State::kStateDing},
        {"no hypothesis line", 0, "garbage", 4026, State::kStateDing},
        {"empty result", 0, "", 4026, State::kStateLearnerModel},
        {"time-out", 4, "", 4026, State::kStateLearnerModel},
        {"maximum duration", 1, "", 4026, State::kStateLearnerModel},
        {"an engine error", 2, "900\thello ann\n", 4026, State::kStateLearnerModel},
        {"no-microphone substitute", 0, "900\thello ann\n", 4028, State::kStateLearnerModel},
    };
    for (const Case& item : cases) {
        Start();
        EndModelAndDing();
        dialogFrame.calls.clear();
        Recognised(item.status, item.text, item.message);
        EXPECT_EQ(controller.state, State::kStateResult) << item.what;
        EXPECT_EQ(controller.failures, 1) << item.what;
        EXPECT_EQ(TestLineList[1].colour, kColourFailed) << item.what;
        // A failure blanks the line to " " and moves its English text into the hint.
        EXPECT_EQ(Text(1), " ") << item.what;
        EXPECT_EQ(Second(1), "Hello, Ann.") << item.what;
        EXPECT_TRUE(Called("test ShowResultText 1 Sorry, please try again! failed")) << item.what;

        FadeEnds();
        EXPECT_EQ(controller.current, 1) << item.what;
        EXPECT_EQ(controller.state, item.stateAfterFade) << item.what;
        if (item.stateAfterFade == State::kStateDing) {
            // The retry hides the line behind "..." again.
            EXPECT_EQ(Text(1), "...") << item.what;
        } else {
            EXPECT_TRUE(Called("test StartTextReveal 1")) << item.what; // the line's model first
        }
    }
}

TEST_F(DialogTestControllerTest, TheThirdFailureMovesOnWithoutAVerdict)
{
    Start();
    EndModelAndDing();
    // Each of the first two failures shows its result and then retries through a ding.
    for (int attempt = 1; attempt <= 2; ++attempt) {
        Recognised(0, "900\twrong\n");
        ASSERT_EQ(controller.failures, attempt);
        FadeEnds();
        EndDing();
    }
    dialogFrame.calls.clear();
    Recognised(0, "900\twrong\n");
    EXPECT_EQ(controller.failures, 0);
    EXPECT_FALSE(Called("test ShowResultText 1 Sorry, please try again! failed"));
    EXPECT_EQ(TestLineList[1].colour, kColourFailed);
    EXPECT_EQ(controller.current, 2);
    EXPECT_EQ(controller.state, State::kStatePartnerModel);
}

TEST_F(DialogTestControllerTest, AStoppedRecognitionGivesNoVerdict)
{
    Start();
    EndModelAndDing();
    dialogFrame.calls.clear();
    // Status 3 stops recognition without a verdict: no failure is counted and the line stays
    // active.
    Recognised(3, "900\thello ann\n");
    EXPECT_EQ(controller.state, State::kStateListening);
    EXPECT_EQ(controller.failures, 0);
    EXPECT_EQ(TestLineList[1].colour, kColourActive);
    EXPECT_FALSE(Called("test ShowResultText 1 Sorry, please try again! failed"));
}

TEST_F(DialogTestControllerTest, EngineErrorsCountAsFailedAttemptsAndTheWalkGoesOn)
{
    Start();
    EndModelAndDing();
    for (int attempt = 1; attempt <= 2; ++attempt) {
        // Empty text with status 2 fails each time, and each fade replays the line's model before
        // the ding.
        Recognised(2, "");
        ASSERT_EQ(controller.state, State::kStateResult) << attempt;
        EXPECT_EQ(controller.failures, attempt);
        FadeEnds(); // the line's model, then the ding
        EndModelAndDing();
        ASSERT_EQ(controller.state, State::kStateListening) << attempt;
        EXPECT_EQ(controller.current, 1);
    }
    Recognised(2, "");
    EXPECT_EQ(TestLineList[1].colour, kColourFailed);
    EXPECT_EQ(controller.current, 2) << "the third failure moves on";
    EXPECT_EQ(controller.state, State::kStatePartnerModel);
}

TEST_F(DialogTestControllerTest, AStaleClipEndChangesNothing)
{
    Start();
    const int modelId = controller.playId;
    controller.OnStopPlaySound(StopPlaySoundEvent(2));
    controller.OnAnimateSentenceEnd(AnimateSentenceEndEvent());
    controller.OnPlaySoundEnd(PlaySoundEndEvent(modelId));
    EXPECT_EQ(controller.state, State::kStatePartnerModel);
    EXPECT_FALSE(controller.soundIdle);
}

TEST_F(DialogTestControllerTest, ClickingALinePlaysAPartnerLineAndListensOnALearnerLine)
{
    Start();
    EndModelAndDing(); // listening on line 1
    controller.OnStopPlaySound(StopPlaySoundEvent(2));
    EXPECT_EQ(controller.current, 2);
    EXPECT_EQ(controller.state, State::kStatePartnerModel);
    EXPECT_EQ(Visuals(), (std::vector<int>{kVisualNone, kVisualNone, kVisualEarphone, kVisualMicrophoneGrey}));
    // The line left behind loses its active colour and returns to not judged.
    EXPECT_EQ(TestLineList[1].colour, kColourNotJudged); // its highlight is undone

    // A click on a learner line goes straight to its ding.
    controller.OnStopPlaySound(StopPlaySoundEvent(1));
    EXPECT_EQ(controller.current, 1);
    EXPECT_EQ(controller.state, State::kStateDing);
    EXPECT_EQ(Visuals(), (std::vector<int>{kVisualEarphoneGrey, kVisualMicrophone, kVisualNone, kVisualNone}));
}

TEST_F(DialogTestControllerTest, EveryLineGetsThreeAttemptsWhereverTheLearnerClicks)
{
    Start();
    EndModelAndDing();
    Recognised(0, "900\twrong\n");
    FadeEnds();
    EndDing();
    Recognised(0, "900\twrong\n");
    ASSERT_EQ(controller.failures, 2);
    controller.OnStopPlaySound(StopPlaySoundEvent(3));
    EndDing();
    Recognised(0, "900\twrong\n");
    EXPECT_EQ(controller.failures, 1);
    EXPECT_EQ(controller.state, State::kStateResult); // tried again, not moved on
}

TEST_F(DialogTestControllerTest, TheHintOfTheLineBeingSpokenChangesWhileListeningGoesOn)
{
    Start();
    EndModelAndDing();
    front->calls.clear();
    controller.OnChangeHint(ChangeHintEvent(1));
    EXPECT_EQ(Second(1), "Hello, Ann.");
    EXPECT_EQ(std::u16string(TestLineList[0].secondText), u"嗨，汤姆。"); // partner translations appear
    EXPECT_EQ(std::u16string(TestLineList[3].secondText), u"很好，谢谢。");
    EXPECT_EQ(controller.state, State::kStateListening);
    EXPECT_FALSE(front->Called("StopAsr"));
    // A second press on the same line restores its translation.
    controller.OnChangeHint(ChangeHintEvent(1));
    EXPECT_EQ(std::u16string(TestLineList[1].secondText), u"你好，安。");
    EXPECT_EQ(controller.state, State::kStateListening);
}

TEST_F(DialogTestControllerTest, TheHintOfAnotherLineActsAsAClickOnIt)
{
    Start();
    EndModelAndDing();
    controller.OnChangeHint(ChangeHintEvent(3));
    EXPECT_EQ(controller.current, 3);
    EXPECT_EQ(controller.state, State::kStateDing);
    EXPECT_EQ(std::u16string(TestLineList[3].secondText), u"很好，谢谢。"); // not toggled

    // Outside listening, the current line's hint toggles and its step starts over.
    controller.OnChangeHint(ChangeHintEvent(3));
    EXPECT_EQ(Second(3), "Fine, thanks.");
    EXPECT_EQ(controller.state, State::kStateDing);
}

TEST_F(DialogTestControllerTest, PauseAndResumeInEachStep)
{
    struct Case {
        const char* what;
        std::function<void(DialogTestControllerTest&)> reach;
        int stateAfterResume;
    };
    // Each case reaches a step and gives the step expected after resume. The partner model, the
    // learner model and a shown result come back as they were. The ding and listening both come
    // back as a ding.
    const Case cases[] = {
        {"partner model", [](DialogTestControllerTest&) {}, State::kStatePartnerModel},
        {"ding",
         [](DialogTestControllerTest& test) {
             test.controller.OnPlaySoundEnd(PlaySoundEndEvent(test.controller.playId));
             test.controller.OnAnimateSentenceEnd(AnimateSentenceEndEvent());
         },
         State::kStateDing},
        {"listening", [](DialogTestControllerTest& test) { test.EndModelAndDing(); }, State::kStateDing},
        {"learner model",
         [](DialogTestControllerTest& test) {
             test.EndModelAndDing();
             test.Recognised(4, "");
             test.FadeEnds();
         },
         State::kStateLearnerModel},
        {"failure shown",
         [](DialogTestControllerTest& test) {
             test.EndModelAndDing();
             // A hypothesis that cannot match gives a shown failure.
             test.Recognised(0, "1\tx\n");
         },
         State::kStateResult},
    };
    for (const Case& item : cases) {
        Start();
        item.reach(*this);
        const int stateBefore = controller.state;
        const int line = controller.current;
        front->calls.clear();
        dialogFrame.calls.clear();
        controller.OnPauseOrResume(PauseOrResumeEvent());
        EXPECT_TRUE(controller.paused) << item.what;
        EXPECT_EQ(controller.state, stateBefore) << item.what;
        EXPECT_TRUE(Called("Button 5140 1")) << item.what;
        // Every pause stops recognition, whichever step it interrupts.
        EXPECT_TRUE(front->Called("StopAsr")) << item.what;
        EXPECT_TRUE(Called("test PauseTextReveal")) << item.what;
        EXPECT_TRUE(Called("test StopMicAnimation")) << item.what;
        const int visual = TestLineList[static_cast<std::size_t>(line)].visual;
        // The current line's visual turns grey: a microphone or an earphone, depending on the
        // line.
        EXPECT_TRUE(visual == kVisualMicrophoneGrey || visual == kVisualEarphoneGrey) << item.what;

        dialogFrame.calls.clear();
        controller.OnPauseOrResume(PauseOrResumeEvent());
        EXPECT_FALSE(controller.paused) << item.what;
        EXPECT_EQ(controller.state, item.stateAfterResume) << item.what;
        // Resuming never changes the current line.
        EXPECT_EQ(controller.current, line) << item.what;
        EXPECT_TRUE(Called("Button 5140 0")) << item.what;
    }
}

TEST_F(DialogTestControllerTest, ResumingAShownResultShowsItAgain)
{
    Start();
    EndModelAndDing();
    Recognised(0, "900\thello ann\n");
    controller.OnPauseOrResume(PauseOrResumeEvent());
    dialogFrame.calls.clear();
    controller.OnPauseOrResume(PauseOrResumeEvent());
    // Resuming a shown pass shows its result text again, and its fade still moves on.
    EXPECT_TRUE(Called("test ShowResultText 1 Hello, Ann. passed"));
    FadeEnds();
    EXPECT_EQ(controller.current, 2);
}

TEST_F(DialogTestControllerTest, WhatRestartsAPausedTestShowsItRunningAndTheNextPressPauses)
{
    struct Case {
        const char* what;
        std::function<void(DialogTestControllerTest&)> act;
        int stateAfter;
    };
    const Case cases[] = {
        {"the goal dialog",
         [](DialogTestControllerTest& test) {
             test.controller.OnDisplayGoal(DisplayGoalEvent());
             test.controller.OnDisplayGoalEnd(DisplayGoalEndEvent());
         },
         State::kStateResult},
        {"the hint of the line whose result shows",
         [](DialogTestControllerTest& test) { test.controller.OnChangeHint(ChangeHintEvent(1)); }, State::kStateDing},
        {"the hint of another line",
         [](DialogTestControllerTest& test) { test.controller.OnChangeHint(ChangeHintEvent(2)); },
         State::kStatePartnerModel},
        {"the other role",
         [](DialogTestControllerTest& test) { test.controller.OnSelectDialogRole(SelectDialogRoleEvent(0)); },
         State::kStatePartnerModel},
    };
    for (const Case& item : cases) {
        Start();
        EndModelAndDing();
        Recognised(0, "900\twrong\n"); // a failure is shown on line 1
        controller.OnPauseOrResume(PauseOrResumeEvent());
        ASSERT_TRUE(controller.paused);
        dialogFrame.calls.clear();
        item.act(*this);
        EXPECT_EQ(controller.state, item.stateAfter) << item.what;
        EXPECT_FALSE(controller.paused) << item.what;
        // The play button must show running without first showing paused.
        EXPECT_TRUE(Called("Button 5140 0")) << item.what << ": the play button shows it running";
        EXPECT_FALSE(Called("Button 5140 1")) << item.what;

        dialogFrame.calls.clear();
        controller.OnPauseOrResume(PauseOrResumeEvent());
        EXPECT_TRUE(controller.paused) << item.what << ": the press pauses";
        EXPECT_TRUE(Called("test PauseTextReveal")) << item.what;
        EXPECT_TRUE(Called("Button 5140 1")) << item.what;
    }
}

TEST_F(DialogTestControllerTest, APausedListeningStepKeepsItsPauseWhenItsHintChanges)
{
    Start();
    EndModelAndDing();
    controller.OnPauseOrResume(PauseOrResumeEvent());
    dialogFrame.calls.clear();
    // The hint of the paused listening line toggles its text but keeps the pause and the play
    // button as they were.
    controller.OnChangeHint(ChangeHintEvent(1));
    EXPECT_EQ(Second(1), "Hello, Ann.");
    EXPECT_TRUE(controller.paused);
    EXPECT_FALSE(Called("Button 5140 0"));
    controller.OnPauseOrResume(PauseOrResumeEvent());
    EXPECT_FALSE(controller.paused);
    // Resuming a paused listening step goes back to the ding.
    EXPECT_EQ(controller.state, State::kStateDing);
}

TEST_F(DialogTestControllerTest, ThePartnerLineAfterAPassIsNotTouchedByTheFadeOfThatPass)
{
    Start();
    EndModelAndDing();
    Recognised(0, "900\thello ann\n");
    controller.OnStopPlaySound(StopPlaySoundEvent(2)); // the learner goes on before the fade ends
    ASSERT_EQ(controller.state, State::kStatePartnerModel);
    const int playId = controller.playId;
    FadeEnds();
    EXPECT_EQ(Text(2), "How are you?");
    EXPECT_EQ(controller.current, 2);
    EXPECT_EQ(controller.state, State::kStatePartnerModel);
    EXPECT_EQ(controller.playId, playId);
}

TEST_F(DialogTestControllerTest, APassedLineHeardAgainKeepsItsPassUntilANewVerdict)
{
    Start();
    EndModelAndDing();
    Recognised(0, "900\thello ann\n");
    FadeEnds();
    // The counter output is preset to -1, so a call that writes nothing would show.
    auto passed = [] {
        int passedLines = -1;
        int total = -1;
        CountPassedTestLines(&passedLines, &total);
        return passedLines;
    };
    ASSERT_EQ(passed(), 1);

    // Line 1 again: while it is heard it counts as passed and hides its text.
    controller.OnStopPlaySound(StopPlaySoundEvent(1));
    EndDing();
    controller.OnBeginOfSpeech(BeginOfSpeechEvent());
    EXPECT_EQ(Text(1), "...");
    EXPECT_EQ(TestLineList[1].colour, kColourActive);
    EXPECT_EQ(passed(), 1) << "the counter keeps 1 of 2";

    // Left without a verdict: grey and readable again.
    controller.OnStopPlaySound(StopPlaySoundEvent(2));
    EXPECT_EQ(TestLineList[1].colour, kColourPassed);
    EXPECT_EQ(Text(1), "Hello, Ann.");
    EXPECT_EQ(passed(), 1);

    // Heard again and failed: the new verdict counts.
    controller.OnStopPlaySound(StopPlaySoundEvent(1));
    EndDing();
    // A new failure replaces the pass, so the count drops to 0.
    Recognised(0, "900\twrong\n");
    EXPECT_EQ(TestLineList[1].colour, kColourFailed);
    EXPECT_EQ(passed(), 0);
    controller.OnStopPlaySound(StopPlaySoundEvent(1));
    EndDing();
    controller.OnStopPlaySound(StopPlaySoundEvent(3));
    // A failed line that is heard again and left without a verdict shows its failure blank again.
    EXPECT_EQ(Text(1), " ") << "a failed line left while heard shows its failure again";
}

TEST_F(DialogTestControllerTest, TheBeginOfSpeechShowsTheLineBeingSpoken)
{
    Start(/*role=*/1);
    EndDing();
    Recognised(0, "900\thi tom\n");
    FadeEnds();
    EndModelAndDing(); // line 1 played; line 2 heard
    ASSERT_EQ(controller.current, 2);
    dialogFrame.calls.clear();
    controller.OnBeginOfSpeech(BeginOfSpeechEvent());
    EXPECT_EQ(TestLineList[2].colour, kColourActive);
    EXPECT_EQ(Text(2), "...");
    EXPECT_EQ(TestLineList[0].colour, kColourPassed);
    EXPECT_EQ(dialogFrame.calls,
              (std::vector<std::string>{"test Refresh 2", "test StartMicAnimation 2", "test StartPointAnimation 2"}));
    EXPECT_EQ(controller.state, State::kStateListening) << "listening goes on";
}

TEST_F(DialogTestControllerTest, ADialogOrRoleChangeGivesTheNewLinesThreeAttemptsEach)
{
    struct Case {
        const char* what;
        std::function<void(DialogTestControllerTest&)> change;
    };
    const Case cases[] = {
        {"dialog", [](DialogTestControllerTest& test) { test.controller.OnSelectDialogNo(SelectDialogNoEvent(2)); }},
        {"role", [](DialogTestControllerTest& test) { test.controller.OnSelectDialogRole(SelectDialogRoleEvent(1)); }},
    };
    for (const Case& item : cases) {
        Start();
        EndModelAndDing();
        for (int attempt = 1; attempt <= 2; ++attempt) {
            Recognised(0, "900\twrong\n");
            FadeEnds();
            EndDing();
        }
        ASSERT_EQ(controller.failures, 2);
        // Either change must reset the failures counter to 0.
        item.change(*this);
        EXPECT_EQ(controller.failures, 0) << item.what;
        if (controller.state != State::kStateDing) {
            EndModelAndDing();
        } else {
            EndDing();
        }
        ASSERT_EQ(controller.state, State::kStateListening) << item.what;
        const int line = controller.current;
        Recognised(0, "900\twrong\n");
        // After the change, a wrong answer is a first failure with a shown result, not a third
        // failure that moves on.
        EXPECT_EQ(controller.state, State::kStateResult) << item.what << ": a first failure, not a third";
        EXPECT_EQ(controller.current, line) << item.what;
    }
}

TEST_F(DialogTestControllerTest, TheGoalDialogStopsTheTestAndResumesItAfterwards)
{
    Start();
    EndModelAndDing();
    dialogFrame.calls.clear();
    controller.OnDisplayGoal(DisplayGoalEvent());
    EXPECT_EQ(QueuedGoalRequests(), 1);
    EXPECT_EQ(controller.state, State::kStateListening | State::kStateGoal);
    for (int command : {5127, 5128, 5129, 5145, 5152, 5126, 5200, 5201, 5202, 5203, 5139, 5140, 5137}) {
        EXPECT_TRUE(Called("Disable " + std::to_string(command))) << command;
    }
    // A sound end under the goal dialog changes nothing.
    controller.OnPlaySoundEnd(PlaySoundEndEvent(controller.playId));
    EXPECT_EQ(controller.state, State::kStateListening | State::kStateGoal);
    controller.OnDisplayGoalEnd(DisplayGoalEndEvent());
    EXPECT_EQ(controller.state, State::kStateDing); // the attempt starts over
    EXPECT_TRUE(Called("Button 5152 1"));
}

TEST_F(DialogTestControllerTest, ChoosingADialogRestartsTheTestOnIt)
{
    Start();
    EndModelAndDing();
    Recognised(0, "900\thello ann\n");
    controller.OnSelectDialogNo(SelectDialogNoEvent(2));
    EXPECT_EQ(Value(progress::kTestDialogNo), 2);
    ASSERT_EQ(TestLineList.size(), 3u);
    EXPECT_EQ(Text(0), "Where is it?");
    EXPECT_EQ(Text(1), "...");
    EXPECT_EQ(controller.current, 0);
    EXPECT_EQ(controller.state, State::kStatePartnerModel);
    EXPECT_EQ(SelectorStates(), (std::vector<std::string>{"off", "on", "disabled", "disabled"}));

    // A dialog the lesson does not have changes nothing.
    controller.OnSelectDialogNo(SelectDialogNoEvent(3));
    EXPECT_EQ(Value(progress::kTestDialogNo), 2);
    EXPECT_EQ(TestLineList.size(), 3u);
}

TEST_F(DialogTestControllerTest, SwitchingTheRoleRebuildsTheSameDialog)
{
    Start(/*role=*/0);
    controller.OnSelectDialogNo(SelectDialogNoEvent(2));
    dialogFrame.calls.clear();
    controller.OnSelectDialogRole(SelectDialogRoleEvent(1));
    EXPECT_EQ(Value(progress::kTestRole), 1);
    EXPECT_EQ(Value(progress::kTestDialogNo), 2);
    EXPECT_TRUE(Called("Button 5139 1"));
    EXPECT_EQ(Text(0), "...");
    EXPECT_EQ(Text(1), "Over there.");
    EXPECT_EQ(TestLineList[2].learner, 1);
    EXPECT_EQ(controller.state, State::kStateDing);

    // Switching back to role 0 restarts on a partner model.
    controller.OnSelectDialogRole(SelectDialogRoleEvent(0));
    EXPECT_EQ(Value(progress::kTestRole), 0);
    EXPECT_TRUE(Called("Button 5139 0"));
    EXPECT_EQ(controller.state, State::kStatePartnerModel);
}

TEST_F(DialogTestControllerTest, TheWalkEndsAfterTheLastLineAndTheCounterShowsTheResult)
{
    Start(/*role=*/0);
    EndModelAndDing(); // line 1
    Recognised(0, "900\thello ann\n");
    FadeEnds();
    EndModelAndDing(); // line 2 played, line 3 listened to
    ASSERT_EQ(controller.current, 3);
    for (int attempt = 1; attempt <= 3; ++attempt) {
        Recognised(0, "900\twrong\n");
        if (attempt < 3) {
            FadeEnds();
            EndDing();
        }
    }
    // Nothing follows the last line: it stays current with a grey microphone, and no sound plays.
    EXPECT_EQ(controller.current, 3);
    EXPECT_EQ(TestLineList[3].visual, kVisualMicrophoneGrey);
    EXPECT_TRUE(controller.soundIdle);
    int passed = -1;
    int total = -1;
    CountPassedTestLines(&passed, &total);
    EXPECT_EQ(passed, 1);
    // Two of the four lines belong to the learner, and one of them passed.
    EXPECT_EQ(total, 2);
}

TEST_F(DialogTestControllerTest, WithoutAMicrophoneEveryLearnerLineFailsThreeTimesAndTheWalkGoesOn)
{
    RecognitionFrontCreated = false;
    front->microphone = false;
    Start(/*role=*/0);
    // Counts how many times the timeout timer ended an attempt.
    int substitutes = 0;
    // Plays the learner's part: every clip and reveal ends, every attempt
    // is left to the substitute, until the last line's third failure.
    for (int step = 0; step < 60; ++step) {
        if (substitutes == 6) {
            break;
        }
        switch (controller.state) {
        case State::kStatePartnerModel:
        case State::kStateLearnerModel:
            controller.OnPlaySoundEnd(PlaySoundEndEvent(controller.playId));
            controller.OnAnimateSentenceEnd(AnimateSentenceEndEvent());
            break;
        case State::kStateDing:
            controller.OnPlaySoundEnd(PlaySoundEndEvent(controller.playId));
            break;
        case State::kStateListening:
            // Pumping just past ten seconds lets the timeout timer end the attempt as a failure.
            platform::PumpMessagesFor(10050); // the substitute ends the attempt
            ++substitutes;
            break;
        case State::kStateResult:
            FadeEnds();
            break;
        default:
            // Any other step, such as a paused one, fails the test and names the state.
            FAIL() << "state " << controller.state;
        }
    }
    EXPECT_EQ(controller.current, 3);
    EXPECT_EQ(controller.failures, 0);
    EXPECT_EQ(substitutes, 6); // three on line 1, three on line 3
    EXPECT_EQ(TestLineList[1].colour, kColourFailed);
    EXPECT_EQ(TestLineList[3].colour, kColourFailed);
    EXPECT_EQ(TestLineList[2].colour, kColourPassed);
    // After the last failure, no timer is left pending.
    EXPECT_FALSE(platform::HasTimer(MainWindow, TIMER_ASR_TIMEOUT));
}

TEST_F(DialogTestControllerTest, AFadeAfterTheSubstituteReadsAsATimeOutWhateverTheFrontHolds)
{
    // The microphone is gone but the front was created: its record still
    // holds an earlier, matching result.
    front->microphone = false;
    Start();
    EndModelAndDing();
    // The fake front now holds a result that would pass if it were read.
    front->status = 0;
    front->text = "900\thello ann\n";
    // The substitute still fails the line, and its fade leads to the line's model, as after a
    // time-out.
    platform::PumpMessagesFor(10050);
    EXPECT_EQ(controller.state, State::kStateResult);
    EXPECT_EQ(TestLineList[1].colour, kColourFailed);
    FadeEnds();
    EXPECT_EQ(controller.current, 1);
    EXPECT_EQ(controller.state, State::kStateLearnerModel);
}

TEST_F(DialogTestControllerTest, ALessonWithoutDialogsOrWithAOneLineDialogDoesNotBreak)
{
    lessonfile::Lesson lesson = DialogLesson(0);
    // Adds one dialog of a single line to an otherwise empty lesson.
    lesson.dialogs.push_back({{u"Alone.", u"独自。", u"alone", u"solo", 40}});
    WriteLesson(2, lesson);
    OpenLesson(2, 1);
    for (int role : {0, 1}) {
        Value(progress::kTestRole) = role;
        Controllers[7] = &controller;
        SwitchMode(2, 7);
        ASSERT_EQ(TestLineList.size(), 1u);
        // The single line belongs to the learner only in role 1.
        EXPECT_EQ(TestLineList[0].learner, role == 1 ? 1 : 0);
        // Six rounds of every event must not break the one-line walk in either role.
        for (int step = 0; step < 6; ++step) {
            controller.OnPlaySoundEnd(PlaySoundEndEvent(controller.playId));
            controller.OnAnimateSentenceEnd(AnimateSentenceEndEvent());
            Recognised(0, "900\twrong\n");
            FadeEnds();
        }
        controller.OnStopPlaySound(StopPlaySoundEvent(1));
        controller.OnChangeHint(ChangeHintEvent(5));
    }

    WriteLesson(3, DialogLesson(0));
    GetLessonData()->Unload();
    OpenLesson(3, 1);
    // Lesson 3 has no dialogs. Every handler below must cope with an empty list.
    SwitchMode(7, 7);
    EXPECT_TRUE(TestLineList.empty());
    controller.OnPauseOrResume(PauseOrResumeEvent());
    controller.OnPauseOrResume(PauseOrResumeEvent());
    Recognised(0, "900\twrong\n");
    FadeEnds();
    controller.OnSelectDialogRole(SelectDialogRoleEvent(1));
}

TEST(CountPassedTestLines, CountsTheLearnersLinesOnly)
{
    // A plain test with no fixture. It fills the global TestLineList directly with six default
    // lines.
    TestLineList.assign(6, DialogLineItem{});
    for (std::size_t line = 1; line < 6; line += 2) {
        TestLineList[line].learner = 1; // the learner speaks B
    }
    TestLineList[1].colour = kColourPassed;
    TestLineList[3].colour = kColourPassed;
    TestLineList[0].colour = kColourPassed; // a partner line played
    TestLineList[5].colour = kColourFailed;
    int passed = -1;
    int total = -1;
    CountPassedTestLines(&passed, &total);
    EXPECT_EQ(passed, 2);
    EXPECT_EQ(total, 3);

    TestLineList.clear();
    // An empty list writes 0 to both outputs, replacing the values from the call above.
    CountPassedTestLines(&passed, &total);
    EXPECT_EQ(passed, 0);
    EXPECT_EQ(total, 0);
}
