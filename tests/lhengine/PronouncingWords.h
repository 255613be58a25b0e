#pragma once

#include <map>
#include <set>
#include <string>

// The words of the recogniser's pronouncing dictionary with their
// pronunciations ("word PH ON ES" a line; alternates as "word(2)").
class PronouncingWords {
public:
    // False when the file cannot be read or holds no word.
    bool Load(const std::string& path);
    bool Has(const std::string& word) const { return m_pronunciations.count(word) > 0; }
    // True when one pronunciation of each is the same: a learner saying one
    // cannot be told from saying the other.
    bool SoundAlike(const std::string& first, const std::string& second) const;

private:
    std::map<std::string, std::set<std::string>> m_pronunciations;
};
