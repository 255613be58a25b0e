#pragma once

#include <memory>
#include <vector>

#include "AcousticModel.h"
#include "Context.h"
#include "Registry.h"
#include "SentenceRecognizer.h"

namespace lhengine {

// The third stage of the audio chain: recognises the utterances that the
// front end passes on against the contexts added to it, and keeps the
// speaker profile of its acoustic model up to date.
class Recognizer : public EngineObject {
public:
    explicit Recognizer(Component& owner) : EngineObject(ObjectKind::Recognizer, owner) {}

    // Opens the decoders on the model (once; a second model is refused).
    LH_ERROR UseModel(const std::shared_ptr<ModelData>& model);
    LH_ERROR AddContext(const Context& context);
    LH_ERROR RemoveContext(const Context& context);
    void SetProfileFrozen(bool frozen) { m_profileFrozen = frozen; }

    void BeginUtterance(std::uint32_t startTimeMs);
    void Feed(const std::int16_t* samples, std::size_t count) { m_core.Feed(samples, count); }
    bool InUtterance() const { return m_core.InUtterance(); }
    void HearThePause() { m_core.HearThePause(); }
    void HearTheSentenceEnd() { m_core.HearTheSentenceEnd(); }
    void HearALongPause() { m_core.HearALongPause(); }
    bool TryEndAtSentence() { return m_core.TryEndAtSentence(); }
    // Ends the utterance and keeps its hypotheses for the next result.
    void EndUtterance();
    void AbandonUtterance();

    const std::vector<Hypothesis>& LastHypotheses() const { return m_lastHypotheses; }

private:
    LH_ERROR Regrammar(std::vector<std::shared_ptr<const ContextData>> contexts);

    SentenceRecognizer m_core;
    std::shared_ptr<ModelData> m_model;
    std::vector<std::shared_ptr<const ContextData>> m_contexts;
    std::vector<Hypothesis> m_lastHypotheses;
    bool m_profileFrozen = false;
};

} // namespace lhengine
