// Fuzz target of the acoustic-model file: the input is the manifest in the
// data folder, read as the recognition provider reads it when it builds the
// engine (a file stream handed to lh_CreateAcMod). A model the engine takes
// has a sample rate it runs at, frames of its 20 ms, and serves a lesson's
// context when its dictionary is the one the seeds name.
#include <cstddef>
#include <cstdint>

#include "FuzzEngine.h"

namespace {

constexpr const char* kManifestPath = "acmod3_800_enu_gen_car_f16_v3_1_0.dat";
constexpr const char* kContextPath = "context.fcf";

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static const bool context = [] {
        fuzz::SharedEngine();
        fuzz::WriteText(kContextPath, "fcf 1\nname\tzel_1\nsentence\tHello, my name is Anna.\thello my name is anna\n"
                                      "pronunciation\tanna\tAE N AH\n");
        return true;
    }();
    fuzz::Require(context);
    fuzz::WriteInputFile(kManifestPath, data, size);
    LH_OBJ model{};
    const LH_ERROR created = fuzz::CreateAcousticModel(kManifestPath, model);
    if (created != LH_OK) {
        fuzz::Require(created == LH_E_FORMAT || created == LH_E_IO);
        return 0;
    }
    fuzz::Reached();
    const LH_ACMOD_INFO* info = nullptr;
    fuzz::Require(lh_AcModBorrowInfo(model, &info) == LH_OK && info != nullptr);
    fuzz::Require(info->sampleRate == 8000 || info->sampleRate == 16000);
    fuzz::Require(info->frameSize == info->sampleRate / 50);
    LH_OBJ lesson{};
    const LH_ERROR loaded = fuzz::CreateContext(kContextPath, model, lesson);
    fuzz::Require(loaded == LH_OK || loaded == LH_E_UNKNOWN_WORD);
    if (loaded == LH_OK) {
        fuzz::Close(lesson);
    }
    fuzz::Close(model);
    return 0;
}
