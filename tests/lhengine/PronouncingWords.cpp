#include "PronouncingWords.h"

#include <fstream>

bool PronouncingWords::Load(const std::string& path)
{
    std::ifstream file(path);
    std::string line;
    while (std::getline(file, line)) {
        const std::size_t space = line.find(' ');
        if (space == std::string::npos || space == 0) {
            continue;
        }
        std::string word = line.substr(0, space);
        const std::size_t alternate = word.find('(');
        if (alternate != std::string::npos) {
            word.resize(alternate);
        }
        m_pronunciations[word].insert(line.substr(space + 1));
    }
    return !m_pronunciations.empty();
}

bool PronouncingWords::SoundAlike(const std::string& first, const std::string& second) const
{
    const auto one = m_pronunciations.find(first);
    const auto other = m_pronunciations.find(second);
    if (one == m_pronunciations.end() || other == m_pronunciations.end()) {
        return false;
    }
    for (const std::string& pronunciation : one->second) {
        if (other->second.count(pronunciation) > 0) {
            return true;
        }
    }
    return false;
}
