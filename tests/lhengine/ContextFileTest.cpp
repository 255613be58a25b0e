/*
 * Tests the text form of a recognition context and of a speaker profile, each read by a parser
 * that fills a struct and reports a message, and written back by a formatter. A context is a
 * header line followed by tab-separated records (name, pronunciation, sentence), with comment and
 * blank lines allowed. Its tests check what the parser reads, that formatting and parsing again
 * give the same data, and that bad input is refused with a message naming its line. Profile tests
 * check the round trip, that a refused parse leaves the target untouched, and which duplicate
 * lines and out-of-range values count as damage.
 */
#include <gtest/gtest.h>

#include "ContextFile.h"
#include "SpeakerProfile.h"

using namespace lhengine;

TEST(ContextFileTest, ReadsSentencesPronunciationsAndTheName)
{
    // The text mixes a comment line, a blank line and a CRLF ending; the output text keeps its
    // case and punctuation, while the words come from the third field.
    const std::string text = "# compiled from lesson 1\n"
                             "fcf 1\n"
                             "name\tzel_1\n"
                             "pronunciation\tanna\tAE N AH\n"
                             "sentence\tNice to meet you!\tnice to meet you\n"
                             "\n"
                             "sentence\thello my name is anna\thello my name is anna\r\n";
    ContextData context;
    std::string error;
    ASSERT_TRUE(ParseContextFile(text, context, error)) << error;
    EXPECT_EQ(context.name, "zel_1");
    ASSERT_EQ(context.sentences.size(), 2u);
    EXPECT_EQ(context.sentences[0].outputText, "Nice to meet you!");
    EXPECT_EQ(context.sentences[0].words, (std::vector<std::string>{"nice", "to", "meet", "you"}));
    EXPECT_EQ(context.pronunciations.at("anna"), (std::vector<std::string>{"AE", "N", "AH"}));

    // Reading the formatted context back must keep the sentences and pronunciations; the trailing
    // CR of the last line is gone after the round trip.
    ContextData again;
    ASSERT_TRUE(ParseContextFile(FormatContextFile(context), again, error)) << error;
    EXPECT_EQ(again.sentences.size(), 2u);
    EXPECT_EQ(again.sentences[1].outputText, "hello my name is anna");
    EXPECT_EQ(again.pronunciations, context.pronunciations);
}

TEST(ContextFileTest, FormattingGivesBackWhatWasParsed)
{
    // CR sits at the end of a name, inside a name, inside fields and before a tab, and there are
    // doubled spaces; whatever the parser kept must survive formatting.
    const char* const texts[] = {
        "fcf 1\nname\tzel_2\r\r\n", // a name ending in CR
        "fcf 1\nname\tzel\r2\n",
        "fcf 1\r\nname\tzel_3\r\nsentence\tOK.\r\tok\r\n",
        "fcf 1\nname\t\r\nsentence\t\rHi  there\t hi   there\n",
    };
    for (const char* text : texts) {
        SCOPED_TRACE(::testing::PrintToString(std::string(text)));
        ContextData context;
        std::string error;
        ASSERT_TRUE(ParseContextFile(text, context, error)) << error;
        const std::string formatted = FormatContextFile(context);
        ContextData again;
        ASSERT_TRUE(ParseContextFile(formatted, again, error)) << error;
        EXPECT_EQ(again.name, context.name);
        ASSERT_EQ(again.sentences.size(), context.sentences.size());
        for (std::size_t index = 0; index < context.sentences.size(); ++index) {
            EXPECT_EQ(again.sentences[index].outputText, context.sentences[index].outputText);
            EXPECT_EQ(again.sentences[index].words, context.sentences[index].words);
        }
        EXPECT_EQ(again.pronunciations, context.pronunciations);
        // A second formatting gives the same bytes as the first, so one round trip reaches a fixed
        // point.
        EXPECT_EQ(FormatContextFile(again), formatted);
    }
}

// One refused input, with a piece of text that its error message must contain.
struct BadContext {
    const char* text;
    const char* reason;
};

class BadContextTest : public ::testing::TestWithParam<BadContext> {};

TEST_P(BadContextTest, IsRefusedWithItsLine)
{
    ContextData context;
    std::string error;
    EXPECT_FALSE(ParseContextFile(GetParam().text, context, error));
    EXPECT_NE(error.find(GetParam().reason), std::string::npos) << error;
}

// Each case breaks one rule: empty input, a record before the header, a sentence with one field,
// an empty output text, a capitalised word, an unknown phone, an unknown record kind.
INSTANTIATE_TEST_SUITE_P(
    Cases, BadContextTest,
    ::testing::Values(BadContext{"", "empty"}, BadContext{"sentence\ta\ta\n", "line 1: not a recognition context"},
                      BadContext{"fcf 1\nsentence\tonly output\n", "line 2: unknown record"},
                      BadContext{"fcf 1\nsentence\t\thello\n", "line 2: a sentence needs"},
                      BadContext{"fcf 1\nsentence\tHello\tHello\n", "\"Hello\" is not a word"},
                      BadContext{"fcf 1\npronunciation\twifi\tW AY F Q\n", "unknown phone \"Q\""},
                      BadContext{"fcf 1\nrule\tx\n", "unknown record \"rule\""}));

