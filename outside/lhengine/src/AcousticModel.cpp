/*
 * Wraps shared model data as an engine object whose info holds the manifest rate and samples per
 * 20 ms frame, e.g. 16000 Hz gives 320.
 */
#include "AcousticModel.h"

namespace lhengine {

AcousticModel::AcousticModel(Component& owner, std::shared_ptr<ModelData> data)
    : EngineObject(ObjectKind::AcousticModel, owner), m_data(std::move(data))
{
    const auto rate = static_cast<std::uint32_t>(m_data->manifest.sampleRate);
    m_info = LH_ACMOD_INFO{1, rate, rate * kEngineFrameMs / 1000};
}

} // namespace lhengine
