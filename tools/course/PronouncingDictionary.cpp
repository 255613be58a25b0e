/*
 * Loads the head word of each dictionary line into a set, then checks every recognition word of a
 * lesson against that set or the lesson's own pronounce entries, stopping at the first word found
 * in neither.
 */
#include "PronouncingDictionary.h"

#include <algorithm>
#include <fstream>

namespace course {

bool PronouncingDictionary::Load(const std::string& path)
{
    m_words.clear();
    std::ifstream file(path);
    std::string line;
    while (std::getline(file, line)) {
        // The word ends at the first blank, tab or '(', so an alternate "read(2)" adds "read"
        // again, which the set keeps once; a line with none of these is taken whole.
        std::size_t end = line.find_first_of(" \t(");
        // A line starting with a separator carries no word.
        if (end == 0 || line.empty()) {
            continue;
        }
        m_words.emplace(line.substr(0, end));
    }
    // An unreadable file yields no lines and so reports false just as an empty one does.
    return !m_words.empty();
}

bool PronouncingDictionary::Knows(std::string_view word) const
{
    return m_words.contains(std::string(word));
}

bool CheckRecognitionWords(const LessonSource& lesson, const PronouncingDictionary& dictionary, SourceError& error)
{
    auto pronounced = [&](const std::string& word) {
        return std::any_of(lesson.pronunciations.begin(), lesson.pronunciations.end(),
                           [&](const Pronunciation& entry) { return entry.word == word; });
    };
    auto check = [&](const SourceSentence& sentence) {
        for (const std::string& word : SplitWords(sentence.recognition)) {
            if (!dictionary.Knows(word) && !pronounced(word)) {
                // Uses the line of the recognition field rather than the record's header.
                error = {lesson.file, sentence.recognitionLine,
                         "the recogniser does not know the word \"" + word +
                             "\"; choose another word or give its phones in the lesson header, as in "
                             "\"pronounce: " + word + " ...\""};
                return false;
            }
        }
        return true;
    };
    // Key sentences are checked before dialog lines, so the reported word is the first in that
    // order.
    for (const SourceSentence& sentence : lesson.keySentences) {
        if (!check(sentence)) {
            return false;
        }
    }
    for (const auto& dialog : lesson.dialogs) {
        for (const SourceSentence& sentence : dialog) {
            if (!check(sentence)) {
                return false;
            }
        }
    }
    return true;
}

} // namespace course
