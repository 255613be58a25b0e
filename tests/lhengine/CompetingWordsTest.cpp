#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <optional>

#include "CompetingWords.h"
#include "ModelManifest.h"
#include "TempFolder.h"

using namespace lhengine;

namespace {

// A small pronouncing dictionary in the model's spelling.
std::shared_ptr<const PronouncingDictionary> SmallDictionary(testsupport::TempFolder& folder)
{
    const std::string path = folder.File("small.dict");
    std::ofstream(path) << "a AH\na(2) EY\nthe DH AH\nthe(2) DH IY\nhave HH AE V\nhad HH AE D\nhas HH AE Z\n"
                           "where W EH R\nwhen W EH N\nwere W ER\ndo D UW\ndid D IH D\ncan K AE N\ncould K UH D\n"
                           "is IH Z\nwas W AA Z\nyou Y UW\nhim HH IH M\nfriend F R EH N D\nfriends F R EH N D Z\n"
                           "ask AE S K\nasked AE S K T\nto T UW\ntwo T UW\ntoo T UW\nmeet M IY T\nmeat M IY T\n"
                           "meets M IY T S\nneat N IY T\nseat S IY T\nad AE D\nthis DH IH S\nthi DH IY\n"
                           "please P L IY Z\npleased P L IY Z D\nfar F AA R\nfared F EH R D\n"
                           "takes T EY K S\ntake T EY K\ntak T AE K\n";
    auto dictionary = std::make_shared<PronouncingDictionary>();
    EXPECT_TRUE(dictionary->Load(path));
    return dictionary;
}

std::vector<std::string> Names(const std::vector<CompetingWords::Competitor>& competitors)
{
    std::vector<std::string> names;
    for (const auto& competitor : competitors) {
        names.push_back(competitor.word);
    }
    return names;
}

bool Has(const std::vector<std::string>& names, const std::string& name)
{
    return std::find(names.begin(), names.end(), name) != names.end();
}

} // namespace

TEST(CompetingWords, TheSlipsOfALearnerCompeteAndHomophonesNever)
{
    testsupport::TempFolder folder;
    const auto dictionary = SmallDictionary(folder);
    const CompetingWords competing(dictionary);
    // The lesson's own words: "seat" is one phone from "meet", "two" sounds
    // like "to", "coffee" like neither.
    const CompetingWords::Vocabulary lesson = {{"meet", {"M IY T"}},     {"seat", {"S IY T"}},
                                               {"two", {"T UW"}},        {"coffee", {"K AA F IY"}},
                                               {"hello", {"HH AH L OW"}}, {"is", {"IH Z"}}};

    // What the competitor is to the word: a slip of form, another word that
    // sounds alike or shares its class, another word of the lesson that
    // sounds unlike it, or no competitor at all.
    using Slip = CompetingWords::Slip;
    const std::optional<Slip> kNoCompetitor;
    struct Case {
        const char* word;
        const char* competitor;
        std::optional<Slip> expect;
    };
    const Case cases[] = {
        {"the", "a", Slip::Form},          // articles
        {"have", "had", Slip::Form},       // auxiliaries and tense
        {"do", "did", Slip::Form},         // auxiliaries
        {"can", "could", Slip::Form},      // modals
        {"is", "was", Slip::Form},         // forms of be
        {"friend", "friends", Slip::Form}, // plurals
        {"ask", "asked", Slip::Form},      // tense endings
        {"meet", "meets", Slip::Form},     // inflections
        {"a", "ad", kNoCompetitor},        // a closed class's word has no inflections
        {"this", "thi", kNoCompetitor},
        {"please", "pleased", kNoCompetitor}, // nor has an interjection
        {"takes", "take", Slip::Form},     // a base form sounds as the word without its ending
        {"takes", "tak", kNoCompetitor},   // a spelling without the ending that sounds otherwise
        {"far", "fared", kNoCompetitor},   // a spelling with an ending that sounds otherwise
        {"where", "when", Slip::Word},     // question words
        {"you", "him", Slip::Word},        // pronouns
        {"meet", "seat", Slip::Word},      // a lesson word one phone away
        {"meet", "neat", kNoCompetitor},   // one phone away but not a word of the lesson
        {"meet", "coffee", Slip::UnlikeWord}, // any other content word of the lesson
        {"meet", "hello", kNoCompetitor},  // but no interjection
        {"meet", "is", kNoCompetitor},     // nor a closed-class word
        {"is", "coffee", kNoCompetitor},   // a closed-class word keeps to its class
        {"please", "coffee", kNoCompetitor}, // an interjection has no content-word slips
        {"meet", "meat", kNoCompetitor},   // homophones
        {"to", "two", kNoCompetitor},
        {"to", "too", kNoCompetitor},
        {"the", "the", kNoCompetitor},     // never itself
    };
    for (const Case& test : cases) {
        const std::vector<std::string>* pronunciations = dictionary->Find(test.word);
        ASSERT_NE(pronunciations, nullptr) << test.word;
        const auto competitors = competing.Of(test.word, *pronunciations, lesson);
        const auto found = std::find_if(competitors.begin(), competitors.end(),
                                        [&test](const auto& competitor) { return competitor.word == test.competitor; });
        const std::optional<Slip> got =
            found == competitors.end() ? kNoCompetitor : std::optional<Slip>(found->slip);
        EXPECT_EQ(got, test.expect) << test.word << " / " << test.competitor;
    }
}

TEST(CompetingWords, CompetitorsKeepAllTheirPronunciationsAndUnknownWordsAreSkipped)
{
    testsupport::TempFolder folder;
    const auto dictionary = SmallDictionary(folder);
    const CompetingWords competing(dictionary);
    const auto competitors = competing.Of("the", *dictionary->Find("the"), {});
    const auto a = std::find_if(competitors.begin(), competitors.end(), [](const auto& c) { return c.word == "a"; });
    ASSERT_NE(a, competitors.end());
    EXPECT_EQ(a->pronunciations, (std::vector<std::string>{"AH", "EY"}));
    // "those", "these" and the others of the class are not in this dictionary.
    EXPECT_FALSE(Has(Names(competitors), "those"));
    // Without a dictionary only the lesson's words can compete.
    const CompetingWords bare(nullptr);
    EXPECT_EQ(Names(bare.Of("meet", {"M IY T"}, {{"seat", {"S IY T"}}})), std::vector<std::string>{"seat"});
}
