// Whole runs of the four practice modes that judge the learner, in Parl
// in-process with the real speech chain: in each, the learner says one line
// right, then something else three times; the verdicts, the page's counter,
// the recordings left and the progress stored at the quit are checked.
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

} // namespace

TEST_F(SpokenModesRunTest, TheKeySentenceTestPassesASentenceAndMovesOnAfterThreeFailures)
{
    Say(KeySentence(0));
    OpenLessonOneIn(6);
    auto& test = *static_cast<KeySentenceTestController*>(Controllers[6]);
    const int sentences = static_cast<int>(SentenceList.size());
    ASSERT_GE(sentences, 3);

    ASSERT_TRUE(PumpUntil([&] { return SentenceList[0].colour == kColourPassed; }));
    EXPECT_EQ(Text(SentenceList[0].text), KeySentence(0));
    EXPECT_EQ(Counter(), std::make_pair(1, sentences));

    // The next open sentence gets another sentence of the lesson, three times.
    Say(KeySentence(2));
    ASSERT_TRUE(PumpUntil([&] { return test.current == 1 && test.retries == 1; }));
    EXPECT_EQ(SentenceList[1].colour, kColourFailed);
    EXPECT_EQ(SentenceList[1].hintLevel, kHintText);
    ASSERT_TRUE(PumpUntil([&] { return test.current == 1 && test.retries == 2; }));
    EXPECT_EQ(SentenceList[1].hintLevel, kHintEnglish);
    ASSERT_TRUE(PumpUntil([&] { return test.current == 2; }));
    EXPECT_EQ(test.state, KeySentenceTestController::kStateDing);
    EXPECT_EQ(SentenceList[1].colour, kColourFailed);
    EXPECT_EQ(SentenceList[1].hintLevel, kHintTranslation);
    EXPECT_EQ(Counter(), std::make_pair(1, sentences));

    Quit();
    EXPECT_TRUE(Recordings().empty()) << "the test keeps no recordings";
    const std::vector<std::int32_t> stored = StoredProgress();
    EXPECT_EQ(stored[progress::kLastMode], 6);
    EXPECT_EQ(stored[progress::kKeySentenceTestStarts], 1);
}

TEST_F(SpokenModesRunTest, DialogTrainingJudgesAndRecordsEveryAttempt)
{
    Say(DialogLine(1, 0));
    OpenLessonOneIn(4);
    auto& training = *static_cast<DialogParlController*>(Controllers[4]);
    auto verdictOn = [&](int line) {
        return training.state == DialogParlController::kStateVerdict && training.current == line;
    };

    ASSERT_TRUE(PumpUntil([&] { return verdictOn(0); }));
    EXPECT_EQ(TrainingLineList[0].colour, kColourPassed);
    EXPECT_EQ(TrainingLineList[0].recordIcon, kRecordButtonEnabled);

    // Line 1 is chosen and answered with line 2, three times.
    Say(DialogLine(1, 2));
    SendSelectSentenceEvent(1);
    for (int attempt = 1; attempt <= 3; ++attempt) {
        ASSERT_TRUE(PumpUntil([&] { return verdictOn(1); })) << attempt;
        EXPECT_EQ(TrainingLineList[1].colour, kColourFailed) << attempt;
        EXPECT_EQ(TrainingLineList[1].recordIcon, kRecordButtonEnabled) << attempt;
        EXPECT_EQ(training.current, 1) << "no automatic advance";
        SendPauseOrResumeEvent(); // a new attempt: pause and resume
        SendPauseOrResumeEvent();
        EXPECT_EQ(training.state, DialogParlController::kStateDing) << attempt;
    }
    EXPECT_EQ(TrainingLineList[0].colour, kColourPassed);

    Quit();
    EXPECT_EQ(Recordings(), (std::vector<std::string>{"dialog_training_lesson1_no1_sentence0.wav",
                                                      "dialog_training_lesson1_no1_sentence1.wav"}));
    const std::vector<std::int32_t> stored = StoredProgress();
    EXPECT_EQ(stored[progress::kLastMode], 4);
    EXPECT_EQ(stored[progress::kTrainingStarts], 1);
    EXPECT_EQ(stored[progress::kTrainingDialogNo], 1);
}

