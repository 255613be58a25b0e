/*
 * Tests the free-dialog controller, which runs in mode 5, and the FreeParlLines helper that steps
 * over each dialog's end marker. The controller's cycle is: the partner's line plays with a word
 * reveal, then a ding plays, then it listens for the learner. Recognition candidates are matched
 * against the lesson's lines, a result fades, and after that the conversation goes on from the
 * matched line. The fixture writes a two-dialog lesson and makes a recording page the main window.
 * Start then opens the lesson, puts the controller into slot 5 and switches to it from mode 2.
 * Tests call the controller's handlers directly and check its state, current, playId and retries
 * fields, the global FreeParlDisplay, and the page's call log.
 */
#include <functional>

#include "ControllerFixture.h"
#include "controllers/FreeParlController.h"
#include "controllers/FreeParlLines.h"
#include "events/Messages.h"
#include "frame/FreeParlPage.h"
#include "lists/FreeParlDisplayState.h"
#include "platform/Text.h"

namespace {

// The main window with a free-dialog page that records what the controller
// asks of it, in the same list of calls as the buttons.
class FreeParlRecordingFrame : public RecordingFrame, public FreeParlPage {
public:
    FreeParlPage* FreeParlWindow() override { return this; }

    // Each page override logs its name, plus its text where it has one, so tests can check both
    // order and content. A null text is logged as "(null)".
    void StartWordReveal(const char16_t* text) override { calls.push_back("StartWordReveal " + Narrow(text)); }
    void StopWordReveal() override { calls.push_back("StopWordReveal"); }
    void HoldWordReveal() override { calls.push_back("HoldWordReveal"); }
    void StartHintFade(const char16_t* text) override { calls.push_back("StartHintFade " + Narrow(text)); }
    void HoldHintFade() override { calls.push_back("HoldHintFade"); }
    void ResetFreeParlHint() override { calls.push_back("ResetFreeParlHint"); }
    void SetFreeParlResult(const char16_t* text, bool passed) override
    {
        calls.push_back("SetFreeParlResult " + Narrow(text) + (passed ? " passed" : " failed"));
    }
    void ClearFreeParlResult() override { calls.push_back("ClearFreeParlResult"); }
    void HoldFreeParlResult() override { calls.push_back("HoldFreeParlResult"); }
    void RestartFreeParlAnimation() override { calls.push_back("RestartFreeParlAnimation"); }
    void RestartPointAnimation() override { calls.push_back("RestartPointAnimation"); }
    void StopMicAnimation() override { calls.push_back("StopMicAnimation"); }
    void StopPointAnimation() override { calls.push_back("StopPointAnimation"); }
    void HoldAnimations() override { calls.push_back("HoldAnimations"); }

    // The calls whose text starts with `prefix`, in order.
    std::vector<std::string> CallsStartingWith(const std::string& prefix) const
    {
        std::vector<std::string> found;
        for (const std::string& call : calls) {
            // rfind with start position 0 only looks for a match at the very beginning of the
            // call, so this is a starts-with test.
            if (call.rfind(prefix, 0) == 0) {
                found.push_back(call);
            }
        }
        return found;
    }

private:
    static std::string Narrow(const char16_t* text) { return text == nullptr ? "(null)" : platform::Utf16ToUtf8(text); }
};

// Line records of the test lesson: two dialogs of two lines, each closed by
// an end marker.
enum Line : int { kA1 = 0, kB1 = 1, kA2 = 3, kB2 = 4 };

class FreeParlControllerTest : public ControllerTest {
public:
    FreeParlControllerTest() { judged = &controller; }

    void SetUp() override
    {
        ControllerTest::SetUp();
        // Lesson 1 is written during SetUp, so every Start in a test can open it.
        WriteLesson(1, ConversationLesson(1));
        page.CreateHandle();
        // Making the page the main window sends the controller's page calls into the same log as
        // the buttons. MainWindow is set to the page's handle as well, so timers and posted
        // messages go to it.
        application.SetMainWindow(&page);
        MainWindow = page.GetSafeHwnd();
        // FreeParlDisplay is global, so it is reset in both SetUp and TearDown to keep one test's
        // display from leaking into the next.
        FreeParlDisplay = FreeParlDisplayState{};
    }

    void TearDown() override
    {
        // The frame becomes the main window again before the page is destroyed, so the main window
        // never points at a destroyed page.
        application.SetMainWindow(&frame);
        page.DestroyWindow();
        FreeParlDisplay = FreeParlDisplayState{};
        ControllerTest::TearDown();
    }

    static lessonfile::Lesson ConversationLesson(int number)
    {
        lessonfile::Lesson lesson = SampleLesson(number);
        // Each line holds its text, its translation, the recognition text it is matched by, a
        // sound name and a number. Recognition texts are lower case without punctuation, because
        // matching is exact.
        lesson.dialogs = {
            {{u"Hello there.", u"你好。", u"hello there", u"d1_1", 60},
             {u"Hi, how are you?", u"嗨，你好吗？", u"hi how are you", u"d1_2", 60}},
            {{u"I am fine.", u"我很好。", u"i am fine", u"d2_1", 60},
             {u"Good to hear.", u"那就好。", u"good to hear", u"d2_2", 60}},
        };
        return lesson;
    }

    // The hint setting is stored before the switch, so the start already shows it. Calling Start
    // again in a loop reopens the lesson and counts another start.
    void Start(int hint = 0)
    {
        OpenLesson(1, 1);
        GetProgressStore()->values[progress::kFreeDialogHint] = hint;
        Controllers[5] = &controller;
        SwitchMode(2, 5);
    }

    // The partner line's sound and its reveal end, then the ding ends.
    void RunToListening()
    {
        // The partner line's sound end must carry the current playId. Together with the reveal end
        // it starts the ding, and the ding's own sound end starts listening.
        ASSERT_EQ(controller.state, FreeParlController::kStatePartner);
        controller.OnPlaySoundEnd(PlaySoundEndEvent(controller.playId));
        controller.OnAnimateSentenceEnd(AnimateSentenceEndEvent());
        ASSERT_EQ(controller.state, FreeParlController::kStateDing);
        controller.OnPlaySoundEnd(PlaySoundEndEvent(controller.playId));
        ASSERT_EQ(controller.state, FreeParlController::kStateListening);
    }

