// Fuzz target of the pronouncing dictionary: the input is the dictionary the
// acoustic-model file names, read as the engine reads it: checked when the
// model is created, then searched for the words of each context loaded. A
// dictionary the engine takes serves any context, known words or not.
#include <cstddef>
#include <cstdint>

#include "FuzzEngine.h"

namespace {

constexpr const char* kManifestPath = "acoustic-model.dat";
constexpr const char* kDictionaryPath = "fuzzed.dict";
constexpr const char* kContextPaths[] = {"known.fcf", "mixed.fcf"};

void WriteFiles()
{
    fuzz::SharedEngine();
    fuzz::WriteText(kManifestPath, "quorvellan-acoustic-model 1\nmodel engine/model\ndictionary fuzzed.dict\n");
    fuzz::WriteText(kContextPaths[0], "fcf 1\nsentence\tHello, my name is Anna.\thello my name is anna\n"
                                      "sentence\tNice to meet you!\tnice to meet you\n");
    fuzz::WriteText(kContextPaths[1], "fcf 1\nsentence\tGood morning.\tgood morning\n"
                                      "pronunciation\tmorning\tM AO R N IH NG\n"
                                      "sentence\tHow are you?\thow are you\n");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static const bool written = [] {
        WriteFiles();
        return true;
    }();
    fuzz::Require(written);
    fuzz::WriteInputFile(kDictionaryPath, data, size);
    LH_OBJ model{};
    const LH_ERROR created = fuzz::CreateAcousticModel(kManifestPath, model);
    if (created != LH_OK) {
        fuzz::Require(created == LH_E_IO);
        return 0;
    }
    fuzz::Reached();
    for (const char* path : kContextPaths) {
        LH_OBJ context{};
        const LH_ERROR loaded = fuzz::CreateContext(path, model, context);
        fuzz::Require(loaded == LH_OK || loaded == LH_E_UNKNOWN_WORD);
        if (loaded == LH_OK) {
            fuzz::Close(context);
        }
    }
    fuzz::Close(model);
    return 0;
}
