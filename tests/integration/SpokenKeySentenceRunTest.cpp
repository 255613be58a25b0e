// Parl in-process on a copy of the demo installation with the real speech
// chain: the learner's voice is a WAV file fed as the microphone, heard when
// listening starts. A key sentence said right passes and leaves a recording;
// a different sentence fails.
#include <filesystem>
#include <string>

#include "DamagedFiles.h"
#include "SpokenRunFixture.h"
#include "lists/SentenceList.h"
#include "platform/MessageBox.h"

namespace {

class SpokenKeySentenceRunTest : public SpokenRunTest {
protected:
    // The English text and file index of the sentence practice starts with:
    // the highest sort key, the earliest record among equals.
    std::pair<std::string, int> FirstPracticeSentence()
    {
        LessonData lesson;
        EXPECT_EQ(lesson.Load(1), LessonLoadResult::Ok);
        int first = 0;
        for (int index = 1; index < lesson.KeySentenceCount(); ++index) {
            if (lesson.keyRecords[index].sortKey > lesson.keyRecords[first].sortKey) {
                first = index;
            }
        }
        return {platform::Utf16ToUtf8(lesson.Text(lesson.keyRecords[first].english)), first};
    }

    // Pumps until the first sentence is judged (passed or failed colour).
    bool PumpUntilJudged(std::uint64_t limitMs)
    {
        return PumpUntil(
            [] {
                return !SentenceList.empty() &&
                       (SentenceList[0].colour == kColourPassed || SentenceList[0].colour == kColourFailed);
            },
            limitMs);
    }
};

} // namespace

TEST_F(SpokenKeySentenceRunTest, TheSentenceSaidRightPassesAndLeavesItsRecording)
{
    const auto [english, recordIndex] = FirstPracticeSentence();
    Say(english);
    OpenLessonOneIn(3);

    ASSERT_TRUE(PumpUntilJudged(60000));
    EXPECT_EQ(SentenceList[0].colour, kColourPassed)
        << english << " status " << TheRecognitionFront().GetAsrResult().status << " text "
        << TheRecognitionFront().GetAsrResult().text << " at " << platform::VirtualNow();
    const auto recording =
        tree.Data() / "user_records" / ("key_sentence_lesson1_sentence" + std::to_string(recordIndex) + ".wav");
    EXPECT_TRUE(std::filesystem::exists(recording));
    EXPECT_EQ(SentenceList[0].recordButton, kRecordButtonEnabled);
}

TEST_F(SpokenKeySentenceRunTest, AnotherSentenceOfTheLessonFails)
{
    const auto [english, recordIndex] = FirstPracticeSentence();
    Say("Where are you from?");
    OpenLessonOneIn(3);

    ASSERT_TRUE(PumpUntilJudged(60000));
    EXPECT_EQ(SentenceList[0].colour, kColourFailed) << english;
}

TEST_F(SpokenKeySentenceRunTest, ADamagedContextIsToldOnceAndTheAttemptFailsAsBefore)
{
    // The sentence said right: only the context can make it fail.
    using testsupport::Damage;
    const auto context = tree.Data() / "context" / "zel_1.fcf";
    const std::string intact = testsupport::ReadWholeFile(context);
    const auto [english, recordIndex] = FirstPracticeSentence();
    Say(english);
    for (const Damage damage : {Damage::Empty, Damage::Half, Damage::Random, Damage::HugeSparse, Damage::Folder}) {
        SCOPED_TRACE(testsupport::DamageName(damage));
        std::string why;
        ASSERT_TRUE(testsupport::PutDamagedFile(context, intact, damage, why));
        testsupport::TempFolder runLock; // each run is a process of its own
        ::setenv("QUORVELLAN_LOCK_DIR", runLock.Path().c_str(), 1);
        platform::ClearShownMessageBoxes();
        OpenLessonOneIn(3);

        ASSERT_TRUE(PumpUntilJudged(60000));
        EXPECT_EQ(SentenceList[0].colour, kColourFailed);
        const auto shown = platform::ShownMessageBoxes();
        ASSERT_EQ(shown.size(), 1u);
        EXPECT_EQ(shown.front().text,
                  u"语音识别文件“zel_1.fcf”无法读取或已损坏，本次运行中将无法进行语音识别。请重新安装。");

        SendGoNavigationEvent(); // the course list listens again: nothing more is said
        platform::PumpMessagesFor(3000);
        EXPECT_EQ(platform::ShownMessageBoxes().size(), 1u);
        Quit();
        testsupport::StopHeadlessProgram();
    }
}