    void FadeEnds() { controller.OnPlayAsrResultAnimationEnd(PlayAsrResultAnimationEndEvent()); }

    // A failed attempt whose result has faded, up to listening again.
    void FailOnce()
    {
        // The result line has the form score, tab, text, newline, once per candidate. A score of
        // 9000 for text that no line has always fails.
        Recognised(0, "9000\tnothing like it\n");
        FadeEnds();
        controller.OnPlaySoundEnd(PlaySoundEndEvent(controller.playId)); // the ding
    }

    static std::string Text(const char16_t* text) { return text == nullptr ? "(null)" : platform::Utf16ToUtf8(text); }

    FreeParlRecordingFrame page;
    FreeParlController controller;
};

} // namespace

// In this layout the records run A1 at 0, B1 at 1, a marker at 2, A2 at 3, B2 at 4 and a marker at
// 5. Next and Previous skip the markers and wrap around: Next from 4 gives 0, and Previous from 0
// gives 4.
TEST(FreeParlLines, StepOverEndMarkersAroundTheLesson)
{
    // Records: A1 B1 | A2 B2 | (| = end marker).
    testsupport::InstallationTree tree;
    lessonfile::WriteLessonFile(
        [] {
            lessonfile::Lesson lesson;
            lesson.lessonNumber = 1;
            lesson.dialogs = {{{u"A1", u"", u"a one", u"a1", 1}, {u"B1", u"", u"b one", u"b1", 1}},
                              {{u"A2", u"", u"a two", u"a2", 1}, {u"B2", u"", u"b two", u"b2", 1}}};
            return lesson;
        }(),
        (tree.Data() / "zel_1.bin").string());
    LessonData lesson;
    ASSERT_EQ(lesson.Load(1), LessonLoadResult::Ok);
    const FreeParlLines lines(&lesson);
    struct Case {
        int from;
        int next;
        int previous;
    };
    for (const Case& item : {Case{0, 1, 4}, Case{1, 3, 0}, Case{3, 4, 1}, Case{4, 0, 3}}) {
        EXPECT_EQ(lines.Next(item.from), item.next) << item.from;
        EXPECT_EQ(lines.Previous(item.from), item.previous) << item.from;
    }
    EXPECT_EQ(lines.First(), 0);
    // Index 6 lies past the last record, so it is also not a line.
    EXPECT_FALSE(lines.IsLine(2));
    EXPECT_FALSE(lines.IsLine(5));
    EXPECT_FALSE(lines.IsLine(6));
    EXPECT_TRUE(LineMatches(&lesson, 3, "a two"));
    // The match is case-sensitive, so "A two" fails against "a two".
    EXPECT_FALSE(LineMatches(&lesson, 3, "A two"));
    EXPECT_FALSE(LineMatches(&lesson, 2, "")); // an end marker is never matched
}

// The stored recognition text is 1100 characters long, and only the whole text matches it. Its
// first 1023 characters do not.
TEST(FreeParlLines, ALongRecognitionTextIsComparedWhole)
{
    testsupport::InstallationTree tree;
    const std::string recognition(1100, 'a');
    lessonfile::Lesson lesson;
    lesson.lessonNumber = 1;
    lesson.dialogs = {{{u"A", u"", platform::Utf8ToUtf16(recognition), u"a", 1}}};
    lessonfile::WriteLessonFile(lesson, (tree.Data() / "zel_1.bin").string());
    LessonData data;
    ASSERT_EQ(data.Load(1), LessonLoadResult::Ok);
    EXPECT_TRUE(LineMatches(&data, 0, recognition.c_str()));
    EXPECT_FALSE(LineMatches(&data, 0, recognition.substr(0, 1023).c_str())); // a candidate's longest text
}

// A start records mode 5 as the lesson's last mode and counts the start. It reveals A1 under
// playId 1. The learner row shows the line before A1, which wraps to B2.
TEST_F(FreeParlControllerTest, AStartShowsThePageAndThePartnerSaysTheFirstLine)
{
    Start();
    ProgressStore* store = GetProgressStore();
    EXPECT_EQ(store->PerLesson(progress::kLastMode, 1), 5);
    EXPECT_EQ(store->PerLesson(progress::kFreeDialogStarts, 1), 1);
    EXPECT_TRUE(page.Called("ShowPage 5"));
    EXPECT_TRUE(page.Called("SetTitle caption"));
    for (const char* button : {"Button 5129 1", "Button 5127 0", "Button 5128 0", "Button 5145 0", "Button 5152 0",
                               "Button 5140 0", "Button 5143 0", "Button 5126 -1"}) {
        EXPECT_TRUE(page.Called(button)) << button;
    }
    EXPECT_TRUE(page.Called("StartWordReveal Hello there."));
    EXPECT_EQ(controller.current, kA1);
    EXPECT_EQ(controller.state, FreeParlController::kStatePartner);
    EXPECT_EQ(controller.playId, 1);
    EXPECT_FALSE(controller.soundIdle);
    EXPECT_EQ(Text(FreeParlDisplay.partnerText), "Hello there.");
    EXPECT_EQ(FreeParlDisplay.partnerTextComplete, 0);
    EXPECT_EQ(FreeParlDisplay.partnerIcon, kFreeParlIconEarphone);
    EXPECT_EQ(FreeParlDisplay.learnerIcon, kFreeParlIconMicrophoneGrey);
    EXPECT_EQ(Text(FreeParlDisplay.learnerText), "Good to hear."); // the line before: the lesson's last
    EXPECT_FALSE(FreeParlDisplay.showHint);

    // Switching from mode 5 to mode 5 counts another start.
    SwitchMode(5, 5);
    EXPECT_EQ(store->PerLesson(progress::kFreeDialogStarts, 1), 2);
}

