#pragma once

#include <cstdint>
#include <mutex>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace lhengine {

// A CMU-style pronouncing dictionary: "word PH ON ES" a line, alternates
// written "word(2)". Words are kept as the file spells them (lower case).
// Only the words asked for are kept: the whole table would take megabytes
// while a lesson uses a few hundred words. Any thread.
// The full CMU dictionary is 3.3 MB; a file beyond this is refused unread.
inline constexpr std::uintmax_t kLargestDictionaryFile = 32u << 20;

class PronouncingDictionary {
public:
    // Remembers the file; false when it cannot be read, is larger than
    // kLargestDictionaryFile or holds no word. Later passes over a file that
    // has grown beyond that find nothing.
    bool Load(const std::string& path);
    // Reads the pronunciations of these words in one pass over the file;
    // words asked for before are skipped.
    void Prefetch(const std::vector<std::string>& words) const;
    // The pronunciations of the word, first the main one; null when unknown.
    // A word not asked for before costs one pass over the file. The pointer
    // stays valid as long as the dictionary.
    const std::vector<std::string>* Find(std::string_view word) const;
    // Words read into memory so far.
    std::size_t Size() const;

private:
    std::string m_path;
    mutable std::mutex m_mutex;
    mutable std::unordered_map<std::string, std::vector<std::string>> m_entries;
    mutable std::unordered_set<std::string> m_absent;
};

} // namespace lhengine
