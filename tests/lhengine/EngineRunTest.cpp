#include <algorithm>

#include "EngineFixture.h"
#include "SpeakerProfile.h"
#include "SpeechConditions.h"

namespace {

const char* const kGreetings = "sentence\tnice to meet you\tnice to meet you\n"
                               "sentence\twhere are you from\twhere are you from\n"
                               "sentence\tsee you later\tsee you later\n";

std::size_t FirstRecordWith(const EngineSession::Outcome& outcome, std::uint32_t bit)
{
    for (std::size_t index = 0; index < outcome.events.size(); ++index) {
        if ((outcome.events[index] & bit) != 0) {
            return index;
        }
    }
    return outcome.events.size();
}

platform::PcmSound Noise(int milliseconds)
{
    platform::PcmSound sound;
    sound.format = platform::kMicrophoneFormat;
    std::uint32_t state = 99;
    for (int index = 0; index < 16 * milliseconds; ++index) {
        state = state * 1103515245u + 12345u;
        const auto value = static_cast<std::int16_t>(static_cast<int>((state >> 16) % 12001) - 6000);
        sound.samples.push_back(static_cast<std::byte>(value & 0xFF));
        sound.samples.push_back(static_cast<std::byte>((value >> 8) & 0xFF));
    }
    return sound;
}

} // namespace

TEST_F(EngineFixture, ASentenceEndsWithCaptureStoppedBeforeItsResult)
{
    EngineSession session(ModelPath(), {WriteContext(kGreetings)});
    ASSERT_TRUE(session.Ready()) << session.TakeLog();
    const EngineSession::Outcome outcome = session.Recognize(Say("Nice to meet you."));

    ASSERT_FALSE(outcome.events.empty());
    EXPECT_EQ(FirstRecordWith(outcome, LH_AUDIOCHAIN_EVENT_BOS), 0u);
    const std::size_t stop = FirstRecordWith(outcome, LH_AUDIOCHAIN_EVENT_STOP_AUDIOIN);
    const std::size_t result = FirstRecordWith(outcome, LH_AUDIOCHAIN_EVENT_RESULT);
    ASSERT_LT(result, outcome.events.size());
    EXPECT_LT(stop, result); // an earlier record: the recording is complete when the result comes
    EXPECT_NE(outcome.events[stop] & (LH_AUDIOCHAIN_EVENT_TS_REC | LH_AUDIOCHAIN_EVENT_TS_FX), 0u);
    EXPECT_NE(outcome.events[result] & LH_AUDIOCHAIN_EVENT_END_OF_PASS, 0u);
    EXPECT_EQ(result + 1, outcome.events.size());
    EXPECT_EQ(outcome.stopReason, LH_STOPREASON_END_OF_UTTERANCE);

    ASSERT_EQ(outcome.hypotheses.size(), 1u);
    EXPECT_EQ(outcome.hypotheses[0].second, "nice to meet you");
    EXPECT_GE(outcome.hypotheses[0].first, 4000);
    EXPECT_LE(outcome.hypotheses[0].first, 10000);
}

TEST_F(EngineFixture, AWholeSentenceEndsSoonerThanTheTrailingSilence)
{
    EngineSession session(ModelPath(), {WriteContext(kGreetings)});
    const platform::PcmSound speech = Say("Where are you from?");
    const EngineSession::Outcome inGrammar = session.Recognize(speech);
    const std::uint32_t spokenUntil = 400 + speech.LengthMs();
    EXPECT_TRUE(inGrammar.Accepted("where are you from"));
    EXPECT_NE(inGrammar.events[FirstRecordWith(inGrammar, LH_AUDIOCHAIN_EVENT_STOP_AUDIOIN)] & LH_AUDIOCHAIN_EVENT_TS_REC, 0u);
    EXPECT_LT(inGrammar.endOfSpeechMs, spokenUntil + 1200);
    const std::string log = session.TakeLog();
    EXPECT_NE(log.find("accepted \"where are you from"), std::string::npos) << "the decision made at the pause\n"
                                                                              << log;

    // What no sentence completes ends after the front end's 2000 ms.
    const platform::PcmSound other = Say("The weather is very cold in winter.");
    const EngineSession::Outcome outOfGrammar = session.Recognize(other);
    EXPECT_GE(outOfGrammar.endOfSpeechMs, 400 + other.LengthMs() + 1500);
    EXPECT_NE(outOfGrammar.events[FirstRecordWith(outOfGrammar, LH_AUDIOCHAIN_EVENT_STOP_AUDIOIN)] &
                  LH_AUDIOCHAIN_EVENT_TS_FX,
              0u);
    EXPECT_TRUE(outOfGrammar.hypotheses.empty());
}

