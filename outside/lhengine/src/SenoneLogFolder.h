#pragma once

#include <string>

namespace lhengine {

// A private folder in the user's runtime folder ($XDG_RUNTIME_DIR, memory
// on most desktops) where a decoder logs the senone scores of its
// utterance, so that the utterance can be searched again without scoring
// its frames a second time. The log takes about 1 MB a second of speech and
// lives only until the utterance is judged. Without a runtime folder there
// is no log.
class SenoneLogFolder {
public:
    SenoneLogFolder();
    ~SenoneLogFolder();
    SenoneLogFolder(const SenoneLogFolder&) = delete;
    SenoneLogFolder& operator=(const SenoneLogFolder&) = delete;

    bool Available() const { return !m_path.empty(); }
    const std::string& Path() const { return m_path; }
    // The log written last (empty when there is none).
    std::string LastLog() const;
    // Removes every log.
    void Clear() const;
    // Makes the folder again, private to the user, where something took it
    // away (a cleaner of the runtime folder): the decoder cannot start an
    // utterance without it.
    void Keep() const;

private:
    std::string m_path;
};

} // namespace lhengine
