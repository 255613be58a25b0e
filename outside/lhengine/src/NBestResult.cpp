/*
 * Builds the lent LH_HYPOTHESIS records once, from the moved-in hypotheses, and tells whether a
 * pointer handed back is one that this result lent.
 */
#include "NBestResult.h"

namespace lhengine {

NBestResult::NBestResult(Component& owner, std::vector<Hypothesis> hypotheses)
    : EngineObject(ObjectKind::NBestResult, owner), m_hypotheses(std::move(hypotheses))
{
    for (const Hypothesis& hypothesis : m_hypotheses) {
        // Each record keeps a pointer into its hypothesis's startRule string, so m_hypotheses must
        // not change after this loop. The score is cast to an unsigned 32-bit value.
        m_records.push_back(LH_HYPOTHESIS{static_cast<std::uint32_t>(hypothesis.score), hypothesis.beginTimeMs,
                                          hypothesis.endTimeMs, hypothesis.wordCount,
                                          hypothesis.startRule.c_str()});
    }
}

bool NBestResult::OwnsRecord(const LH_HYPOTHESIS* record) const
{
    for (const LH_HYPOTHESIS& own : m_records) {
        // Compares addresses, not contents: an equal record copied elsewhere is not owned.
        if (&own == record) {
            return true;
        }
    }
    return false;
}

bool NBestResult::OwnsWords(const char* words) const
{
    for (const Hypothesis& hypothesis : m_hypotheses) {
        if (hypothesis.outputText.c_str() == words) {
            return true;
        }
    }
    return false;
}

} // namespace lhengine
