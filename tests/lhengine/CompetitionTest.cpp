// A learner's slip - one word said as another a learner may say in its place
// (an auxiliary, an article, a plural, a tense ending, another word of the
// lesson) - fits the audio almost as well as the sentence's own word, or
// the word that was said is short beside the sentence, so the comparison
// with the free phones lets it by. In the search of the competing words the
// slip takes the word's place and the attempt is rejected, while the
// sentence said as written passes, before the slip and after it. Some slips
// the comparison with the free phones rejects first: an ending added to the
// last word is speech in the silence after the sentence, which a filler may
// not hide; a word far from the sentence's own fits too badly.
//
// The phone loop and the competition are searched over the senone scores
// the sentence search logged in the user's runtime folder, or, without one,
// the phone loop hears the utterance beside the sentence search and the
// competition scores the sentence's cepstra again: the verdicts are the
// same either way.
#include <filesystem>
#include <optional>

#include "EngineFixture.h"
#include "RuntimeFolder.h"

namespace {

class CompetitionTest : public EngineFixture, public ::testing::WithParamInterface<bool> {
protected:
    void SetUp() override
    {
        if (GetParam()) {
            std::filesystem::create_directory(runtime);
            m_runtimeScope.emplace(runtime.string());
        } else {
            m_runtimeScope.emplace(std::nullopt);
        }
    }
    void TearDown() override { m_runtimeScope.reset(); }

    // Files anywhere under the runtime folder.
    std::size_t FilesInRuntime() const
    {
        std::size_t files = 0;
        std::error_code failed;
        for (const auto& entry : std::filesystem::recursive_directory_iterator(runtime, failed)) {
            files += entry.is_regular_file() ? 1 : 0;
        }
        return files;
    }

    // What rejects a slip.
    enum class Rejecter {
        Competitor, // a competing word takes the place of the sentence's
        FreePhones, // the comparison with the free phone loop, before any competitor
    };

    // Says the slip after a lead-in of silence; it must be rejected, and by
    // `rejecter`. The outcome tells when the verdict came.
    EngineSession::Outcome ExpectRejected(EngineSession& session, const platform::PcmSound& slip,
                                          const std::string& words, const std::string& said, Rejecter rejecter)
    {
        const EngineSession::Outcome slipped = session.Recognize(slip, kLeadInMs);
        const std::string log = session.TakeLog();
        EXPECT_FALSE(slipped.Accepted(words)) << said << "\n" << log;
        const std::string verdict = rejecter == Rejecter::Competitor ? "a competing word fits better"
                                                                     : "rejected \"" + words + "\" with ";
        EXPECT_NE(log.find(verdict), std::string::npos) << said << "\n" << log;
        return slipped;
    }

    static constexpr int kLeadInMs = 400;
    const std::filesystem::path runtime = folder.Path() / "runtime";

private:
    std::optional<ScopedRuntimeFolder> m_runtimeScope;
};

} // namespace