// The ding starts only when both the partner's sound and the reveal have ended, in either order.
// After the first of the two, nothing new has played. The ding takes the next playId.
TEST_F(FreeParlControllerTest, TheDingWaitsForTheSoundAndTheRevealInEitherOrder)
{
    for (bool soundFirst : {true, false}) {
        Start();
        const int lineId = controller.playId;
        if (soundFirst) {
            controller.OnPlaySoundEnd(PlaySoundEndEvent(lineId));
        } else {
            controller.OnAnimateSentenceEnd(AnimateSentenceEndEvent());
        }
        EXPECT_EQ(controller.state, FreeParlController::kStatePartner) << soundFirst;
        EXPECT_EQ(PlayCounter, lineId) << soundFirst;
        if (soundFirst) {
            controller.OnAnimateSentenceEnd(AnimateSentenceEndEvent());
        } else {
            controller.OnPlaySoundEnd(PlaySoundEndEvent(lineId));
        }
        EXPECT_EQ(controller.state, FreeParlController::kStateDing) << soundFirst;
        EXPECT_EQ(controller.playId, lineId + 1) << soundFirst;
    }
}

TEST_F(FreeParlControllerTest, AStaleClipEndChangesNothing)
{
    Start();
    // Replaying the line gives it a new play id, so the sound end for the old id must be ignored.
    // soundIdle stays false and the state stays partner.
    controller.OnSelectSentence(SelectSentenceEvent(0)); // the line again, with a new play id
    const int oldId = controller.playId - 1;
    controller.OnAnimateSentenceEnd(AnimateSentenceEndEvent());
    controller.OnPlaySoundEnd(PlaySoundEndEvent(oldId));
    EXPECT_EQ(controller.state, FreeParlController::kStatePartner);
    EXPECT_FALSE(controller.soundIdle);
}

// Listening stops recognition twice, sets the lesson's context file and then starts recognition.
// The expected line is B1, the one after the partner's, and the partner row is greyed and marked
// complete.
TEST_F(FreeParlControllerTest, ListeningExpectsTheLineAfterThePartnersWithoutARecording)
{
    Start();
    front->calls.clear();
    RunToListening();
    EXPECT_EQ(front->calls,
              (std::vector<std::string>{"StopAsr", "StopAsr", "SetContext ../data/context/zel_1.fcf", "StartupAsr"}));
    EXPECT_EQ(controller.current, kB1);
    EXPECT_EQ(Text(FreeParlDisplay.partnerText), "Hello there.");
    EXPECT_EQ(FreeParlDisplay.partnerTextComplete, 1);
    EXPECT_EQ(FreeParlDisplay.partnerIcon, kFreeParlIconEarphoneGrey);
    EXPECT_EQ(Text(FreeParlDisplay.learnerText), "Hi, how are you?");
    EXPECT_EQ(FreeParlDisplay.learnerIcon, kFreeParlIconMicrophone);
    EXPECT_TRUE(page.CallsStartingWith("StartHintFade").empty()); // the hint is off
}

// The matched line becomes current and is shown as passed. When the fade ends, the partner says
// the line after it. For example, "hi how are you" matches B1 at 1, and Next skips the marker at 2
// to reach A2 at 3.
TEST_F(FreeParlControllerTest, TheConversationGoesOnAfterTheLineTheLearnerSaid)
{
    struct Case {
        const char* what;
        std::string said;
        int matched;
        const char* shown;
        int partnerNext;
    };
    const Case cases[] = {
        {"the expected line", "9000\thi how are you\n", kB1, "Hi, how are you?", kA2}, // the marker is skipped
        {"a line of the next dialog", "9000\ti am fine\n", kA2, "I am fine.", kB2},
        {"the partner's own line", "9000\thello there\n", kA1, "Hello there.", kB1},
    };
    for (const Case& item : cases) {
        Start();
        RunToListening();
        page.calls.clear();
        Recognised(0, item.said);
        EXPECT_EQ(controller.current, item.matched) << item.what;
        EXPECT_EQ(controller.state, FreeParlController::kStateResult) << item.what;
        EXPECT_EQ(controller.retries, 0) << item.what;
        EXPECT_TRUE(page.Called(std::string("SetFreeParlResult ") + item.shown + " passed")) << item.what;
        EXPECT_TRUE(page.Called("ResetFreeParlHint")) << item.what;
        EXPECT_EQ(Text(FreeParlDisplay.learnerText), item.shown) << item.what;
        EXPECT_EQ(FreeParlDisplay.learnerIcon, kFreeParlIconMicrophoneGrey) << item.what;

        FadeEnds();
        EXPECT_EQ(controller.current, item.partnerNext) << item.what;
        EXPECT_EQ(controller.state, FreeParlController::kStatePartner) << item.what;
    }
}

// After the partner says B2 at 4, the next line wraps to A1 at 0, so that is the line the learner
// is asked for.
TEST_F(FreeParlControllerTest, AfterTheLastLineTheLearnerIsAskedForTheFirst)
{
    Start();
    RunToListening();
    Recognised(0, "9000\ti am fine\n");
    FadeEnds(); // the partner says B2
    ASSERT_EQ(controller.current, kB2);
    RunToListening();
    EXPECT_EQ(controller.current, kA1);
    EXPECT_EQ(Text(FreeParlDisplay.learnerText), "Hello there.");
}

