// Parl in-process on a copy of the demo installation with the real speech
// chain: the learner's voice is a WAV file fed as the microphone, heard when
// listening starts. A key sentence said right passes and leaves a recording,
// and passes again at every attempt, whether the microphone hands over the
// silence about it as exact zeros or as a room's noise; a different sentence
// fails.
#include <filesystem>
#include <string>

#include "DamagedFiles.h"
#include "SoundFixtures.h"
#include "SpeechConditions.h"
#include "SpokenRunFixture.h"
#include "controllers/KeySentenceController.h"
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

namespace {

// How the microphone hands over the silence about the speech.
enum class Framing {
    DigitalSilence, // exact zeros, as after a noise gate or a noise suppressor
    RoomNoise,      // the noise floor of a quiet room
};

struct RepeatedAttempts {
    const char* name;
    testsupport::Voice voice;
    Framing framing;
};

constexpr int kAttempts = 5;
// Before the speech: the file microphone's delay (exact zeros), or as much
// room noise. After it: zeros for ever, or room noise for longer than the
// trailing silence that ends an utterance.
constexpr int kLeadMs = 300;
constexpr int kNoiseTailMs = 4000;
constexpr double kRoomNoiseFloorDbfs = -66.0;
constexpr std::uint32_t kRoomNoiseSeed = 66;

// espeak-ng's own voice at its own speed, a second male voice, and two
// female voices whose first attempt passes by a narrow margin: a later
// attempt must not start from a worse normalisation than the first did.
const RepeatedAttempts kRepeatedAttempts[] = {
    {"EnUsInDigitalSilence", {"en-us", 175}, Framing::DigitalSilence},
    {"EnUsInRoomNoise", {"en-us", 175}, Framing::RoomNoise},
    {"EnUsM3InDigitalSilence", {"en-us+m3", 175}, Framing::DigitalSilence},
    {"EnUsM3InRoomNoise", {"en-us+m3", 175}, Framing::RoomNoise},
    {"EnUsF2InDigitalSilence", {"en-us+f2", 175}, Framing::DigitalSilence},
    {"EnUsF2InRoomNoise", {"en-us+f2", 175}, Framing::RoomNoise},
    {"EnUsF5InDigitalSilence", {"en-us+f5", 175}, Framing::DigitalSilence},
    {"EnUsF5InRoomNoise", {"en-us+f5", 175}, Framing::RoomNoise},
};

void PrintTo(const RepeatedAttempts& attempts, std::ostream* out)
{
    *out << attempts.name;
}

class SpokenKeySentenceAttemptsTest : public SpokenKeySentenceRunTest,
                                      public ::testing::WithParamInterface<RepeatedAttempts> {
protected:
    // From the next listening step on, the learner says `text` framed as
    // the case says.
    void SayFramed(const std::string& text, const RepeatedAttempts& attempts)
    {
        Say(text, attempts.voice);
        const std::string settings = (tree.Release() / "platform.ini").string();
        if (attempts.framing == Framing::DigitalSilence) {
            platform::WriteProfileString("Audio", "InputDelay", std::to_string(kLeadMs), settings);
            return;
        }
        const platform::PcmSound spoken = testsupport::SpokenText(text, attempts.voice);
        ASSERT_FALSE(spoken.samples.empty()) << text;
        const std::filesystem::path heard = tree.Root() / "in-a-room.wav";
        testsupport::WritePcmWave(heard, WithNoiseFloor(spoken, kRoomNoiseFloorDbfs, kLeadMs, kNoiseTailMs, kRoomNoiseSeed));
        platform::WriteProfileString("Audio", "InputFile", heard.string(), settings);
        platform::WriteProfileString("Audio", "InputDelay", "0", settings);
    }
};

} // namespace

TEST_P(SpokenKeySentenceAttemptsTest, TheSentenceSaidRightPassesAtEveryAttempt)
{
    const RepeatedAttempts& attempts = GetParam();
    const std::string english = FirstPracticeSentence().first;
    ASSERT_NO_FATAL_FAILURE(SayFramed(english, attempts));
    OpenLessonOneIn(3);
    const auto& practice = *static_cast<KeySentenceController*>(Controllers[3]);

    for (int attempt = 1; attempt <= kAttempts; ++attempt) {
        if (attempt > 1) {
            SendSelectSentenceEvent(0); // the sentence again: model, ding, listening
            ASSERT_NE(practice.state, KeySentenceController::kStateResult);
        }
        ASSERT_TRUE(PumpUntil([&] { return practice.state == KeySentenceController::kStateResult; }))
            << "attempt " << attempt;
        const AsrResultView result = TheRecognitionFront().GetAsrResult();
        EXPECT_EQ(SentenceList[0].colour, kColourPassed)
            << english << ": attempt " << attempt << " of " << kAttempts << " failed (status " << result.status
            << ", result \"" << result.text << "\")";
    }
}

INSTANTIATE_TEST_SUITE_P(FramedBySilence, SpokenKeySentenceAttemptsTest, ::testing::ValuesIn(kRepeatedAttempts),
                         [](const ::testing::TestParamInfo<RepeatedAttempts>& info) { return info.param.name; });

