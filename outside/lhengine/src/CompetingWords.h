#pragma once

#include <memory>
#include <map>
#include <string>
#include <vector>

#include "PronouncingDictionary.h"

namespace lhengine {

// The words a learner may say in place of a word of a sentence: the other
// members of its closed word class (the/a, have/had, where/when, do/did,
// can/could, is/was, you/him, in/on), its inflections (plurals, tense and
// -ing forms, said as the word with an ending, or the word as one of them
// without it), the words of the lesson whose pronunciation differs from one
// of its own by one phone, and, in place of a content word, every other
// content word of the lesson however unlike it sounds (left for right, tea
// for coffee: the words being learnt are the ones mixed up). Homophones are
// never competitors: a sentence that sounds the same is the same attempt.
// Words outside the lesson that merely sound alike are left out: a learner's
// slip is a word the learner knows, and rare look-alikes would only take the
// place of a word said with an accent.
class CompetingWords {
public:
    // How a competitor differs from the word: in grammatical form (another
    // article or determiner, another form of be, have, do or a modal, an
    // inflection), as another word that sounds alike or shares its class,
    // or as another content word of the lesson that sounds unlike it.
    enum class Slip { Form, Word, UnlikeWord };
    struct Competitor {
        std::string word;
        std::vector<std::string> pronunciations;
        Slip slip = Slip::Word;
    };
    // The words of the lesson with their pronunciations.
    using Vocabulary = std::map<std::string, std::vector<std::string>>;

    // The word belongs to a closed class (articles and determiners, forms of
    // be, have and do, modals, pronouns, question words, prepositions,
    // conjunctions): its competitors are the other members of its class.
    static bool InClosedClass(const std::string& word);

    explicit CompetingWords(std::shared_ptr<const PronouncingDictionary> dictionary);

    // Reads the pronunciations of every word that may compete with a word of
    // the lesson in one pass over the dictionary, so that Of needs none.
    void Prefetch(const Vocabulary& lesson) const;
    // The competitors of a word said with these pronunciations, closed-class
    // partners first, then inflections, then the lesson's words.
    std::vector<Competitor> Of(const std::string& word, const std::vector<std::string>& pronunciations,
                               const Vocabulary& lesson) const;

private:
    std::shared_ptr<const PronouncingDictionary> m_dictionary;
};

} // namespace lhengine
