// When the engine may end an utterance at a pause: only after a whole
// sentence that no longer sentence of the contexts goes on from.
#include "EngineFixture.h"

namespace {

const char* const kDirections = "sentence\tis it far\tis it far\n"
                                "sentence\tis it far from here\tis it far from here\n"
                                "sentence\tthank you very much\tthank you very much\n";

platform::PcmSound Joined(const platform::PcmSound& first, int pauseMs, const platform::PcmSound& second)
{
    platform::PcmSound joined = first;
    joined.samples.resize(joined.samples.size() + static_cast<std::size_t>(pauseMs) * 32, std::byte{0});
    joined.samples.insert(joined.samples.end(), second.samples.begin(), second.samples.end());
    return joined;
}

bool EndedAtThePause(const EngineSession::Outcome& outcome)
{
    for (std::uint32_t events : outcome.events) {
        if ((events & LH_AUDIOCHAIN_EVENT_TS_REC) != 0) {
            return true;
        }
    }
    return false;
}

} // namespace

TEST_F(EngineFixture, APauseAfterASentenceThatALongerOneContinuesDoesNotEndTheUtterance)
{
    EngineSession session(ModelPath(), {WriteContext(kDirections)});
    ASSERT_TRUE(session.Ready()) << session.TakeLog();
    session.Recognize(Say("Thank you very much.")); // a speaker profile, as after a first attempt

    // The learner stops for breath inside the longer sentence: the pause
    // after "is it far" does not end the utterance.
    const platform::PcmSound firstPart = Say("Is it far");
    const platform::PcmSound withPause = Joined(firstPart, 900, Say("from here?"));
    const EngineSession::Outcome whole = session.Recognize(withPause);
    EXPECT_TRUE(whole.Accepted("is it far from here")) << session.TakeLog();
    EXPECT_GT(whole.endOfSpeechMs, 400 + firstPart.LengthMs() + 900);

    // The shorter sentence alone is judged after the front end's trailing
    // silence, since the learner might have gone on.
    const platform::PcmSound shorter = Say("Is it far?");
    const EngineSession::Outcome alone = session.Recognize(shorter);
    EXPECT_TRUE(alone.Accepted("is it far")) << session.TakeLog();
    EXPECT_FALSE(EndedAtThePause(alone));
    EXPECT_GE(alone.endOfSpeechMs, 400 + shorter.LengthMs() + 1500);
}