// Candidates are tried in the order given. A score below 4000 never matches, and a candidate that
// equals no line passes the turn to the next one. When nothing matches, current stays at B1,
// retries becomes 1, and "Sorry" is shown as a failure.
TEST_F(FreeParlControllerTest, CandidatesAreTriedBestFirstFromTheExpectedLineAround)
{
    struct Case {
        const char* what;
        std::string result;
        int matched; // -1: no match
    };
    const Case cases[] = {
        {"best candidate decides", "5000\ti am fine\n9000\tgood to hear\n", kB2},
        {"a worse candidate when the best equals no line", "9000\tgood heavens\n5000\thello there\n", kA1},
        {"score 3999 never matches", "3999\thi how are you\n", -1},
        {"score 4000 matches", "4000\thi how are you\n", kB1},
        {"case counts", "9000\tHi how are you\n", -1},
        {"a trailing blank counts", "9000\thi how are you \n", -1},
        {"no hypothesis", "", -1},
    };
    for (const Case& item : cases) {
        Start();
        RunToListening();
        page.calls.clear();
        Recognised(0, item.result);
        if (item.matched < 0) {
            EXPECT_EQ(controller.current, kB1) << item.what;
            EXPECT_EQ(controller.retries, 1) << item.what;
            EXPECT_TRUE(page.Called("SetFreeParlResult Sorry, please try again! failed")) << item.what;
        } else {
            EXPECT_EQ(controller.current, item.matched) << item.what;
            EXPECT_EQ(controller.retries, 0) << item.what;
        }
    }
}

TEST_F(FreeParlControllerTest, TheSearchStartsAtTheExpectedLineThenGoesOnAndWrapsAround)
{
    // Lines 0 and 3 share a recognition text: which one is found depends on
    // where the search starts.
    lessonfile::Lesson lesson = ConversationLesson(1);
    lesson.dialogs[1][0].recognition = u"hello there";
    WriteLesson(1, lesson);
    Start();
    RunToListening(); // expecting B1 (1): the search meets line 3 before line 0
    Recognised(0, "9000\thello there\n");
    EXPECT_EQ(controller.current, kA2);

    FadeEnds();          // the partner says B2 (4)
    RunToListening();    // expecting A1 (0): line 0 comes first
    Recognised(0, "9000\thello there\n");
    EXPECT_EQ(controller.current, kA1);
}

// The first two failures each show "Sorry" and listen again for B1. The third failure shows
// nothing: the partner says B1 itself and retries goes back to 0, then listening moves on to the
// line after B1.
TEST_F(FreeParlControllerTest, AfterTheThirdFailureTheProgramSaysTheExpectedLineItself)
{
    Start();
    RunToListening();
    FailOnce();
    EXPECT_EQ(controller.retries, 1);
    EXPECT_EQ(controller.state, FreeParlController::kStateListening);
    EXPECT_EQ(controller.current, kB1); // the same line again
    FailOnce();
    EXPECT_EQ(controller.retries, 2);
    EXPECT_EQ(page.CallsStartingWith("SetFreeParlResult").size(), 2u);

    page.calls.clear();
    Recognised(0, "9000\tnothing like it\n");
    EXPECT_TRUE(page.CallsStartingWith("SetFreeParlResult").empty()); // no third "Sorry"
    EXPECT_EQ(controller.state, FreeParlController::kStatePartner);
    EXPECT_EQ(controller.current, kB1);
    EXPECT_EQ(controller.retries, 0);
    EXPECT_TRUE(page.Called("StartWordReveal Hi, how are you?"));
    RunToListening();
    EXPECT_EQ(controller.current, kA2); // then the line after it
}

// A time-out, the longest duration, an engine error and the substitute each count as a failure.
// The matching text in the record is not used for them.
TEST_F(FreeParlControllerTest, TimeOutsEngineErrorsAndTheSubstituteFailLikeAWrongLine)
{
    struct Case {
        const char* what;
        int status;
        int message;
    };
    for (const Case& item : {Case{"time-out", 4, 4026}, Case{"longest duration", 1, 4026},
                             Case{"engine error", 2, 4026}, Case{"no-microphone substitute", 0, 4028}}) {
        Start();
        RunToListening();
        page.calls.clear();
        // The front's record still holds a real result that would match.
        Recognised(item.status, "9000\thi how are you\n", item.message);
        EXPECT_EQ(controller.retries, 1) << item.what;
        EXPECT_EQ(controller.state, FreeParlController::kStateResult) << item.what;
        EXPECT_TRUE(page.Called("SetFreeParlResult Sorry, please try again! failed")) << item.what;

        FadeEnds(); // judged by the attempt, not by the record read again
        EXPECT_EQ(controller.state, FreeParlController::kStateDing) << item.what;
        EXPECT_EQ(controller.current, kB1) << item.what;
    }
}

// A status of 3 stops the attempt. Nothing is judged, no retry is counted, the state stays
// listening, and the microphone animation stops.
TEST_F(FreeParlControllerTest, AStoppedRecognitionLeavesEverythingStoppedAndCountsNoFailure)
{
    Start();
    RunToListening();
    page.calls.clear();
    Recognised(3, "9000\thi how are you\n");
    EXPECT_EQ(controller.state, FreeParlController::kStateListening);
    EXPECT_EQ(controller.current, kB1);
    EXPECT_EQ(controller.retries, 0);
    EXPECT_TRUE(page.CallsStartingWith("SetFreeParlResult").empty());
    EXPECT_TRUE(page.Called("StopMicAnimation"));
}

// Only the engine errors count, so a stop in between adds nothing. The second failure is still
// shown as a result, and the third one makes the partner say B1.
TEST_F(FreeParlControllerTest, EveryFailureCountedIsOneTheLearnerSaw)
{
    Start();
    RunToListening();
    page.calls.clear();
    Recognised(2, "9000\thi how are you\n"); // an engine error
    Recognised(3, "");                       // a stop: no attempt
    EXPECT_EQ(controller.retries, 1);
    EXPECT_EQ(page.CallsStartingWith("SetFreeParlResult"),
              std::vector<std::string>{"SetFreeParlResult Sorry, please try again! failed"});
    FadeEnds();
    controller.OnPlaySoundEnd(PlaySoundEndEvent(controller.playId)); // the ding
    ASSERT_EQ(controller.state, FreeParlController::kStateListening);

    Recognised(2, "");
    EXPECT_EQ(controller.retries, 2);
    EXPECT_EQ(controller.state, FreeParlController::kStateResult) << "a second failure shown, not the line said";
    EXPECT_EQ(page.CallsStartingWith("SetFreeParlResult").size(), 2u);
    FadeEnds();
    controller.OnPlaySoundEnd(PlaySoundEndEvent(controller.playId));

    Recognised(2, "");
    EXPECT_EQ(controller.state, FreeParlController::kStatePartner) << "the third: the program says the line";
    EXPECT_EQ(controller.current, kB1);
}

