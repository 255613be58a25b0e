// Fuzz target of the recognition context: the input is a lesson's context
// file, loaded as the recognition provider loads it (a file stream handed to
// the engine, read within the engine's limit for a context). The engine
// takes it exactly when its text parses and every word has a pronunciation;
// a context it parses, written out again, reads back the same and writes out
// the same.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "ContextFile.h"
#include "FuzzEngine.h"

namespace {

constexpr const char* kContextPath = "zel_1.fcf";

bool Same(const lhengine::ContextData& left, const lhengine::ContextData& right)
{
    if (left.name != right.name || left.pronunciations != right.pronunciations ||
        left.sentences.size() != right.sentences.size()) {
        return false;
    }
    for (std::size_t index = 0; index < left.sentences.size(); ++index) {
        if (left.sentences[index].outputText != right.sentences[index].outputText ||
            left.sentences[index].words != right.sentences[index].words) {
            return false;
        }
    }
    return true;
}

LH_OBJ AcousticModel()
{
    static LH_OBJ model = [] {
        LH_OBJ made{};
        fuzz::Require(fuzz::CreateAcousticModel(fuzz::kEngineManifest, made) == LH_OK);
        return made;
    }();
    return model;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    fuzz::WriteInputFile(kContextPath, data, size);
    LH_OBJ context{};
    const LH_ERROR loaded = fuzz::CreateContext(kContextPath, AcousticModel(), context);
    fuzz::Require(loaded == LH_OK || loaded == LH_E_FORMAT || loaded == LH_E_UNKNOWN_WORD);

    const std::string_view text(reinterpret_cast<const char*>(data), size);
    lhengine::ContextData parsed;
    std::string error;
    const bool parses = lhengine::ParseContextFile(text, parsed, error);
    fuzz::Require(parses == (loaded != LH_E_FORMAT));
    if (!parses) {
        fuzz::Require(!error.empty());
        return 0;
    }
    if (loaded == LH_OK) {
        fuzz::Reached();
        fuzz::Close(context);
    }
    const std::string written = lhengine::FormatContextFile(parsed);
    lhengine::ContextData again;
    fuzz::Require(lhengine::ParseContextFile(written, again, error));
    fuzz::Require(Same(parsed, again));
    fuzz::Require(lhengine::FormatContextFile(again) == written);
    return 0;
}
