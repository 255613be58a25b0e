#include "PronouncingDictionary.h"

#include <fstream>

#include "TextLines.h"

namespace lhengine {

bool PronouncingDictionary::Load(const std::string& path)
{
    std::ifstream file(path);
    if (!file) {
        return false;
    }
    m_entries.clear();
    std::string line;
    while (std::getline(file, line)) {
        const std::size_t gap = line.find_first_of(" \t");
        if (gap == std::string::npos || gap == 0) {
            continue;
        }
        std::string word = line.substr(0, gap);
        const std::size_t variant = word.find('(');
        if (variant != std::string::npos) {
            word.resize(variant);
        }
        std::string phones(Trim(std::string_view(line).substr(gap)));
        const std::size_t comment = phones.find('#');
        if (comment != std::string::npos) {
            phones = std::string(Trim(std::string_view(phones).substr(0, comment)));
        }
        if (!word.empty() && !phones.empty()) {
            m_entries[word].push_back(std::move(phones));
        }
    }
    return !m_entries.empty();
}

const std::vector<std::string>* PronouncingDictionary::Find(std::string_view word) const
{
    const auto found = m_entries.find(std::string(word));
    return found == m_entries.end() ? nullptr : &found->second;
}

} // namespace lhengine
