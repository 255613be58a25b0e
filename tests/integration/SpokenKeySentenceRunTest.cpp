// Parl in-process on a copy of the demo installation with the real speech
// chain: the learner's voice is a WAV file fed as the microphone, heard when
// listening starts. A key sentence said right passes and leaves a recording;
// a different sentence fails.
#include <filesystem>
#include <string>

#include "SpokenRunFixture.h"
#include "lists/SentenceList.h"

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