// A begin of speech restarts the free-dialog animation and then the point animation, and the page
// gets no other call.
TEST_F(FreeParlControllerTest, TheBeginOfSpeechRestartsBothAnimations)
{
    Start();
    RunToListening();
    page.calls.clear();
    controller.OnBeginOfSpeech(BeginOfSpeechEvent());
    EXPECT_EQ(page.calls, (std::vector<std::string>{"RestartFreeParlAnimation", "RestartPointAnimation"}));
}

// Pause holds every animation, sets button 5140 to 1 and greys both icons, but keeps the state.
// Resume redoes the step. The partner line and listening both restart the partner's A1 line, the
// ding stays a ding, and a result is shown again.
TEST_F(FreeParlControllerTest, PauseKeepsTheStepAndResumeRedoesIt)
{
    struct Case {
        const char* what;
        std::function<void(FreeParlControllerTest&)> reach;
        int stateAfterResume;
        int currentAfterResume;
        const char* resumeCall;
    };
    const Case cases[] = {
        {"partner line", [](FreeParlControllerTest&) {}, FreeParlController::kStatePartner, kA1,
         "StartWordReveal Hello there."},
        {"ding",
         [](FreeParlControllerTest& test) {
             test.controller.OnPlaySoundEnd(PlaySoundEndEvent(test.controller.playId));
             test.controller.OnAnimateSentenceEnd(AnimateSentenceEndEvent());
         },
         FreeParlController::kStateDing, kA1, nullptr},
        {"listening", [](FreeParlControllerTest& test) { test.RunToListening(); }, FreeParlController::kStatePartner,
         kA1, "StartWordReveal Hello there."},
        {"passed result",
         [](FreeParlControllerTest& test) {
             test.RunToListening();
             test.Recognised(0, "9000\thi how are you\n");
         },
         FreeParlController::kStateResult, kB1, "SetFreeParlResult Hi, how are you? passed"},
        {"failed result",
         [](FreeParlControllerTest& test) {
             test.RunToListening();
             test.Recognised(0, "9000\tnothing\n");
         },
         FreeParlController::kStateResult, kB1, "SetFreeParlResult Sorry, please try again! failed"},
    };
    for (const Case& item : cases) {
        Start();
        item.reach(*this);
        const int stateBefore = controller.state;
        page.calls.clear();
        controller.OnPauseOrResume(PauseOrResumeEvent());
        EXPECT_TRUE(controller.paused) << item.what;
        EXPECT_EQ(controller.state, stateBefore) << item.what;
        for (const char* call : {"HoldWordReveal", "HoldHintFade", "HoldFreeParlResult", "HoldAnimations",
                                 "StopMicAnimation", "Button 5140 1"}) {
            EXPECT_TRUE(page.Called(call)) << item.what << ": " << call;
        }
        EXPECT_EQ(FreeParlDisplay.partnerIcon, kFreeParlIconEarphoneGrey) << item.what;
        EXPECT_EQ(FreeParlDisplay.learnerIcon, kFreeParlIconMicrophoneGrey) << item.what;

        page.calls.clear();
        controller.OnPauseOrResume(PauseOrResumeEvent());
        EXPECT_FALSE(controller.paused) << item.what;
        EXPECT_EQ(controller.state, item.stateAfterResume) << item.what;
        EXPECT_EQ(controller.current, item.currentAfterResume) << item.what;
        EXPECT_TRUE(page.Called("Button 5140 0")) << item.what;
        EXPECT_EQ(FreeParlDisplay.partnerIcon, kFreeParlIconEarphone) << item.what;
        if (item.resumeCall != nullptr) {
            EXPECT_TRUE(page.Called(item.resumeCall)) << item.what;
        }
    }
}

// After pause and resume, a passed result still goes on to A2 once its fade ends.
TEST_F(FreeParlControllerTest, AResumedResultFadesAgainAndThenGoesOn)
{
    Start();
    RunToListening();
    Recognised(0, "9000\thi how are you\n");
    controller.OnPauseOrResume(PauseOrResumeEvent());
    controller.OnPauseOrResume(PauseOrResumeEvent());
    FadeEnds();
    EXPECT_EQ(controller.state, FreeParlController::kStatePartner);
    EXPECT_EQ(controller.current, kA2);
}

// The goal dialog adds kStateGoal to the current state, queues one goal request, disables the
// buttons and stops or holds the animations. While it is open, a sound end changes nothing. When
// it closes, the partner line before the expected one plays again.
TEST_F(FreeParlControllerTest, TheGoalDialogHoldsTheConversationAndResumesItsStep)
{
    Start();
    RunToListening();
    page.calls.clear();
    controller.OnDisplayGoal(DisplayGoalEvent());
    EXPECT_EQ(QueuedGoalRequests(), 1);
    EXPECT_EQ(controller.state, FreeParlController::kStateListening | FreeParlController::kStateGoal);
    for (const char* call : {"Disable 5127", "Disable 5128", "Disable 5129", "Disable 5145", "Disable 5152",
                             "Disable 5126", "Disable 5143", "Disable 5140", "StopWordReveal", "HoldHintFade"}) {
        EXPECT_TRUE(page.Called(call)) << call;
    }
    controller.OnPlaySoundEnd(PlaySoundEndEvent(controller.playId)); // nothing moves under the goal
    EXPECT_EQ(controller.state, FreeParlController::kStateListening | FreeParlController::kStateGoal);

    page.calls.clear();
    controller.OnDisplayGoalEnd(DisplayGoalEndEvent());
    EXPECT_TRUE(page.Called("Button 5129 1"));
    EXPECT_EQ(controller.state, FreeParlController::kStatePartner); // the partner line before B1 again
    EXPECT_EQ(controller.current, kA1);
}

