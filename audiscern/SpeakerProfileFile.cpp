#include "SpeakerProfileFile.h"

#include <cstdio>

#include "Flowpipe.h"
#include "ProviderState.h"
#include "platform/Paths.h"

namespace {

constexpr const char* kProfileFile = "my_rec_adapt.dat";
constexpr const char* kProfileFileBeingWritten = "my_rec_adapt.dat.new";
constexpr std::uint32_t kProfileParameter = 0x32D9B8FB;

} // namespace

void LoadSpeakerProfile()
{
    rp_ProviderState& state = ProviderState();
    if (platform::FileSize(kProfileFile) > 0) {
        void* stream = nullptr;
        if (st_CreateStreamReaderFromFile(kProfileFile, &state.profileStream, &stream) != ST_OK) {
            return;
        }
        lh_AcModSetSpeakerProfile(state.acousticModel, &state.profileStream, stream, nullptr);
    } else {
        lh_AcModSetSpeakerProfile(state.acousticModel, nullptr, nullptr, nullptr);
    }
    lh_ConfigSetParam(state.recogniser, kProfileParameter, 0);
}

void SaveSpeakerProfile()
{
    rp_ProviderState& state = ProviderState();
    StreamInterface writer{};
    void* stream = nullptr;
    if (st_CreateStreamWriterToFile(kProfileFileBeingWritten, &writer, &stream) != ST_OK) {
        return;
    }
    std::uint32_t adaptTime = 0;
    lh_AcModGetAccumSpeakerProfileAdaptTime(state.acousticModel, &adaptTime);
    const bool archived = lh_AcModArchiveSpeakerProfile(state.acousticModel, &writer, stream, nullptr) == LH_OK;
    const bool written = writer.error(stream) == 0;
    const bool closed = writer.close(stream, 0) == 0;
    const std::string target = platform::MapPath(kProfileFile);
    const std::string temporary = platform::MapPath(kProfileFileBeingWritten);
    if (archived && written && closed && std::rename(temporary.c_str(), target.c_str()) == 0) {
        return;
    }
    std::remove(temporary.c_str());
}
