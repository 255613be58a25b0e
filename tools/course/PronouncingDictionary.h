#pragma once

#include <string>
#include <string_view>
#include <unordered_set>

#include "LessonSource.h"

namespace course {

// The words of the recogniser's pronouncing dictionary (a CMU-style file:
// "word PH ON ES" a line, alternates written "word(2)").
class PronouncingDictionary {
public:
    // False when the file cannot be read or holds no word.
    bool Load(const std::string& path);
    bool Knows(std::string_view word) const;
    std::size_t Size() const { return m_words.size(); }

private:
    std::unordered_set<std::string> m_words;
};

// Every word of every recognition text is known to the dictionary or
// pronounced by the lesson itself; otherwise false with the place of the
// first unknown word.
bool CheckRecognitionWords(const LessonSource& lesson, const PronouncingDictionary& dictionary, SourceError& error);

} // namespace course
