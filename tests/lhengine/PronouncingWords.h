#pragma once

#include <string>

#include "PronouncingDictionary.h"

// The recogniser's pronouncing dictionary, read as the engine reads it, with
// what the corpus asks of it.
class PronouncingWords {
public:
    // False when the file cannot be read or holds no word.
    bool Load(const std::string& path) { return m_dictionary.Load(path); }
    bool Has(const std::string& word) const { return m_dictionary.Find(word) != nullptr; }
    // True when one pronunciation of each is the same: a learner saying one
    // cannot be told from saying the other.
    bool SoundAlike(const std::string& first, const std::string& second) const;

private:
    lhengine::PronouncingDictionary m_dictionary;
};
