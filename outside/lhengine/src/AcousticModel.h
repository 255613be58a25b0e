#pragma once

#include <memory>

#include "ModelManifest.h"
#include "PronouncingDictionary.h"
#include "Registry.h"
#include "SpeakerProfile.h"

namespace lhengine {

// What the acoustic model shares with the recognisers that use it: the
// manifest, the pronouncing dictionary and the speaker profile, which the
// recognisers update after every utterance.
struct ModelData {
    ModelManifest manifest;
    std::shared_ptr<const PronouncingDictionary> dictionary;
    SpeakerProfile profile;
};

class AcousticModel : public EngineObject {
public:
    AcousticModel(Component& owner, std::shared_ptr<ModelData> data);

    const std::shared_ptr<ModelData>& Data() const { return m_data; }
    const LH_ACMOD_INFO& Info() const { return m_info; }

private:
    std::shared_ptr<ModelData> m_data;
    LH_ACMOD_INFO m_info;
};

// Frames of the engine's audio chain last this long.
inline constexpr std::uint32_t kEngineFrameMs = 20;

} // namespace lhengine