TEST(SpeakerProfileTest, KeepsTheCepstralMeanAndTheSpeechItCameFrom)
{
    SpeakerProfile profile;
    profile.adaptedMs = 5230;
    profile.cepstralMean = {47.1f, -3.2f, 0.5f, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
    SpeakerProfile read;
    std::string error;
    ASSERT_TRUE(ParseSpeakerProfile(FormatSpeakerProfile(profile), read, error)) << error;
    EXPECT_EQ(read.adaptedMs, 5230u);
    ASSERT_EQ(read.cepstralMean.size(), 13u);
    // Figures are compared within 1e-3, since the text form may round them.
    EXPECT_NEAR(read.cepstralMean[0], 47.1f, 1e-3);
    EXPECT_NEAR(read.cepstralMean[1], -3.2f, 1e-3);

    // A profile with no cepstral-mean line is accepted, and its mean comes back empty.
    EXPECT_TRUE(ParseSpeakerProfile("quorvellan-speaker-profile 1\nadapted-ms 0\n", read, error));
    EXPECT_TRUE(read.cepstralMean.empty());
}

TEST(SpeakerProfileTest, ADamagedProfileIsRefusedAndLeavesTheOldOne)
{
    SpeakerProfile read;
    read.adaptedMs = 77;
    std::string error;
    // Three refusals: a wrong header, a mean of 3 figures, and 13 figures with one that is no
    // number; adaptedMs staying 77 shows that a refused parse leaves the target as it was.
    EXPECT_FALSE(ParseSpeakerProfile("something else\n", read, error));
    EXPECT_FALSE(ParseSpeakerProfile("quorvellan-speaker-profile 1\ncepstral-mean 1 2 3\n", read, error));
    EXPECT_FALSE(ParseSpeakerProfile("quorvellan-speaker-profile 1\ncepstral-mean 1 2 3 4 5 6 7 8 9 10 11 12 x\n",
                                     read, error));
    EXPECT_EQ(read.adaptedMs, 77u);
}

// The program writes each line once; a line said twice is damage, not a
// mean of 26 figures that no search can use.
TEST(SpeakerProfileTest, ALineSaidTwiceIsDamage)
{
    const std::string mean = "cepstral-mean 47.1 -3.2 0.5 1 2 3 4 5 6 7 8 9 10\n";
    const std::string adapted = "adapted-ms 5230\n";
    // Each body repeats exactly one line, in a different order.
    for (const std::string& body : {adapted + mean + mean, adapted + adapted + mean, mean + adapted + mean}) {
        SpeakerProfile read;
        std::string error;
        EXPECT_FALSE(ParseSpeakerProfile("quorvellan-speaker-profile 1\n" + body, read, error)) << body;
        // The mean stays empty, so a refused profile fills in nothing partly.
        EXPECT_TRUE(read.cepstralMean.empty()) << body;
    }
}

// Values out of range are damage too: a figure that is no count of
// milliseconds (negative, wrapped, far beyond a life of speech), a mean no
// speech has.
TEST(SpeakerProfileTest, AValueOutOfRangeIsDamage)
{
    const std::string mean = "cepstral-mean 47.1 -3.2 0.5 1 2 3 4 5 6 7 8 9 10\n";
    // Refused forms: negative, the largest 64-bit value, too large, trailing letters, an exponent,
    // an explicit plus sign, and an empty value.
    for (const char* adapted : {"-5", "18446744073709551615", "99999999999999", "12abc", "1e9", "+5", ""}) {
        SpeakerProfile read;
        std::string error;
        EXPECT_FALSE(ParseSpeakerProfile(std::string("quorvellan-speaker-profile 1\nadapted-ms ") + adapted + "\n",
                                         read, error))
            << adapted;
    }
    // The first coefficient is refused when huge in either sign, when it is nan or inf, and at
    // 1001, while 47.1 is accepted.
    for (const char* first : {"1e30", "-1e30", "1001", "nan", "inf"}) {
        SpeakerProfile read;
        std::string error;
        EXPECT_FALSE(ParseSpeakerProfile(std::string("quorvellan-speaker-profile 1\ncepstral-mean ") + first +
                                             " -3.2 0.5 1 2 3 4 5 6 7 8 9 10\n",
                                         read, error))
            << first;
    }
    SpeakerProfile read;
    std::string error;
    // 999999999999 is accepted where 99999999999999 was refused, so the upper limit on adapted-ms
    // lies between the two.
    EXPECT_TRUE(ParseSpeakerProfile("quorvellan-speaker-profile 1\nadapted-ms 999999999999\n" + mean, read, error))
        << error;
}
