#pragma once

#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace lhengine {

// A CMU-style pronouncing dictionary: "word PH ON ES" a line, alternates
// written "word(2)". Words are kept as the file spells them (lower case).
class PronouncingDictionary {
public:
    // False when the file cannot be read or holds no word.
    bool Load(const std::string& path);
    // The pronunciations of the word, first the main one; null when unknown.
    const std::vector<std::string>* Find(std::string_view word) const;
    std::size_t Size() const { return m_entries.size(); }

private:
    std::unordered_map<std::string, std::vector<std::string>> m_entries;
};

} // namespace lhengine
