#pragma once

#include <memory>

#include "AcousticModel.h"
#include "ContextFile.h"
#include "Registry.h"

namespace lhengine {

// A loaded recognition context, checked against its acoustic model's
// dictionary.
class Context : public EngineObject {
public:
    Context(Component& owner, std::shared_ptr<const ContextData> data, std::shared_ptr<ModelData> model)
        : EngineObject(ObjectKind::Context, owner), m_data(std::move(data)), m_model(std::move(model))
    {
    }

    const std::shared_ptr<const ContextData>& Data() const { return m_data; }
    const std::shared_ptr<ModelData>& Model() const { return m_model; }

private:
    std::shared_ptr<const ContextData> m_data;
    std::shared_ptr<ModelData> m_model;
};

// The first word of the context that neither the dictionary nor the context
// pronounces; empty when every word is known.
std::string FirstUnknownWord(const ContextData& context, const PronouncingDictionary& dictionary);

} // namespace lhengine