TEST_P(CompetitionTest, AWordSaidAsOneThatCompetesWithItIsRejected)
{
    using testsupport::Synthesiser;
    using testsupport::Voice;
    // Statistical voices trained on recordings of real speakers: their
    // correct words fit the model well, so only the changed word can tell.
    const Voice slt{"slt", 0, Synthesiser::Flite};
    const Voice awb{"awb", 0, Synthesiser::Flite};
    using enum Rejecter;
    struct Case {
        Voice voice;
        int lesson;
        const char* sentence;
        const char* words;
        const char* slip;
        Rejecter rejecter;
    };
    const Case cases[] = {
        {slt, 3, "Where is the bus stop?", "where is the bus stop", "Where is the bus stops?", FreePhones},
        {slt, 5, "What time does the train leave?", "what time does the train leave",
         "What time does the train leaves?", Competitor},
        {awb, 4, "Do you have it in a larger size?", "do you have it in a larger size",
         "Did you have it in a larger size?", Competitor},
        {awb, 3, "Where is the bus stop?", "where is the bus stop", "Where was the bus stop?", Competitor},
        {slt, 3, "Excuse me, is there a bank near here?", "excuse me is there a bank near here",
         "Excuse me, is there the bank near here?", Competitor},
        {awb, 1, "See you later.", "see you later", "Sees you later.", Competitor},
        {slt, 1, "Where are you from?", "where are you from", "Where were you from?", Competitor},
        {slt, 3, "It's on your right.", "it's on your right", "It's on your left.", FreePhones},
        {awb, 3, "Go straight and turn right at the second corner.", "go straight and turn right at the second corner",
         "Go straight and turn left at the second corner.", Competitor},
    };
    for (const Case& test : cases) {
        EngineSession session(ModelPath(), {LessonContext(test.lesson)});
        ASSERT_TRUE(session.Ready()) << session.TakeLog();
        const platform::PcmSound said = testsupport::SpokenText(test.sentence, test.voice);
        const platform::PcmSound slip = testsupport::SpokenText(test.slip, test.voice);
        ASSERT_FALSE(said.samples.empty());
        ASSERT_FALSE(slip.samples.empty());
        EXPECT_TRUE(session.Recognize(said).Accepted(test.words)) << test.sentence << "\n" << session.TakeLog();
        session.TakeLog();
        const EngineSession::Outcome slipped = ExpectRejected(session, slip, test.words, test.slip, test.rejecter);
        // No longer sentence of the lesson goes on from the sentence: the
        // competitor's verdict comes at the pause, not after the trailing
        // silence (a sentence the free phones reject is not ended early).
        if (test.rejecter == Competitor) {
            EXPECT_LT(slipped.endOfSpeechMs, kLeadInMs + slip.LengthMs() + 1200) << test.slip;
        }
        EXPECT_TRUE(session.Recognize(said).Accepted(test.words)) << test.sentence << " again\n" << session.TakeLog();
        // No senone log outlives the verdict on its utterance.
        EXPECT_EQ(FilesInRuntime(), 0u) << test.sentence;
    }
    // The engine's log folder goes with the engine.
    EXPECT_TRUE(!std::filesystem::exists(runtime) || std::filesystem::is_empty(runtime));
}

INSTANTIATE_TEST_SUITE_P(RuntimeFolder, CompetitionTest, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& info) {
                             return info.param ? "FromTheSenoneLog" : "FromTheCepstra";
                         });

TEST_P(CompetitionTest, ASentenceIsStillJudgedWhenTheLogFolderIsRemoved)
{
    const testsupport::Voice slt{"slt", 0, testsupport::Synthesiser::Flite};
    EngineSession session(ModelPath(), {LessonContext(1)});
    ASSERT_TRUE(session.Ready()) << session.TakeLog();
    const platform::PcmSound said = testsupport::SpokenText("Where are you from?", slt);
    EXPECT_TRUE(session.Recognize(said).Accepted("where are you from")) << session.TakeLog();
    // A cleaner of the runtime folder takes the engine's log folder away.
    std::error_code failed;
    for (const auto& entry : std::filesystem::directory_iterator(runtime, failed)) {
        std::filesystem::remove_all(entry.path(), failed);
    }
    EXPECT_TRUE(session.Recognize(said).Accepted("where are you from")) << session.TakeLog();
    EXPECT_TRUE(session.Recognize(said).Accepted("where are you from")) << session.TakeLog();
}

// "Nice to meet you" and "I'm from China" begin longer sentences of the
// lesson, so an attempt heard as one of them waits for the trailing silence.
// Its competitors are searched during that silence; the slip is still
// rejected at its end, and the sentence said as written passes.
TEST_P(CompetitionTest, ASlipInASentenceThatALongerOneGoesOnFromIsRejectedAfterTheTrailingSilence)
{
    using testsupport::Synthesiser;
    using testsupport::Voice;
    struct Case {
        Voice voice;
        const char* sentence;
        const char* words;
        const char* slip;
        Rejecter rejecter;
    };
    const Case cases[] = {
        {Voice{"slt", 0, Synthesiser::Flite}, "Nice to meet you.", "nice to meet you", "Nice to meets you.",
         Rejecter::Competitor},
        {Voice{"awb", 0, Synthesiser::Flite}, "I'm from China.", "i'm from china", "I'm from Chinas.",
         Rejecter::FreePhones},
    };
    EngineSession session(ModelPath(), {LessonContext(1)});
    ASSERT_TRUE(session.Ready()) << session.TakeLog();
    for (const Case& test : cases) {
        const platform::PcmSound said = testsupport::SpokenText(test.sentence, test.voice);
        const platform::PcmSound slip = testsupport::SpokenText(test.slip, test.voice);
        const EngineSession::Outcome slipped = ExpectRejected(session, slip, test.words, test.slip, test.rejecter);
        EXPECT_GT(slipped.endOfSpeechMs, kLeadInMs + slip.LengthMs() + 1500) << test.slip;
        EXPECT_TRUE(session.Recognize(said).Accepted(test.words)) << test.sentence << "\n" << session.TakeLog();
    }
}
