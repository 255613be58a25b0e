/*
 * Reads pronunciations from a CMU-style file on demand. Load checks the file and clears the
 * caches. Prefetch scans the whole file for words not looked up before, caching the words it finds
 * in m_entries and the missing ones in m_absent. Find fetches and then looks up. One mutex guards
 * the path and both caches.
 */
#include "PronouncingDictionary.h"

#include <filesystem>
#include <fstream>

#include "TextLines.h"

namespace lhengine {

namespace {

struct Entry {
    std::string_view word;
    std::string phones;
};

// One line of the file as word (alternate marker dropped) and phones; false
// for a line that holds no entry.
bool ParseLine(std::string_view line, Entry& entry)
{
    // A gap at position 0 means the line starts with whitespace, so it names no word.
    const std::size_t gap = line.find_first_of(" \t");
    if (gap == std::string_view::npos || gap == 0) {
        return false;
    }
    entry.word = line.substr(0, gap);
    // "to(2)" becomes "to", so all alternates gather under one word.
    const std::size_t variant = entry.word.find('(');
    if (variant != std::string_view::npos) {
        entry.word = entry.word.substr(0, variant);
    }
    std::string_view phones = Trim(line.substr(gap));
    const std::size_t comment = phones.find('#');
    if (comment != std::string_view::npos) {
        phones = Trim(phones.substr(0, comment));
    }
    entry.phones = std::string(phones);
    return !entry.word.empty() && !entry.phones.empty();
}

// The size is looked at before every pass, for the file may have changed
// since the last one.
bool FitsADictionary(const std::string& path)
{
    std::error_code error;
    return std::filesystem::is_regular_file(path, error) &&
           std::filesystem::file_size(path, error) <= kLargestDictionaryFile && !error;
}

} // namespace

bool PronouncingDictionary::Load(const std::string& path)
{
    // Load only checks that one line parses; at the first such line it switches the path and drops
    // both caches.
    if (!FitsADictionary(path)) {
        return false;
    }
    std::ifstream file(path);
    if (!file) {
        return false;
    }
    std::string line;
    Entry entry;
    while (std::getline(file, line)) {
        if (ParseLine(line, entry)) {
            std::lock_guard lock(m_mutex);
            m_path = path;
            m_entries.clear();
            m_absent.clear();
            return true;
        }
    }
    return false;
}

void PronouncingDictionary::Prefetch(const std::vector<std::string>& words) const
{
    std::lock_guard lock(m_mutex);
    std::unordered_set<std::string_view> wanted;
    for (const std::string& word : words) {
        // wanted holds views into the caller's strings, which outlive this call.
        if (m_entries.count(word) == 0 && m_absent.count(word) == 0) {
            wanted.insert(word);
        }
    }
    if (wanted.empty()) {
        return;
    }
    std::ifstream file;
    // A file that no longer fits is not opened, so the loop below reads nothing and every wanted
    // word is marked absent.
    if (FitsADictionary(m_path)) {
        file.open(m_path);
    }
    std::string line;
    Entry entry;
    while (std::getline(file, line)) {
        // Cutting at '(' as well lets "to(2)" match "to" before the full parse.
        const std::size_t gap = line.find_first_of(" \t(");
        if (gap == std::string::npos || wanted.count(std::string_view(line).substr(0, gap)) == 0) {
            continue;
        }
        if (ParseLine(line, entry)) {
            m_entries[std::string(entry.word)].push_back(std::move(entry.phones));
        }
    }
    for (std::string_view word : wanted) {
        // Words that were not found are remembered, so they cost no further passes.
        if (m_entries.count(std::string(word)) == 0) {
            m_absent.insert(std::string(word));
        }
    }
}

const std::vector<std::string>* PronouncingDictionary::Find(std::string_view word) const
{
    // Prefetch takes the lock itself, so the lock is taken again only afterwards. A pointer to a
    // map value stays valid across later insertions.
    Prefetch({std::string(word)});
    std::lock_guard lock(m_mutex);
    const auto found = m_entries.find(std::string(word));
    return found == m_entries.end() ? nullptr : &found->second;
}

std::size_t PronouncingDictionary::Size() const
{
    std::lock_guard lock(m_mutex);
    return m_entries.size();
}

} // namespace lhengine
