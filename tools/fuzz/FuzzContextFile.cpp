// Fuzz target of the recognition context reader: a context it accepts,
// written out again, must read back the same and write out the same.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "ContextFile.h"
#include "FuzzSupport.h"

namespace {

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

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    lhengine::ContextData context;
    std::string error;
    if (!lhengine::ParseContextFile(text, context, error)) {
        fuzz::Require(!error.empty());
        return 0;
    }
    fuzz::Reached();
    const std::string written = lhengine::FormatContextFile(context);
    lhengine::ContextData again;
    fuzz::Require(lhengine::ParseContextFile(written, again, error));
    fuzz::Require(Same(context, again));
    fuzz::Require(lhengine::FormatContextFile(again) == written);
    return 0;
}
