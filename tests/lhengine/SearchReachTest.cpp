// What the searches find: the sentence said by a voice far from the model's
// (pitched down in a reverberant room, slowed down, a diphone synthesiser),
// or by a synthesiser that leaves stretches of exact zeros inside its
// speech, is still the one the search finds; whether it is then accepted is
// the scorer's decision.
#include "EngineFixture.h"

namespace {

// The sentence the search's best path spelt, from the engine's decision in
// its log ("" when the search found no whole sentence).
std::string SearchedSentence(const std::string& log)
{
    const std::string decision = LastDecision(log);
    for (const char* verdict : {"accepted \"", "rejected \""}) {
        if (decision.rfind(verdict, 0) == 0) {
            const std::size_t begin = decision.find('"') + 1;
            return decision.substr(begin, decision.find('"', begin) - begin);
        }
    }
    return "";
}

} // namespace

TEST_F(EngineFixture, TheSentenceOfAVoiceFarFromTheModelIsStillFoundByTheSearch)
{
    using testsupport::Synthesiser;
    using testsupport::Voice;
    struct Case {
        Voice voice;
        int lesson;
        const char* spoken;
        const char* words;
    };
    const Voice lowInARoom{"en-us+m3", 150, Synthesiser::EspeakNg, {"pitch", "-250", "gain", "-6", "reverb", "35", "norm", "-3"}};
    const Case cases[] = {
        {lowInARoom, 4, "How much is this shirt?", "how much is this shirt"},
        {Voice{"en-us+f4", 160, Synthesiser::EspeakNg, {"tempo", "0.85"}}, 4, "Let me check. Yes, here you are.",
         "let me check yes here you are"},
        {Voice{"en-us+f2", 170}, 4, "Of course. That's twenty-five dollars.", "of course that's twenty five dollars"},
        {Voice{"voice_ked_diphone", 0, Synthesiser::Festival}, 5, "Here they are. I'd like a window seat, if possible.",
         "here they are i'd like a window seat if possible"},
    };
    for (const Case& test : cases) {
        EngineSession session(ModelPath(), {LessonContext(test.lesson)});
        ASSERT_TRUE(session.Ready()) << session.TakeLog();
        const platform::PcmSound speech = testsupport::SpokenText(test.spoken, test.voice);
        ASSERT_FALSE(speech.samples.empty());
        session.Recognize(speech);
        const std::string log = session.TakeLog();
        EXPECT_EQ(SearchedSentence(log), test.words) << log;
    }
}

TEST_F(EngineFixture, ExactZerosInsideTheSpeechDoNotHideItsWords)
{
    // espeak-ng's default voice stops its samples at exactly zero in stop
    // closures and between sentences, which no microphone does. Each take is
    // a new learner's first, as when the lesson starts.
    const testsupport::Voice withDigitalSilence{"en", 175};
    struct Case {
        const char* spoken;
        const char* words;
    };
    const Case cases[] = {
        {"I'm from China.", "i'm from china"},
        {"Yes, I am. My name is Li Ming.", "yes i am my name is li ming"},
        {"A little. I have a meeting at ten.", "a little i have a meeting at ten"},
        // Without the words the first sentence was a filler, and "see you
        // later" came out of the search.
        {"Thanks, you too. See you later.", "thanks you too see you later"},
    };
    for (const Case& test : cases) {
        EngineSession session(ModelPath(), {LessonContext(1)});
        ASSERT_TRUE(session.Ready()) << session.TakeLog();
        const platform::PcmSound speech = testsupport::SpokenText(test.spoken, withDigitalSilence);
        ASSERT_FALSE(speech.samples.empty());
        const EngineSession::Outcome outcome = session.Recognize(speech);
        const std::string log = session.TakeLog();
        EXPECT_EQ(SearchedSentence(log), test.words) << log;
        EXPECT_FALSE(outcome.Accepted("see you later")) << log;
    }
}
