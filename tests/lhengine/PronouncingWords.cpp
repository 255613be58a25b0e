/*
 * Decides whether two words share a pronunciation by looking both up and searching for any common
 * phone string; a word missing from the dictionary never sounds like anything.
 */
#include "PronouncingWords.h"

#include <algorithm>

bool PronouncingWords::SoundAlike(const std::string& first, const std::string& second) const
{
    const std::vector<std::string>* one = m_dictionary.Find(first);
    const std::vector<std::string>* other = m_dictionary.Find(second);
    if (one == nullptr || other == nullptr) {
        return false;
    }
    return std::any_of(one->begin(), one->end(), [other](const std::string& pronunciation) {
        return std::find(other->begin(), other->end(), pronunciation) != other->end();
    });
}