TEST_F(SpokenModesRunTest, TheDialogTestInBothRolesPassesALineAndMovesOnAfterThreeFailures)
{
    // The learner speaks B: line 0 is played, line 1 heard.
    Say(DialogLine(1, 1));
    OpenLessonOneIn(7, [](ProgressStore& store) { store.values[progress::kTestRole] = 0; });
    auto& test = *static_cast<DialogTestController*>(Controllers[7]);
    ASSERT_TRUE(PumpUntil([] { return TestLineList[1].colour == kColourPassed; }));
    EXPECT_EQ(Text(TestLineList[1].text), DialogLine(1, 1));
    EXPECT_EQ(Counter(), std::make_pair(1, 3));

    Say(DialogLine(1, 1)); // line 3 answered with line 1, three times
    ASSERT_TRUE(PumpUntil([&] { return test.current == 3 && test.failures == 1; }));
    EXPECT_EQ(Text(TestLineList[3].text), " ");
    EXPECT_EQ(Text(TestLineList[3].secondText), DialogLine(1, 3)) << "the hint becomes the English line";
    ASSERT_TRUE(PumpUntil([&] { return test.current == 4; }, 120000));
    EXPECT_EQ(test.state, DialogTestController::kStatePartnerModel);
    EXPECT_EQ(TestLineList[3].colour, kColourFailed);
    EXPECT_EQ(Counter(), std::make_pair(1, 3));

    // The other role: the learner speaks A, from line 0.
    Say(DialogLine(1, 0));
    SendSelectDialogRoleEvent();
    EXPECT_EQ(Counter(), std::make_pair(0, 3));
    ASSERT_TRUE(PumpUntil([] { return TestLineList[0].colour == kColourPassed; }));
    Say(DialogLine(1, 0)); // line 2 answered with line 0, three times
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
    EXPECT_EQ(stored[progress::kTestDialogNo], 1);
}

TEST_F(SpokenModesRunTest, FreeDialogGoesOnWithTheLineSaidAndSaysTheLineAfterThreeFailures)
{
    Say(DialogLine(1, 1));
    OpenLessonOneIn(5);
    auto& conversation = *static_cast<FreeParlController*>(Controllers[5]);
    ASSERT_TRUE(PumpUntil([&] { return conversation.state == FreeParlController::kStateResult; }));
    EXPECT_EQ(conversation.current, 1);
    EXPECT_EQ(conversation.retries, 0);
    EXPECT_EQ(Text(FreeParlDisplay.learnerText), DialogLine(1, 1));

    // The partner goes on with line 2; line 3 is expected and not said.
    Say(kNoDialogLine);
    ASSERT_TRUE(PumpUntil([&] {
        return conversation.state == FreeParlController::kStatePartner && conversation.current == 2;
    }));
    ASSERT_TRUE(PumpUntil([&] { return conversation.retries == 1; }));
    EXPECT_EQ(conversation.current, 3);
    EXPECT_EQ(conversation.state, FreeParlController::kStateResult);
    ASSERT_TRUE(PumpUntil([&] { return conversation.retries == 2; }));
    ASSERT_TRUE(PumpUntil([&] { return conversation.retries == 0; }));
    EXPECT_EQ(conversation.state, FreeParlController::kStatePartner) << "the program says the line itself";
    EXPECT_EQ(conversation.current, 3);
    EXPECT_EQ(Text(FreeParlDisplay.partnerText), DialogLine(1, 3));

    Quit();
    EXPECT_TRUE(Recordings().empty()) << "free dialog keeps no recordings";
    const std::vector<std::int32_t> stored = StoredProgress();
    EXPECT_EQ(stored[progress::kLastMode], 5);
    EXPECT_EQ(stored[progress::kFreeDialogStarts], 1);
}
