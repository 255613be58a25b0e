#include "CompetingWords.h"

#include <algorithm>
#include <set>
#include <string_view>

#include "TextLines.h"

namespace lhengine {

namespace {

struct ClosedClass {
    CompetingWords::Slip slip;
    std::vector<std::string_view> members;
};

// Words of one closed class stand in for each other in a learner's
// mistakes.
const std::vector<ClosedClass>& ClosedClasses()
{
    using Slip = CompetingWords::Slip;
    static const std::vector<ClosedClass> classes = {
        {Slip::Form,
         {"a", "an", "the", "this", "that", "these", "those", "some", "any", "my", "your", "his", "her", "its", "our",
          "their"}},
        {Slip::Form, {"am", "is", "are", "was", "were", "be", "been", "being"}},
        {Slip::Form, {"have", "has", "had", "having"}},
        {Slip::Form, {"do", "does", "did", "done", "doing"}},
        {Slip::Form, {"can", "could", "will", "would", "shall", "should", "may", "might", "must"}},
        {Slip::Word, {"i", "you", "he", "she", "it", "we", "they", "me", "him", "her", "us", "them"}},
        {Slip::Word,
         {"i'm", "you're", "he's", "she's", "it's", "we're", "they're", "i've", "you've", "we've", "they've", "i'll",
          "you'll", "he'll", "she'll", "it'll", "we'll", "they'll", "i'd", "you'd", "he'd", "she'd", "we'd", "they'd"}},
        {Slip::Word, {"what", "where", "when", "who", "whom", "whose", "why", "how", "which"}},
        {Slip::Word, {"in", "on", "at", "to", "for", "from", "of", "with", "by", "about", "into", "onto", "up", "off"}},
        {Slip::Word, {"here", "there", "where"}},
        {Slip::Word, {"now", "then", "than"}},
        {Slip::Word, {"and", "or", "but", "so"}},
        {Slip::Word, {"no", "not", "now", "know"}},
    };
    return classes;
}

// Words said as they stand, never inflected.
bool IsInterjection(const std::string& word)
{
    static const std::set<std::string_view> interjections = {"hello", "hi",  "hey", "please", "okay", "ok",
                                                             "yes",   "yeah", "sorry", "bye",  "goodbye", "oh"};
    return interjections.count(word) != 0;
}

// Neither a member of a closed class nor an interjection: a word whose
// slips are its inflections and the lesson's other content words.
bool IsContentWord(const std::string& word)
{
    return !CompetingWords::InClosedClass(word) && !IsInterjection(word);
}

// Spellings of the inflections and base forms a word may be confused with.
// A word of a closed class has none: its forms are the other members of its
// class, and its spelling with an ending is no form of it ("a" and "ad",
// "this" and "thi"). Nor has an interjection, whose spelling with an ending
// is another word that no learner would say in its place ("please" and
// "pleased").
std::vector<std::string> Inflections(const std::string& word)
{
    if (!IsContentWord(word)) {
        return {};
    }
    std::vector<std::string> forms = {word + "s", word + "es", word + "ed", word + "d", word + "ing", word + "'s"};
    const auto endsWith = [&word](std::string_view ending) {
        return word.size() > ending.size() + 1 && word.compare(word.size() - ending.size(), ending.size(), ending) == 0;
    };
    for (std::string_view ending : {"s", "es", "ed", "d", "ing", "'s"}) {
        if (endsWith(ending)) {
            forms.push_back(word.substr(0, word.size() - ending.size()));
        }
    }
    if (endsWith("y")) {
        forms.push_back(word.substr(0, word.size() - 1) + "ies");
        forms.push_back(word.substr(0, word.size() - 1) + "ied");
    }
    if (endsWith("ies") || endsWith("ied")) {
        forms.push_back(word.substr(0, word.size() - 3) + "y");
    }
    return forms;
}

// Phone edit distance of two pronunciations is at most one.
bool OnePhoneApart(const std::string& first, const std::string& second)
{
    const std::vector<std::string> one = SplitWords(first);
    const std::vector<std::string> two = SplitWords(second);
    const std::vector<std::string>& longer = one.size() >= two.size() ? one : two;
    const std::vector<std::string>& shorter = one.size() >= two.size() ? two : one;
    if (longer.size() - shorter.size() > 1) {
        return false;
    }
    std::size_t head = 0;
    while (head < shorter.size() && longer[head] == shorter[head]) {
        ++head;
    }
    std::size_t tail = 0;
    while (tail < shorter.size() - head && longer[longer.size() - 1 - tail] == shorter[shorter.size() - 1 - tail]) {
        ++tail;
    }
    // What differs lies between the common head and tail: at most one phone
    // of the longer against at most one of the shorter.
    return longer.size() - head - tail <= 1 && shorter.size() - head - tail <= 1;
}

// Some pronunciation of the form is one of the stem's with an ending: the
// way an inflection sounds ("ask" and "asked", "take" and "takes"). A
// spelling with an ending that sounds otherwise is another word ("li" and
// "lied", "far" and "fared", "good" and "goo").
bool SaidWithAnEnding(const std::vector<std::string>& stemPronunciations,
                      const std::vector<std::string>& formPronunciations)
{
    for (const std::string& stem : stemPronunciations) {
        const std::vector<std::string> stemPhones = SplitWords(stem);
        for (const std::string& form : formPronunciations) {
            const std::vector<std::string> formPhones = SplitWords(form);
            if (formPhones.size() > stemPhones.size() &&
                std::equal(stemPhones.begin(), stemPhones.end(), formPhones.begin())) {
                return true;
            }
        }
    }
    return false;
}

} // namespace

bool CompetingWords::InClosedClass(const std::string& word)
{
    // Asked of every pair of the lesson's words as the grammar is built.
    static const std::set<std::string_view> members = [] {
        std::set<std::string_view> all;
        for (const ClosedClass& closedClass : ClosedClasses()) {
            all.insert(closedClass.members.begin(), closedClass.members.end());
        }
        return all;
    }();
    return members.count(word) != 0;
}

CompetingWords::CompetingWords(std::shared_ptr<const PronouncingDictionary> dictionary)
    : m_dictionary(std::move(dictionary))
{
}

void CompetingWords::Prefetch(const Vocabulary& lesson) const
{
    if (m_dictionary == nullptr) {
        return;
    }
    std::vector<std::string> candidates;
    for (const ClosedClass& closedClass : ClosedClasses()) {
        for (std::string_view member : closedClass.members) {
            candidates.emplace_back(member);
        }
    }
    for (const auto& [word, pronunciations] : lesson) {
        const std::vector<std::string> forms = Inflections(word);
        candidates.insert(candidates.end(), forms.begin(), forms.end());
    }
    m_dictionary->Prefetch(candidates);
}

std::vector<CompetingWords::Competitor> CompetingWords::Of(const std::string& word,
                                                           const std::vector<std::string>& pronunciations,
                                                           const Vocabulary& lesson) const
{
    std::vector<Competitor> competitors;
    const std::set<std::string> own(pronunciations.begin(), pronunciations.end());
    std::set<std::string> taken = {word};
    const auto add = [&](const std::string& candidate, const std::vector<std::string>* said, Slip slip) {
        if (said == nullptr || taken.count(candidate) != 0) {
            return;
        }
        for (const std::string& pronunciation : *said) {
            if (own.count(pronunciation) != 0) {
                return; // a homophone
            }
        }
        taken.insert(candidate);
        competitors.push_back({candidate, *said, slip});
    };
    const auto fromDictionary = [this](const std::string& candidate) {
        return m_dictionary != nullptr ? m_dictionary->Find(candidate) : nullptr;
    };

    for (const ClosedClass& closedClass : ClosedClasses()) {
        const auto& members = closedClass.members;
        if (std::find(members.begin(), members.end(), word) != members.end()) {
            for (std::string_view member : members) {
                add(std::string(member), fromDictionary(std::string(member)), closedClass.slip);
            }
        }
    }
    for (const std::string& form : Inflections(word)) {
        const std::vector<std::string>* said = fromDictionary(form);
        const bool soundsInflected =
            said != nullptr && (SaidWithAnEnding(pronunciations, *said) || SaidWithAnEnding(*said, pronunciations));
        if (soundsInflected) {
            add(form, said, Slip::Form);
        }
    }
    const bool contentWord = IsContentWord(word);
    for (const auto& [candidate, said] : lesson) {
        bool near = false;
        for (const std::string& theirs : said) {
            for (const std::string& mine : pronunciations) {
                near = near || OnePhoneApart(theirs, mine);
            }
        }
        if (near) {
            add(candidate, &said, Slip::Word);
        } else if (contentWord && IsContentWord(candidate)) {
            add(candidate, &said, Slip::UnlikeWord);
        }
    }
    return competitors;
}

} // namespace lhengine
