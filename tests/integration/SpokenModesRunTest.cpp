// Whole runs of the four practice modes that judge the learner, in Parl
// in-process with the real speech chain: in each, the learner says something
// else three times where one line is expected and says another line right;
// the verdicts, the page's counter, the recordings left and the progress
// stored at the quit are checked. Each run starts with the failures: the
// first utterance a fresh engine hears is not always recognised.
#include <string>
#include <vector>

#include "SpokenRunFixture.h"
#include "controllers/DialogParlController.h"
#include "controllers/DialogTestController.h"
#include "controllers/FreeParlController.h"
#include "controllers/KeySentenceTestController.h"
#include "frame/MainFrame.h"
#include "lists/DialogLineList.h"
#include "lists/FreeParlDisplayState.h"
#include "lists/SentenceList.h"
#include "pages/TestButtonWnd.h"

namespace {

class SpokenModesRunTest : public SpokenRunTest {
protected:
    // The page's test counter as it shows after its next refresh.
    static std::pair<int, int> Counter()
    {
        platform::PumpMessagesFor(40);
        const CTestButtonWnd& counter = *GetMainFrame()->m_pTestButtonWnd;
        return {counter.Passed(), counter.Total()};
    }

    static std::string Text(const char16_t* text) { return text == nullptr ? "(null)" : platform::Utf16ToUtf8(text); }
};

// A key sentence of the lesson that is no line of its dialogs.
const char* const kNoDialogLine = "See you later.";
// The voice in which the engine is known to hear the first line of dialog 2.
const testsupport::Voice kSecondLearner{"en-us+f2", 140};

} // namespace

TEST_F(SpokenModesRunTest, TheKeySentenceTestMovesOnAfterThreeFailuresAndPassesTheNextSentence)
{
    const std::string second = KeySentence(1);
    Say(KeySentence(2));
    OpenLessonOneIn(6);
    auto& test = *static_cast<KeySentenceTestController*>(Controllers[6]);
    const int sentences = static_cast<int>(SentenceList.size());
    ASSERT_GE(sentences, 3);

    // Sentence 0 is answered with other sentences of the lesson.
    ASSERT_TRUE(PumpUntil([&] { return test.retries == 1; }));
    EXPECT_EQ(test.state, KeySentenceTestController::kStateResult);
    EXPECT_EQ(SentenceList[0].colour, kColourFailed);
    EXPECT_EQ(SentenceList[0].hintLevel, kHintText);
    ASSERT_TRUE(PumpUntil([&] { return test.retries == 2; }));
    EXPECT_EQ(SentenceList[0].hintLevel, kHintEnglish);
    Say(second); // not sentence 0 either, but sentence 1
    ASSERT_TRUE(PumpUntil([&] { return test.current == 1; }));
    EXPECT_EQ(SentenceList[0].colour, kColourFailed);
    EXPECT_EQ(SentenceList[0].hintLevel, kHintTranslation);
    EXPECT_EQ(Counter(), std::make_pair(0, sentences));

    ASSERT_TRUE(PumpUntil([&] { return SentenceList[1].colour == kColourPassed; }));
    EXPECT_EQ(Text(SentenceList[1].text), second);
    EXPECT_EQ(Counter(), std::make_pair(1, sentences));

    Quit();
    EXPECT_TRUE(Recordings().empty()) << "the test keeps no recordings";
    const std::vector<std::int32_t> stored = StoredProgress();
    EXPECT_EQ(stored[progress::kLastMode], 6);
    EXPECT_EQ(stored[progress::kKeySentenceTestStarts], 1);
}

TEST_F(SpokenModesRunTest, DialogTrainingJudgesAndRecordsEveryAttempt)
{
    const std::string line1 = DialogLine(1, 1);
    Say(DialogLine(1, 2));
    OpenLessonOneIn(4);
    auto& training = *static_cast<DialogParlController*>(Controllers[4]);
    auto verdictOn = [&](int line) {
        return training.state == DialogParlController::kStateVerdict && training.current == line;
    };

    // Line 0 is answered with line 2, three times.
    for (int attempt = 1; attempt <= 3; ++attempt) {
        ASSERT_TRUE(PumpUntil([&] { return verdictOn(0); })) << attempt;
        EXPECT_EQ(TrainingLineList[0].colour, kColourFailed) << attempt;
        EXPECT_EQ(training.current, 0) << "no automatic advance";
        if (attempt < 3) {
            SendPauseOrResumeEvent(); // a new attempt: pause and resume
            SendPauseOrResumeEvent();
            EXPECT_EQ(training.state, DialogParlController::kStateDing) << attempt;
        }
    }
    EXPECT_EQ(TrainingLineList[0].recordIcon, kRecordButtonEnabled);

    // Line 1 is chosen and said right.
    Say(line1);
    SendSelectSentenceEvent(1);
    ASSERT_TRUE(PumpUntil([&] { return verdictOn(1); }));
    EXPECT_EQ(TrainingLineList[1].colour, kColourPassed);
    EXPECT_EQ(TrainingLineList[1].recordIcon, kRecordButtonEnabled);
    EXPECT_EQ(TrainingLineList[0].colour, kColourFailed);

    Quit();
    EXPECT_EQ(Recordings(), (std::vector<std::string>{"dialog_training_lesson1_no1_sentence0.wav",
                                                      "dialog_training_lesson1_no1_sentence1.wav"}));
    const std::vector<std::int32_t> stored = StoredProgress();
    EXPECT_EQ(stored[progress::kLastMode], 4);
    EXPECT_EQ(stored[progress::kTrainingStarts], 1);
    EXPECT_EQ(stored[progress::kTrainingDialogNo], 1);
}

