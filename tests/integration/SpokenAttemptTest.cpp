/*
 * Feeds synthesized speech, silence or noise to the recognition fixture with Hear and then judges
 * what Listen returns. A sentence said right passes only against its own text, yields candidate
 * scores, starts with a begin-of-speech event and leaves a WAV recording in the microphone format.
 * Silence times out with no text and no recording, while noise and an English sentence outside the
 * lesson yield no candidates. Each test calls Hear before Listen, so Listen judges that sound.
 */
#include <filesystem>

#include "RecognitionFixture.h"
#include "platform/WaveFile.h"

using testsupport::SpokenText;
using testsupport::Voice;

namespace {

const Voice kLearner{"en-us+m3", 150};

platform::PcmSound Noise(int milliseconds)
{
    platform::PcmSound sound;
    sound.format = platform::kMicrophoneFormat;
    // A fixed seed and a linear congruential step make the noise identical at every run.
    std::uint32_t state = 12345;
    // 16 samples per millisecond, so 2500 ms gives 40000 samples, or 80000 bytes.
    const int samples = 16 * milliseconds;
    for (int index = 0; index < samples; ++index) {
        state = state * 1103515245u + 12345u;
        // The upper 16 bits modulo 16001 give 0 to 16000, which shifts to a sample value from
        // -8000 to 8000.
        const auto value = static_cast<std::int16_t>(static_cast<int>((state >> 16) % 16001) - 8000);
        // Low byte first, then high byte, so each sample is a little-endian 16-bit value.
        sound.samples.push_back(static_cast<std::byte>(value & 0xFF));
        sound.samples.push_back(static_cast<std::byte>((value >> 8) & 0xFF));
    }
    return sound;
}

} // namespace

TEST_F(RecognitionFixture, AKeySentenceSpokenPassesAndLeavesAPlayableRecording)
{
    const platform::PcmSound speech = SpokenText("Nice to meet you.", kLearner);
    Hear(speech);
    const tagAsrResult& result = Listen();
    EXPECT_EQ(result.status, 0);
    EXPECT_TRUE(Passes(result, "nice to meet you")) << result.text;
    const auto candidates = Candidates(result);
    ASSERT_FALSE(candidates.empty());
    EXPECT_GE(candidates.front().first, 4000);
    EXPECT_LE(candidates.front().first, 10000);
    ASSERT_FALSE(microphoneEvents.empty());
    EXPECT_EQ(microphoneEvents.front(), MicBeginOfSpeech);

    const auto recording = tree.Data() / "user_records" / "attempt.wav";
    ASSERT_TRUE(std::filesystem::exists(recording));
    platform::PcmSound recorded;
    ASSERT_EQ(platform::ReadWaveFile(recording.string(), recorded), platform::WaveFileError::None);
    EXPECT_EQ(recorded.format, platform::kMicrophoneFormat);
    // The recording holds the speech: at least as long as what was said.
    EXPECT_GE(recorded.LengthMs() + 100, speech.LengthMs());
    // The recording may run up to 4 seconds past the speech but no longer.
    EXPECT_LE(recorded.LengthMs(), speech.LengthMs() + 4000);
}

TEST_F(RecognitionFixture, TheSameAudioJudgedAgainstAnotherSentenceFails)
{
    Hear(SpokenText("Nice to meet you.", kLearner));
    const tagAsrResult& result = Listen();
    EXPECT_TRUE(Passes(result, "nice to meet you")) << result.text;
    // The one result, judged against each other sentence in turn, must fail every one of them.
    for (const char* other : {"where are you from", "how are you today", "hello my name is anna", "see you later"}) {
        EXPECT_FALSE(Passes(result, other)) << other;
    }
}

TEST_F(RecognitionFixture, SilenceEndsAsATimeOutWithoutARecording)
{
    Hear(testsupport::SilentSound(platform::kMicrophoneFormat, 3000));
    const tagAsrResult& result = Listen();
    EXPECT_EQ(result.status, AsrStatusTimeout);
    EXPECT_STREQ(result.text, "");
    // A timeout leaves no recording file behind.
    EXPECT_FALSE(std::filesystem::exists(tree.Data() / "user_records" / "attempt.wav"));
}

TEST_F(RecognitionFixture, NoiseIsRejected)
{
    Hear(Noise(2500));
    const tagAsrResult& result = Listen();
    EXPECT_TRUE(Candidates(result).empty()) << result.text;
}

TEST_F(RecognitionFixture, AnEnglishSentenceNotInTheLessonIsRejected)
{
    Hear(SpokenText("The weather is very cold in winter.", kLearner));
    const tagAsrResult& result = Listen();
    EXPECT_TRUE(Candidates(result).empty()) << result.text;
}

TEST_F(RecognitionFixture, ADialogLineIsRecognisedInItsLesson)
{
    Hear(SpokenText("Good morning, Lily. How are you?", {"en-us+f2", 140}));
    const tagAsrResult& result = Listen("zel_1", nullptr);
    EXPECT_TRUE(Passes(result, "good morning lily how are you")) << result.text;
}
