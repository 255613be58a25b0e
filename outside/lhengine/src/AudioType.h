#pragma once

#include "Registry.h"

namespace lhengine {

// 16-bit mono samples at a rate, handed to the engine in frames.
class AudioType : public EngineObject {
public:
    AudioType(Component& owner, std::uint32_t sampleRate)
        : EngineObject(ObjectKind::AudioType, owner), m_sampleRate(sampleRate)
    {
    }
    std::uint32_t SampleRate() const { return m_sampleRate; }
    std::uint32_t FrameSize() const { return m_sampleRate * 20 / 1000; }

private:
    std::uint32_t m_sampleRate;
};

} // namespace lhengine