TEST_F(EngineFixture, TheOutputTextIsReturnedByteForByteForEverySentenceWithTheWordsHeard)
{
    EngineSession session(ModelPath(), {WriteContext("sentence\tNice to meet you!\tnice to meet you\n"
                                                     "sentence\tnice to meet you\tnice to meet you\n"
                                                     "sentence\tsee you later\tsee you later\n")});
    const EngineSession::Outcome outcome = session.Recognize(Say("Nice to meet you."));
    ASSERT_EQ(outcome.hypotheses.size(), 2u);
    EXPECT_EQ(outcome.hypotheses[0].second, "Nice to meet you!");
    EXPECT_EQ(outcome.hypotheses[1].second, "nice to meet you");
    EXPECT_EQ(outcome.hypotheses[0].first, outcome.hypotheses[1].first);
}

TEST_F(EngineFixture, SilenceEndsWithTheNoSpeechTimeOut)
{
    EngineSession session(ModelPath(), {WriteContext(kGreetings)});
    const EngineSession::Outcome outcome = session.Recognize(platform::PcmSound{platform::kMicrophoneFormat, {}});
    ASSERT_FALSE(outcome.events.empty());
    const std::uint32_t last = outcome.events.back();
    EXPECT_NE(last & LH_AUDIOCHAIN_EVENT_TIMEOUT, 0u);
    EXPECT_NE(last & LH_AUDIOCHAIN_EVENT_NO_SPEECH, 0u);
    EXPECT_NE(last & LH_AUDIOCHAIN_EVENT_STOP_AUDIOIN, 0u);
    EXPECT_NE(last & LH_AUDIOCHAIN_EVENT_FX_ABNORMCOND, 0u); // nothing but zeros
    EXPECT_EQ(outcome.stopReason, LH_STOPREASON_TIMEOUT);
    EXPECT_EQ(outcome.endOfSpeechMs, 10020u); // the first frame past the 10000 ms
    std::uint32_t condition = 0;
    EXPECT_EQ(lh_FxGetAbnormCondition(session.FrontEnd(), &condition), LH_OK);
    EXPECT_EQ(condition, LH_FX_NOSIGNAL);
    EXPECT_TRUE(outcome.hypotheses.empty());
}

TEST_F(EngineFixture, TheMaximumDurationEndsARunThatNeverEnds)
{
    EngineSession session(ModelPath(), {WriteContext(kGreetings)});
    ASSERT_EQ(lh_ConfigSetParam(session.AudioSource(), LH_AUDIOSOURCE_PARAM_MAX_DURATION, 3000), LH_OK);
    const EngineSession::Outcome outcome = session.Recognize(Noise(6000), 0);
    ASSERT_FALSE(outcome.events.empty());
    EXPECT_NE(outcome.events.back() & LH_AUDIOCHAIN_EVENT_TIMEOUT, 0u);
    EXPECT_EQ(outcome.endOfSpeechMs, 3000u);
    EXPECT_EQ(outcome.stopReason, LH_STOPREASON_TIMEOUT);
    EXPECT_TRUE(outcome.hypotheses.empty());
}

TEST_F(EngineFixture, ABreakEndsTheRunAtOnce)
{
    EngineSession session(ModelPath(), {WriteContext(kGreetings)});
    ASSERT_EQ(lh_AudioSourceStart(session.AudioSource()), LH_OK);
    std::vector<std::int16_t> frame(320, 0);
    ASSERT_EQ(lh_AudioSourceSupplyData(session.AudioSource(), frame.data(), 640), LH_OK);
    ASSERT_EQ(lh_AudioSourceBreak(session.AudioSource()), LH_OK);
    LH_AUDIOCHAIN_EVENT_INFO events{};
    std::uint32_t stopReason = 0;
    int needData = 0;
    EXPECT_EQ(lh_AudioSourceAdvance(session.AudioSource(), &events, &stopReason, &needData), LH_OK);
    EXPECT_EQ(stopReason, LH_STOPREASON_BREAK);
    EXPECT_EQ(events.type, 0u);
}

