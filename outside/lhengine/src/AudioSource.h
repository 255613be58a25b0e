#pragma once

#include <cstdint>
#include <vector>

#include "Registry.h"

namespace lhengine {

class AudioType;
class FrontEnd;

// The first stage of the audio chain: takes the samples its caller supplies
// and, one frame per advance, passes them through the front end to the
// recogniser, reporting what happened as event bits. A run ends with a
// result (stop reason 1), a break (2) or a time-out (3); capture is told to
// stop (STOP_AUDIOIN) in the record before the result, so that the captured
// speech is complete when the result arrives.
class AudioSource : public EngineObject {
public:
    explicit AudioSource(Component& owner) : EngineObject(ObjectKind::AudioSource, owner) {}

    void SetConsumer(FrontEnd* frontEnd) { m_consumer = frontEnd; }
    FrontEnd* Consumer() const { return m_consumer; }
    LH_ERROR SetAudioType(const AudioType& audioType);
    LH_ERROR SetParam(std::uint32_t parameter, std::int32_t value);

    LH_ERROR Start();
    LH_ERROR Supply(const void* data, std::uint32_t byteCount);
    LH_ERROR Advance(LH_AUDIOCHAIN_EVENT_INFO& events, std::uint32_t& stopReason, int& needData);
    LH_ERROR Break();

    void Forget(EngineObject* dying) override;

private:
    std::size_t Available() const { return m_pending.size() - m_readIndex; }
    void EndRun(std::uint32_t stopReason);
    void KeepForPreroll(const std::int16_t* frame);

    FrontEnd* m_consumer = nullptr;
    std::uint32_t m_sampleRate = 0;
    std::uint32_t m_frameSize = 0;
    std::uint32_t m_maxDurationMs = 0;

    bool m_running = false;
    bool m_resultPending = false;
    std::uint32_t m_stopReason = LH_STOPREASON_NONE;
    std::uint32_t m_timeMs = 0;
    std::vector<std::int16_t> m_pending;
    std::size_t m_readIndex = 0;
    // The last frames before the begin of speech, oldest first, whole frames
    // back to back; its storage is reused from frame to frame.
    std::vector<std::int16_t> m_preroll;
};

} // namespace lhengine