TEST_F(FreeParlControllerTest, AfterTheGoalDialogNoAnimationFrameStaysOverTheLearnerRow)
{
    Start();
    RunToListening();
    controller.OnBeginOfSpeech(BeginOfSpeechEvent());
    controller.OnDisplayGoal(DisplayGoalEvent());
    ASSERT_TRUE(page.Called("HoldAnimations"));
    page.calls.clear();
    controller.OnDisplayGoalEnd(DisplayGoalEndEvent());
    ASSERT_EQ(controller.state, FreeParlController::kStatePartner);
    // at gives a call's position in the log, or the log's size when the call is missing. A missing
    // stop call therefore fails the comparisons below.
    const auto at = [&](const std::string& call) {
        return std::find(page.calls.begin(), page.calls.end(), call) - page.calls.begin();
    };
    const auto partnerSpeaks = at("StartWordReveal Hello there.");
    EXPECT_LT(at("StopMicAnimation"), partnerSpeaks);
    EXPECT_LT(at("StopPointAnimation"), partnerSpeaks);
}

// The controller is paused before the goal dialog opens. Closing the dialog clears the pause and
// sets button 5140 back to 0, so the next press pauses again.
TEST_F(FreeParlControllerTest, AfterTheGoalDialogOfAPausedConversationThePlayButtonPausesAgain)
{
    Start();
    RunToListening();
    controller.OnPauseOrResume(PauseOrResumeEvent());
    controller.OnDisplayGoal(DisplayGoalEvent());
    page.calls.clear();
    controller.OnDisplayGoalEnd(DisplayGoalEndEvent());
    ASSERT_EQ(controller.state, FreeParlController::kStatePartner) << "the partner's line again";
    EXPECT_FALSE(controller.paused);
    EXPECT_TRUE(page.Called("Button 5140 0"));

    page.calls.clear();
    controller.OnPauseOrResume(PauseOrResumeEvent());
    EXPECT_TRUE(controller.paused) << "the press pauses";
    EXPECT_TRUE(page.Called("HoldWordReveal"));
    EXPECT_TRUE(page.Called("Button 5140 1"));
}

// Each SetHint flips the stored setting between 1 and 0 and the button with it. Turning the hint
// on fades in B1 while the partner speaks or while listening, but not during the ding. Turning it
// off resets the hint.
TEST_F(FreeParlControllerTest, TheHintShowsTheLineTheLearnerIsExpectedToSay)
{
    struct Case {
        const char* what;
        std::function<void(FreeParlControllerTest&)> reach;
        const char* hint; // null: none until listening starts
    };
    const Case cases[] = {
        {"while the partner speaks", [](FreeParlControllerTest&) {}, "Hi, how are you?"},
        {"during the ding",
         [](FreeParlControllerTest& test) {
             test.controller.OnPlaySoundEnd(PlaySoundEndEvent(test.controller.playId));
             test.controller.OnAnimateSentenceEnd(AnimateSentenceEndEvent());
         },
         nullptr},
        {"while listening", [](FreeParlControllerTest& test) { test.RunToListening(); }, "Hi, how are you?"},
    };
    for (const Case& item : cases) {
        Start();
        item.reach(*this);
        page.calls.clear();
        controller.OnSetHint(SetHintEvent());
        EXPECT_EQ(GetProgressStore()->values[progress::kFreeDialogHint], 1) << item.what;
        EXPECT_TRUE(FreeParlDisplay.showHint) << item.what;
        EXPECT_TRUE(page.Called("Button 5143 1")) << item.what;
        EXPECT_EQ(page.CallsStartingWith("StartHintFade"),
                  item.hint == nullptr ? std::vector<std::string>{}
                                       : std::vector<std::string>{std::string("StartHintFade ") + item.hint})
            << item.what;

        page.calls.clear();
        controller.OnSetHint(SetHintEvent());
        EXPECT_EQ(GetProgressStore()->values[progress::kFreeDialogHint], 0) << item.what;
        EXPECT_FALSE(FreeParlDisplay.showHint) << item.what;
        EXPECT_TRUE(page.Called("Button 5143 0")) << item.what;
        EXPECT_TRUE(page.Called("ResetFreeParlHint")) << item.what;
    }
}

// With the hint stored as 1, listening fades in the expected line exactly once.
TEST_F(FreeParlControllerTest, WithTheHintOnEveryListeningStepFadesTheExpectedLineIn)
{
    Start(/*hint=*/1);
    EXPECT_TRUE(FreeParlDisplay.showHint);
    EXPECT_TRUE(page.Called("Button 5143 1"));
    RunToListening();
    EXPECT_EQ(page.CallsStartingWith("StartHintFade"), (std::vector<std::string>{"StartHintFade Hi, how are you?"}));
}

// Row 0 is the partner. Clicking its text or its icon replays the partner line before the expected
// one, plays one more clip and leaves the controller unpaused. When A1 is expected, that line is
// B2.
TEST_F(FreeParlControllerTest, ClickingThePartnerRowReplaysThePartnerLine)
{
    struct Case {
        const char* what;
        bool icon; // StopPlaySoundEvent, else SelectSentenceEvent
        std::function<void(FreeParlControllerTest&)> reach;
        int replayed;
    };
    const Case cases[] = {
        {"text, partner speaking", false, [](FreeParlControllerTest&) {}, kA1},
        {"icon, partner speaking", true, [](FreeParlControllerTest&) {}, kA1},
        {"text, listening", false, [](FreeParlControllerTest& test) { test.RunToListening(); }, kA1},
        {"icon, result",
         true,
         [](FreeParlControllerTest& test) {
             test.RunToListening();
             test.Recognised(0, "9000\tnothing\n");
         },
         kA1},
        {"text, listening for the first line",
         false,
         [](FreeParlControllerTest& test) {
             test.RunToListening();
             test.Recognised(0, "9000\ti am fine\n");
             test.FadeEnds();
             test.RunToListening(); // expecting A1 after B2
         },
         kB2},
    };
    for (const Case& item : cases) {
        Start();
        item.reach(*this);
        const int idBefore = PlayCounter;
        if (item.icon) {
            controller.OnStopPlaySound(StopPlaySoundEvent(0));
        } else {
            controller.OnSelectSentence(SelectSentenceEvent(0));
        }
        EXPECT_EQ(controller.state, FreeParlController::kStatePartner) << item.what;
        EXPECT_EQ(controller.current, item.replayed) << item.what;
        EXPECT_EQ(PlayCounter, idBefore + 1) << item.what;
        EXPECT_FALSE(controller.paused) << item.what;
    }
}

