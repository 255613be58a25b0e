// Fuzz target of the speaker profile: the input is "my_rec_adapt.dat" in the
// working folder as the recognition provider finds it when it creates the
// engine, loaded by the provider's own code into the engine's acoustic
// model, then saved as the provider saves it after an utterance. A profile
// the engine takes is saved so that it loads again as it was; any other is
// kept aside byte for byte, and the saved profile is a fresh one.
//
// The provider's state is the one thing not its own: its engine is built
// here, as far as the profile needs (heap, components, acoustic model,
// recogniser), instead of with a capture device and a decoder.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "Audiscern.h"
#include "FuzzEngine.h"
#include "KeptCopies.h"
#include "ProviderState.h"
#include "SpeakerProfile.h"
#include "SpeakerProfileFile.h"

namespace {

constexpr const char* kProfilePath = "my_rec_adapt.dat";
constexpr const char* kKeptPrefix = "my_rec_adapt.dat.damaged-";

std::vector<int> TakeNotices()
{
    std::vector<int> kinds;
    tagFileNotice notice{};
    while (_rp_TakeFileNotice(&notice) == 1) {
        kinds.push_back(notice.kind);
    }
    return kinds;
}

std::uint32_t AdaptedTime()
{
    std::uint32_t time = 0;
    fuzz::Require(lh_AcModGetAccumSpeakerProfileAdaptTime(ProviderState().acousticModel, &time) == LH_OK);
    return time;
}

// A profile as the program writes it, for the seeds: learnt from the speech
// of one lesson, and one that has not learnt a mean yet.
void WriteSeeds()
{
    lhengine::SpeakerProfile profile;
    profile.adaptedMs = 5230;
    profile.cepstralMean = {47.1F, -3.2F, 1.5F, 0.25F, -7.75F, 2.0F, -1.125F, 3.5F, -0.5F, 0.75F, -2.25F, 1.0F, -0.0625F};
    fuzz::WriteText(kProfilePath, lhengine::FormatSpeakerProfile(profile));
    fuzz::KeepSeed(kProfilePath, "one_lesson");
    fuzz::WriteText(kProfilePath, lhengine::FormatSpeakerProfile(lhengine::SpeakerProfile{{}, 0}));
    fuzz::KeepSeed(kProfilePath, "nothing_learnt");
}

} // namespace

rp_ProviderState& ProviderState()
{
    static rp_ProviderState* const state = [] {
        auto* made = new rp_ProviderState();
        fuzz::Engine& engine = fuzz::SharedEngine();
        made->heapInterface = engine.heapInterface;
        made->heap = engine.heap;
        fuzz::Require(fuzz::CreateAcousticModel(fuzz::kEngineManifest, made->acousticModel) == LH_OK);
        fuzz::Require(lh_CreateRec(engine.asr, &made->recogniser) == LH_OK);
        return made;
    }();
    return *state;
}

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzz::WriteSeedsWhenAsked(WriteSeeds);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    ProviderState();
    fuzz::WriteInputFile(kProfilePath, data, size);
    LoadSpeakerProfile();
    const std::vector<int> notices = TakeNotices();
    const bool taken = notices.empty();
    fuzz::Require(taken || notices == std::vector<int>{FileNoticeProfileDamaged});
    fuzz::Require(fuzz::CheckAndRemoveKeptCopies(".", kKeptPrefix, data, size) == (taken ? 0 : 1));
    if (taken && size > 0) {
        fuzz::Reached();
        // What the engine took is all the file says: a mean it keeps or none.
        lhengine::SpeakerProfile parsed;
        std::string error;
        fuzz::Require(lhengine::ParseSpeakerProfile(std::string_view(reinterpret_cast<const char*>(data), size),
                                                    parsed, error));
        fuzz::Require(parsed.cepstralMean.empty() || parsed.cepstralMean.size() == 13);
    }
    const std::uint32_t adapted = AdaptedTime();

    SaveSpeakerProfile();
    const std::string saved = fuzz::FileText(kProfilePath);
    LoadSpeakerProfile();
    fuzz::Require(TakeNotices().empty() && AdaptedTime() == adapted);
    SaveSpeakerProfile();
    fuzz::Require(TakeNotices().empty() && fuzz::FileText(kProfilePath) == saved);
    return 0;
}