TEST_F(EngineFixture, TheSpeakerProfileKeepsTheCepstralMeanOfWhatWasSaid)
{
    std::string profile;
    {
        EngineSession session(ModelPath(), {WriteContext(kGreetings)});
        EXPECT_NE(session.ArchivedProfile().find("adapted-ms 0"), std::string::npos);
        session.Recognize(Say("Nice to meet you."));
        session.Recognize(Say("See you later."));
        profile = session.ArchivedProfile();
    }
    EXPECT_NE(profile.find("cepstral-mean "), std::string::npos) << profile;
    EXPECT_EQ(profile.find("adapted-ms 0\n"), std::string::npos) << profile;

    EngineSession next(ModelPath(), {WriteContext(kGreetings)}, profile);
    EXPECT_NE(next.TakeLog().find("speaker profile of "), std::string::npos);
    EXPECT_EQ(next.ArchivedProfile(), profile); // carried over until new speech is heard
}

namespace {

// The cepstral mean of an archived profile (empty when it has none).
std::vector<float> ProfileMean(const std::string& archived)
{
    lhengine::SpeakerProfile profile;
    std::string error;
    return lhengine::ParseSpeakerProfile(archived, profile, error) ? profile.cepstralMean : std::vector<float>{};
}

} // namespace

// A learner says the same sentence again and again, and the profile learns
// the cepstral mean of what was heard, the silence about it included. Its
// first coefficient is the mean log energy: silence that is exact zeros (a
// noise gate, a noise suppressor, the file microphone) must count as the
// silence of a quiet room, not drag it down at every attempt until no
// sentence passes.
TEST_F(EngineFixture, DigitalSilenceTeachesTheProfileWhatARoomsNoiseFloorWould)
{
    const platform::PcmSound speech = Say("Nice to meet you.");
    ASSERT_FALSE(speech.samples.empty());
    struct Framing {
        const char* name;
        platform::PcmSound heard;
        int pauseBeforeMs; // then zeros until the engine ends the run
    };
    const Framing framings[] = {
        {"digital silence", speech, 400},
        {"a room's noise floor", WithNoiseFloor(speech, -66.0, 400, 3000, 3), 0},
    };
    std::vector<float> learnt[2];
    for (int index = 0; index < 2; ++index) {
        const Framing& framing = framings[index];
        EngineSession session(ModelPath(), {WriteContext(kGreetings)});
        ASSERT_TRUE(session.Ready()) << session.TakeLog();
        for (int attempt = 1; attempt <= 5; ++attempt) {
            EXPECT_TRUE(session.Recognize(framing.heard, framing.pauseBeforeMs).Accepted("nice to meet you"))
                << framing.name << ", attempt " << attempt << ": " << LastDecision(session.TakeLog());
        }
        learnt[index] = ProfileMean(session.ArchivedProfile());
        ASSERT_FALSE(learnt[index].empty()) << framing.name;
    }
    EXPECT_NEAR(learnt[0][0], learnt[1][0], 3.0);
}

// A learner who met digital silence before it was heard as a room keeps, in
// the stored profile, the mean it dragged down: this one is what five
// attempts of "Hello, my name is Anna." framed by exact zeros left, a mean
// log energy of 40 against about 52 for the same speech. The profile learns
// from every attempt, passed or not, so the learner's right sentences pass
// again from the second attempt on, whatever the first does.
TEST_F(EngineFixture, AProfileThatDigitalSilenceDraggedDownIsOutgrownAfterOneAttempt)
{
    const std::string draggedDown = "quorvellan-speaker-profile 1\n"
                                    "adapted-ms 16500\n"
                                    "cepstral-mean 40.0766 -0.0796 -7.1038 17.3746 -17.6532 2.2773 -3.9944 "
                                    "-18.2059 -3.9042 -13.4549 12.7644 -8.2006 -5.4104\n";
    const platform::PcmSound speech =
        testsupport::SpokenText("Hello, my name is Anna.", testsupport::Voice{"en-us", 175});
    ASSERT_FALSE(speech.samples.empty());
    EngineSession session(ModelPath(), {LessonContext(1)}, draggedDown);
    ASSERT_TRUE(session.Ready()) << session.TakeLog();
    ASSERT_NE(session.TakeLog().find("speaker profile of "), std::string::npos);
    session.Recognize(speech, 300);
    session.TakeLog();
    for (int attempt = 2; attempt <= 5; ++attempt) {
        EXPECT_TRUE(session.Recognize(speech, 300).Accepted("hello my name is anna"))
            << "attempt " << attempt << ": " << LastDecision(session.TakeLog());
    }
}