// After a failure, replaying the partner line keeps B1 as the expected line. The partner's own
// line is not expected.
TEST_F(FreeParlControllerTest, ReplayingThePartnerAfterAFailureAsksForTheExpectedLineAgain)
{
    Start();
    RunToListening();
    Recognised(0, "9000\tnothing\n");
    ASSERT_EQ(controller.retries, 1);
    controller.OnSelectSentence(SelectSentenceEvent(0));
    RunToListening();
    EXPECT_EQ(controller.current, kB1); // not the partner's own line
    EXPECT_EQ(Text(FreeParlDisplay.partnerText), "Hello there.");
}

// Row 1 is the learner, and clicking it plays a ding. After a failure the ding listens for the
// same line again. In every case the ding's end leads to listening.
TEST_F(FreeParlControllerTest, ClickingTheLearnerRowPlaysTheDing)
{
    struct Case {
        const char* what;
        bool icon;
        std::function<void(FreeParlControllerTest&)> reach;
        int dingFor; // the line listened for after the ding
    };
    const Case cases[] = {
        {"text, partner speaking", false, [](FreeParlControllerTest&) {}, kB1},
        {"icon, partner speaking", true, [](FreeParlControllerTest&) {}, kB1},
        {"text, during the ding",
         false,
         [](FreeParlControllerTest& test) {
             test.controller.OnPlaySoundEnd(PlaySoundEndEvent(test.controller.playId));
             test.controller.OnAnimateSentenceEnd(AnimateSentenceEndEvent());
         },
         kB1},
        {"icon, during the ding",
         true,
         [](FreeParlControllerTest& test) {
             test.controller.OnPlaySoundEnd(PlaySoundEndEvent(test.controller.playId));
             test.controller.OnAnimateSentenceEnd(AnimateSentenceEndEvent());
         },
         kB1},
        {"text, after a failure",
         false,
         [](FreeParlControllerTest& test) {
             test.RunToListening();
             test.Recognised(0, "9000\tnothing\n");
         },
         kB1},
        // Before any failure the ding's end moves on: the line after the
        // one the learner was asked for.
        {"icon, listening", true, [](FreeParlControllerTest& test) { test.RunToListening(); }, kA2},
    };
    for (const Case& item : cases) {
        Start();
        item.reach(*this);
        const int idBefore = PlayCounter;
        if (item.icon) {
            controller.OnStopPlaySound(StopPlaySoundEvent(1));
        } else {
            controller.OnSelectSentence(SelectSentenceEvent(1));
        }
        EXPECT_EQ(controller.state, FreeParlController::kStateDing) << item.what;
        EXPECT_EQ(PlayCounter, idBefore + 1) << item.what;
        controller.OnPlaySoundEnd(PlaySoundEndEvent(controller.playId));
        EXPECT_EQ(controller.state, FreeParlController::kStateListening) << item.what;
        EXPECT_EQ(controller.current, item.dingFor) << item.what;
    }
}

// Each way of reaching the ding is combined with each click. A partner click replays A1 and then
// dings, and a learner click plays the ding again. In every case the next listening step expects
// B1.
TEST_F(FreeParlControllerTest, AClickDuringTheDingLetsTheConversationGoOn)
{
    using Reach = std::function<void(FreeParlControllerTest&)>;
    // The ding after the partner's line, the one before another try, and
    // the one the learner asked for with a click on the microphone while
    // the program listened.
    const Reach afterThePartner = [](FreeParlControllerTest& test) {
        test.controller.OnPlaySoundEnd(PlaySoundEndEvent(test.controller.playId));
        test.controller.OnAnimateSentenceEnd(AnimateSentenceEndEvent());
    };
    const Reach afterAFailure = [](FreeParlControllerTest& test) {
        test.RunToListening();
        test.Recognised(0, "9000\tnothing like it\n");
        test.FadeEnds();
    };
    const Reach askedForWhileListening = [](FreeParlControllerTest& test) {
        test.RunToListening();
        test.controller.OnStopPlaySound(StopPlaySoundEvent(1));
    };
    struct Case {
        const char* what;
        Reach reach;
        std::function<void(FreeParlController&)> click;
        int state;
        int listenedFor; // after the ding that follows
    };
    auto partnerText = [](FreeParlController& controller) { controller.OnSelectSentence(SelectSentenceEvent(0)); };
    auto partnerIcon = [](FreeParlController& controller) { controller.OnStopPlaySound(StopPlaySoundEvent(0)); };
    auto learnerIcon = [](FreeParlController& controller) { controller.OnStopPlaySound(StopPlaySoundEvent(1)); };
    const Case cases[] = {
        {"partner text", afterThePartner, partnerText, FreeParlController::kStatePartner, kB1},
        {"partner icon", afterThePartner, partnerIcon, FreeParlController::kStatePartner, kB1},
        {"learner icon", afterThePartner, learnerIcon, FreeParlController::kStateDing, kB1},
        {"partner text after a failure", afterAFailure, partnerText, FreeParlController::kStatePartner, kB1},
        {"partner icon after a failure", afterAFailure, partnerIcon, FreeParlController::kStatePartner, kB1},
        {"learner icon after a failure", afterAFailure, learnerIcon, FreeParlController::kStateDing, kB1},
        {"partner text, ding asked for", askedForWhileListening, partnerText, FreeParlController::kStatePartner, kB1},
        {"partner icon, ding asked for", askedForWhileListening, partnerIcon, FreeParlController::kStatePartner, kB1},
    };
    for (const Case& item : cases) {
        Start();
        item.reach(*this);
        ASSERT_EQ(controller.state, FreeParlController::kStateDing) << item.what;
        const int idBefore = PlayCounter;
        item.click(controller);
        EXPECT_EQ(controller.state, item.state) << item.what;
        EXPECT_EQ(PlayCounter, idBefore + 1) << item.what << ": something plays";
        EXPECT_FALSE(controller.paused) << item.what;
        // The partner's replay has to finish, with both its sound and its reveal ended, before the
        // ding that the check below expects.
        if (item.state == FreeParlController::kStatePartner) {
            // The partner says its own line, never the learner's.
            EXPECT_EQ(controller.current, kA1) << item.what;
            EXPECT_EQ(Text(FreeParlDisplay.partnerText), "Hello there.") << item.what;
            controller.OnPlaySoundEnd(PlaySoundEndEvent(controller.playId));
            controller.OnAnimateSentenceEnd(AnimateSentenceEndEvent());
        }
        ASSERT_EQ(controller.state, FreeParlController::kStateDing) << item.what;
        controller.OnPlaySoundEnd(PlaySoundEndEvent(controller.playId));
        EXPECT_EQ(controller.state, FreeParlController::kStateListening) << item.what;
        EXPECT_EQ(controller.current, item.listenedFor) << item.what;
        EXPECT_EQ(Text(FreeParlDisplay.partnerText), "Hello there.") << item.what;
    }
}

