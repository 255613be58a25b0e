/*
 * Declares the result object that lends each hypothesis's record and output text by index, and
 * recognises those pointers when they come back.
 */
#pragma once

#include <vector>

#include "Registry.h"
#include "SentenceRecognizer.h"

namespace lhengine {

// The hypotheses of one utterance, lent one by one.
class NBestResult : public EngineObject {
public:
    NBestResult(Component& owner, std::vector<Hypothesis> hypotheses);

    std::uint32_t Count() const { return static_cast<std::uint32_t>(m_hypotheses.size()); }
    // The index must be below Count(); neither accessor checks it. The pointers returned point
    // into this object's vectors.
    const LH_HYPOTHESIS* Record(std::uint32_t index) const { return &m_records[index]; }
    const char* Words(std::uint32_t index) const { return m_hypotheses[index].outputText.c_str(); }
    bool OwnsRecord(const LH_HYPOTHESIS* record) const;
    bool OwnsWords(const char* words) const;

private:
    std::vector<Hypothesis> m_hypotheses;
    std::vector<LH_HYPOTHESIS> m_records;
};

} // namespace lhengine