TEST_F(SpokenModesRunTest, TheDialogTestInBothRolesMovesOnAfterThreeFailuresAndPassesALine)
{
    const std::string lineA = DialogLine(1, 0);
    const std::string lineB = DialogLine(1, 1);
    const std::string line3 = DialogLine(1, 3);
    const std::string morning = DialogLine(2, 0);
    // The learner speaks B: line 0 is played, line 1 heard, and answered
    // with line 0 and line 3.
    Say(lineA);
    OpenLessonOneIn(7, [](ProgressStore& store) { store.values[progress::kTestRole] = 0; });
    auto& test = *static_cast<DialogTestController*>(Controllers[7]);
    ASSERT_TRUE(PumpUntil([&] { return test.current == 1 && test.failures == 1; }));
    EXPECT_EQ(test.state, DialogTestController::kStateResult);
    EXPECT_EQ(Text(TestLineList[1].text), " ");
    EXPECT_EQ(Text(TestLineList[1].secondText), lineB) << "the hint becomes the English line";
    ASSERT_TRUE(PumpUntil([&] { return test.current == 1 && test.failures == 2; }, 120000));
    Say(line3);
    ASSERT_TRUE(PumpUntil([&] { return test.current == 2; }, 120000));
    EXPECT_EQ(test.state, DialogTestController::kStatePartnerModel);
    EXPECT_EQ(TestLineList[1].colour, kColourFailed);
    EXPECT_EQ(Counter(), std::make_pair(0, 3));

    // Line 3 is said right.
    ASSERT_TRUE(PumpUntil([] { return TestLineList[3].colour == kColourPassed; }));
    EXPECT_EQ(Text(TestLineList[3].text), line3);
    EXPECT_EQ(Counter(), std::make_pair(1, 3));

    // The other role, in dialog 2: the learner speaks A, says line 0 right
    // and answers line 2 with it.
    SendSelectDialogRoleEvent();
    EXPECT_EQ(Counter(), std::make_pair(0, 3));
    Say(morning, kSecondLearner);
    SendSelectDialogNoEvent(2);
    ASSERT_EQ(test.state, DialogTestController::kStateDing);
    ASSERT_TRUE(PumpUntil([] { return TestLineList[0].colour == kColourPassed; }));
    EXPECT_EQ(Text(TestLineList[0].text), morning);
    ASSERT_TRUE(PumpUntil([&] { return test.current == 3; }, 180000));
    EXPECT_EQ(TestLineList[2].colour, kColourFailed);
    EXPECT_EQ(test.state, DialogTestController::kStatePartnerModel);
    EXPECT_EQ(Counter(), std::make_pair(1, 3));

    Quit();
    EXPECT_TRUE(Recordings().empty()) << "the test keeps no recordings";
    const std::vector<std::int32_t> stored = StoredProgress();
    EXPECT_EQ(stored[progress::kLastMode], 7);
    EXPECT_EQ(stored[progress::kDialogTestStarts], 1);
    EXPECT_EQ(stored[progress::kTestRole], 1);
    EXPECT_EQ(stored[progress::kTestDialogNo], 2);
}

TEST_F(SpokenModesRunTest, FreeDialogSaysTheLineAfterThreeFailuresAndGoesOnWithTheLineSaid)
{
    const std::string line1 = DialogLine(1, 1);
    const std::string morning = DialogLine(2, 0);
    const std::string answer = DialogLine(2, 1);
    // Line 0 is played; line 1 is expected and not said.
    Say(kNoDialogLine);
    OpenLessonOneIn(5);
    auto& conversation = *static_cast<FreeParlController*>(Controllers[5]);
    ASSERT_TRUE(PumpUntil([&] { return conversation.retries == 1; }));
    EXPECT_EQ(conversation.current, 1);
    EXPECT_EQ(conversation.state, FreeParlController::kStateResult);
    ASSERT_TRUE(PumpUntil([&] { return conversation.retries == 2; }));
    ASSERT_TRUE(PumpUntil([&] { return conversation.retries == 0; }));
    EXPECT_EQ(conversation.state, FreeParlController::kStatePartner) << "the program says the line itself";
    EXPECT_EQ(conversation.current, 1);
    EXPECT_EQ(Text(FreeParlDisplay.partnerText), line1);

    // Line 2 is expected next; the learner answers with the first line of
    // dialog 2 instead, and the partner goes on from there.
    Say(morning, kSecondLearner);
    ASSERT_TRUE(PumpUntil([&] {
        return conversation.state == FreeParlController::kStateResult && conversation.retries == 0;
    }));
    EXPECT_EQ(Text(FreeParlDisplay.learnerText), morning);
    const int said = conversation.current;
    EXPECT_GT(said, 6) << "a line of dialog 2";
    ASSERT_TRUE(PumpUntil([&] { return conversation.state == FreeParlController::kStatePartner; }));
    EXPECT_EQ(conversation.current, said + 1);
    EXPECT_EQ(Text(FreeParlDisplay.partnerText), answer);

    Quit();
    EXPECT_TRUE(Recordings().empty()) << "free dialog keeps no recordings";
    const std::vector<std::int32_t> stored = StoredProgress();
    EXPECT_EQ(stored[progress::kLastMode], 5);
    EXPECT_EQ(stored[progress::kFreeDialogStarts], 1);
}
