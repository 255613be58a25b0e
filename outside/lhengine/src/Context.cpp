/*
 * Finds the first word, in sentence order, that neither the context's own pronunciations nor the
 * dictionary covers.
 */
#include "Context.h"

namespace lhengine {

std::string FirstUnknownWord(const ContextData& context, const PronouncingDictionary& dictionary)
{
    std::vector<std::string> wanted;
    for (const ContextSentence& sentence : context.sentences) {
        for (const std::string& word : sentence.words) {
            if (context.pronunciations.count(word) == 0) {
                wanted.push_back(word);
            }
        }
    }
    // A word repeated across sentences is queued once per occurrence, and words the context
    // pronounces are skipped in both passes.
    dictionary.Prefetch(wanted); // one pass over the file for the whole context
    for (const ContextSentence& sentence : context.sentences) {
        for (const std::string& word : sentence.words) {
            if (context.pronunciations.count(word) == 0 && dictionary.Find(word) == nullptr) {
                return word;
            }
        }
    }
    return {};
}

} // namespace lhengine
