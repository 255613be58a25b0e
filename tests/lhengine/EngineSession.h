#pragma once

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "HeapInterface.h"
#include "lhengine.h"
#include "platform/PcmFormat.h"

// One speech engine with its audio chain, built through the lh_ calls as the
// provider builds it, for the engine's own tests and benchmarks. Speech is
// fed frame by frame as a microphone would deliver it: a pause, the speech,
// then silence until the engine ends the run.
class EngineSession {
public:
    struct Outcome {
        std::vector<std::pair<int, std::string>> hypotheses; // score, words
        std::vector<std::uint32_t> events;                  // the event bits, one record each
        std::uint32_t stopReason = 0;
        std::uint32_t beginOfSpeechMs = 0;
        std::uint32_t endOfSpeechMs = 0; // when the engine told capture to stop
        std::uint32_t resultMs = 0;
        bool Accepted(const std::string& words) const;
    };

    // The acoustic-model manifest and the contexts, as paths; the profile
    // (when given) is read at the start and kept by the session.
    EngineSession(const std::string& acousticModelPath, const std::vector<std::string>& contextPaths,
                  const std::string& profileText = {});
    ~EngineSession();
    EngineSession(const EngineSession&) = delete;
    EngineSession& operator=(const EngineSession&) = delete;

    bool Ready() const { return m_ready; }
    // Replaces the contexts, as the provider does for each listening step.
    bool SetContexts(const std::vector<std::string>& contextPaths);
    LH_OBJ AudioSource() const { return m_source; }
    LH_OBJ FrontEnd() const { return m_frontEnd; }
    // At most `limitMs` of audio (speech, then silence) are fed.
    Outcome Recognize(const platform::PcmSound& speech, int pauseBeforeMs = 400, int limitMs = 70000);
    // The engine log written since the last call.
    std::string TakeLog();
    std::string ArchivedProfile();

private:
    bool Build(const std::string& acousticModelPath, const std::vector<std::string>& contextPaths,
               const std::string& profileText);

    bool m_ready = false;
    HeapInterface m_heapInterface{};
    void* m_heap = nullptr;
    LH_COMPONENT m_base{};
    LH_COMPONENT m_asr{};
    LH_OBJ m_model{};
    LH_OBJ m_source{};
    LH_OBJ m_frontEnd{};
    LH_OBJ m_recogniser{};
    LH_OBJ m_logger{};
    std::vector<LH_OBJ> m_contexts;
    std::string m_log;
};

// The engine's decision on the last utterance of a log (TakeLog): the
// sentence the search found and how each word fitted, or why nothing was
// found; "no decision logged" when the log has none.
std::string LastDecision(const std::string& log);