// Leave stops every animation and clears the texts and icons, but showHint stays on.
TEST_F(FreeParlControllerTest, LeavingClearsThePageButKeepsTheHintSetting)
{
    Start(/*hint=*/1);
    RunToListening();
    page.calls.clear();
    controller.Leave();
    for (const char* call : {"StopWordReveal", "ResetFreeParlHint", "ClearFreeParlResult", "StopMicAnimation",
                             "StopPointAnimation"}) {
        EXPECT_TRUE(page.Called(call)) << call;
    }
    EXPECT_EQ(FreeParlDisplay.partnerText, nullptr);
    EXPECT_EQ(FreeParlDisplay.learnerText, nullptr);
    EXPECT_EQ(FreeParlDisplay.partnerIcon, 0);
    EXPECT_EQ(FreeParlDisplay.learnerIcon, 0);
    EXPECT_TRUE(FreeParlDisplay.showHint);
}

TEST_F(FreeParlControllerTest, WithoutAMicrophoneTheSubstituteEndsOnlyTheStepThatAskedForIt)
{
    // The recognition front is marked as not yet created and reports no microphone, so listening
    // runs the substitute timer instead.
    RecognitionFrontCreated = false;
    front->microphone = false;
    Start();
    RunToListening();
    EXPECT_TRUE(platform::HasTimer(MainWindow, TIMER_ASR_TIMEOUT));
    // Replaying the partner line kills the timer, so 15 seconds of virtual time later no failure
    // has been counted.
    controller.OnSelectSentence(SelectSentenceEvent(0)); // the learner replays the partner line
    EXPECT_FALSE(platform::HasTimer(MainWindow, TIMER_ASR_TIMEOUT));
    platform::PumpMessagesFor(15000);
    EXPECT_EQ(controller.retries, 0);
    EXPECT_EQ(controller.state, FreeParlController::kStatePartner);
}

TEST_F(FreeParlControllerTest, ALessonWithoutDialogLinesShowsAnEmptyPageAndStaysQuiet)
{
    // Two lessons are tried: one with no dialogs, and one with two empty dialogs. In both, the
    // page is shown, the state is kStateNothing, and no handler plays a clip or sets the partner
    // text.
    for (const auto& dialogs : {std::vector<std::vector<lessonfile::DialogLine>>{},
                                std::vector<std::vector<lessonfile::DialogLine>>{{}, {}}}) {
        lessonfile::Lesson lesson = SampleLesson(2);
        lesson.dialogs = dialogs;
        WriteLesson(2, lesson);
        OpenLesson(2, 1);
        Controllers[5] = &controller;
        SwitchMode(2, 5);
        EXPECT_TRUE(page.Called("ShowPage 5"));
        EXPECT_EQ(PlayCounter, 0);
        EXPECT_EQ(controller.state, FreeParlController::kStateNothing);
        controller.OnSelectSentence(SelectSentenceEvent(0));
        controller.OnSelectSentence(SelectSentenceEvent(1));
        controller.OnStopPlaySound(StopPlaySoundEvent(1));
        controller.OnSetHint(SetHintEvent());
        controller.OnPauseOrResume(PauseOrResumeEvent());
        controller.OnPauseOrResume(PauseOrResumeEvent());
        controller.OnDisplayGoal(DisplayGoalEvent());
        controller.OnDisplayGoalEnd(DisplayGoalEndEvent());
        Recognised(0, "9000\thi\n");
        FadeEnds();
        EXPECT_EQ(PlayCounter, 0);
        EXPECT_EQ(FreeParlDisplay.partnerText, nullptr);
        // The lesson is unloaded, so the next loop pass opens lesson 2 again with its new
        // contents.
        GetLessonData()->Unload();
    }
}

// The empty first dialog holds only its end marker at 0, so the first line, A1, is at 1. The
// learner row wraps back to B2, "Good to hear."
TEST_F(FreeParlControllerTest, ALessonOpeningWithAnEmptyDialogStartsAtItsFirstLine)
{
    lessonfile::Lesson lesson = ConversationLesson(2);
    lesson.dialogs.insert(lesson.dialogs.begin(), std::vector<lessonfile::DialogLine>{});
    WriteLesson(2, lesson);
    OpenLesson(2, 1);
    Controllers[5] = &controller;
    SwitchMode(2, 5);
    EXPECT_EQ(controller.current, 1);
    EXPECT_EQ(Text(FreeParlDisplay.partnerText), "Hello there.");
    EXPECT_EQ(Text(FreeParlDisplay.learnerText), "Good to hear.");
}
