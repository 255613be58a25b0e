/*
 * Binds one shared acoustic model to its SentenceRecognizer, rebuilds the grammar whenever a
 * context is added or removed, and wraps each utterance. BeginUtterance loads the model's speaker
 * profile into the core. EndUtterance keeps the hypotheses and, unless the profile is frozen,
 * teaches the profile back. A model must be in use before contexts can compile, so AddContext
 * calls UseModel first; errors go through the owning component's Fail.
 */
#include "Recognizer.h"

#include <algorithm>


namespace lhengine {

LH_ERROR Recognizer::UseModel(const std::shared_ptr<ModelData>& model)
{
    // The same model again is a no-op, so every context of one model can pass through here.
    if (m_model == model) {
        return LH_OK;
    }
    if (m_model != nullptr) {
        return Owner().Fail(LH_E_STATE, "the recogniser already uses another acoustic model");
    }
    std::string error;
    if (!m_core.Open(model->manifest, model->dictionary, error)) {
        return Owner().Fail(LH_E_DECODER, "the decoders could not be opened", error);
    }
    m_model = model;
    Owner().Log("decoders opened on " + model->manifest.modelFolder);
    return LH_OK;
}

LH_ERROR Recognizer::Regrammar(std::vector<std::shared_ptr<const ContextData>> contexts)
{
    std::string error;
    // The new list is compiled before it replaces m_contexts, so a refused list leaves the
    // previous grammar and list in place.
    if (!m_core.SetContexts(contexts, error)) {
        return Owner().Fail(LH_E_UNKNOWN_WORD, "the contexts could not be compiled into a grammar", error);
    }
    m_contexts = std::move(contexts);
    Owner().Log("grammar of " + std::to_string(m_core.SentenceCount()) + " sentences from " +
                std::to_string(m_contexts.size()) + " contexts");
    return LH_OK;
}

LH_ERROR Recognizer::AddContext(const Context& context)
{
    const LH_ERROR model = UseModel(context.Model());
    if (model != LH_OK) {
        return model;
    }
    // Contexts are compared by their shared data pointer, so two Context objects over the same
    // data count as one.
    if (std::find(m_contexts.begin(), m_contexts.end(), context.Data()) != m_contexts.end()) {
        return Owner().Fail(LH_E_STATE, "the context is already added");
    }
    std::vector<std::shared_ptr<const ContextData>> contexts = m_contexts;
    contexts.push_back(context.Data());
    return Regrammar(std::move(contexts));
}

LH_ERROR Recognizer::RemoveContext(const Context& context)
{
    std::vector<std::shared_ptr<const ContextData>> contexts = m_contexts;
    const auto found = std::find(contexts.begin(), contexts.end(), context.Data());
    if (found == contexts.end()) {
        return Owner().Fail(LH_E_STATE, "the context is not added to this recogniser");
    }
    contexts.erase(found);
    return Regrammar(std::move(contexts));
}

void Recognizer::BeginUtterance(std::uint32_t startTimeMs)
{
    if (m_model != nullptr) {
        m_core.ApplyProfile(m_model->profile);
    }
    m_lastHypotheses.clear();
    m_core.BeginUtterance(startTimeMs);
}

void Recognizer::EndUtterance()
{
    // Read before ending, because the core's EndUtterance clears its utterance flag; with no
    // utterance running, nothing is logged or taught.
    const bool heard = m_core.InUtterance();
    m_lastHypotheses = m_core.EndUtterance();
    if (!heard) {
        return;
    }
    Owner().Log(m_core.LastDecision());
    if (!m_profileFrozen && m_model != nullptr) {
        m_core.TeachProfile(m_model->profile);
    }
}

void Recognizer::AbandonUtterance()
{
    m_core.AbandonUtterance();
    m_lastHypotheses.clear();
}

} // namespace lhengine
