/*
 * Keeps the engine's speaker profile in one file. LoadSpeakerProfile reads it into g_profileBytes,
 * wraps those bytes in a memory reader stream and hands that to the acoustic model.
 * SaveSpeakerProfile archives the model's profile into a memory writer and replaces the file with
 * the result. Load sets g_profileMayBeWritten and Save checks it, so a file that could neither be
 * read nor moved aside is left untouched; the flag starts true, so a Save with no Load before it
 * writes freely.
 */
#include "SpeakerProfileFile.h"

#include <cerrno>
#include <string>
#include <vector>

#include "FileNotices.h"
#include "Flowpipe.h"
#include "ProviderState.h"
#include "platform/Clock.h"
#include "platform/FileOperations.h"
#include "platform/FileReading.h"

namespace {

constexpr const char* kProfileFile = "my_rec_adapt.dat";
constexpr std::uint32_t kProfileParameter = 0x32D9B8FB;

// The bytes the engine's profile stream reads in place; they live as long
// as the engine may use the stream.
std::string g_profileBytes;
// False while something stands at the profile's name that must not be
// written over (it could not be read, or was damaged and not kept aside).
bool g_profileMayBeWritten = true;

// Moves the damaged file aside under a name built from the current time. An empty name back means
// the move failed, so the file stays in place and is barred from being written over, and errno is
// reported as the failed move left it.
void KeepDamagedProfileAside()
{
    const std::string keptAs = platform::KeepDamagedFileAside(kProfileFile, platform::CurrentTimeSeconds());
    if (keptAs.empty()) {
        g_profileMayBeWritten = false;
        rp_NoteFileTrouble(FileNoticeProfileLeftDamaged, errno, kProfileFile);
        return;
    }
    rp_NoteFileTrouble(FileNoticeProfileDamaged, 0, keptAs);
}

} // namespace

void LoadSpeakerProfile()
{
    rp_ProviderState& state = ProviderState();
    // Each load starts out writable; only the failure branches below turn this off.
    g_profileMayBeWritten = true;
    long long size = 0;
    const int readError = platform::ReadFileStart(kProfileFile, LH_SPEAKER_PROFILE_MAX_BYTES, g_profileBytes, &size);
    // A reported size above the limit passed to the read means the file is larger than any
    // profile, so it is treated as damaged and the bytes read are dropped.
    if (readError == 0 && size > static_cast<long long>(LH_SPEAKER_PROFILE_MAX_BYTES)) {
        KeepDamagedProfileAside();
        g_profileBytes.clear();
    } else if (readError != 0 && readError != ENOENT) {
        g_profileMayBeWritten = false;
        rp_NoteFileTrouble(FileNoticeProfileUnreadable, readError, kProfileFile);
        g_profileBytes.clear();
    }
    if (!g_profileBytes.empty()) {
        void* stream = nullptr;
        if (st_CreateStreamReaderFromMemory(&state.heapInterface, state.heap, g_profileBytes.data(),
                                            static_cast<int>(g_profileBytes.size()), &state.profileStream,
                                            &stream) != ST_OK) {
            return;
        }
        // LH_E_FORMAT means the engine rejected the bytes as a profile; moving the file aside then
        // also decides whether it may later be written over.
        if (lh_AcModSetSpeakerProfile(state.acousticModel, &state.profileStream, stream, nullptr) == LH_E_FORMAT) {
            KeepDamagedProfileAside();
        }
    } else {
        // With no usable bytes the engine is given no profile.
        lh_AcModSetSpeakerProfile(state.acousticModel, nullptr, nullptr, nullptr);
    }
    lh_ConfigSetParam(state.recogniser, kProfileParameter, 0);
}

void SaveSpeakerProfile()
{
    if (!g_profileMayBeWritten) {
        return;
    }
    rp_ProviderState& state = ProviderState();
    // Room for the largest profile; length goes in as that capacity and, once the writer is
    // closed, holds the bytes actually written.
    std::vector<char> profile(LH_SPEAKER_PROFILE_MAX_BYTES);
    int length = static_cast<int>(profile.size());
    StreamInterface writer{};
    void* stream = nullptr;
    if (st_CreateStreamWriterToMemory(&state.heapInterface, state.heap, profile.data(), &length, &writer, &stream) !=
        ST_OK) {
        return;
    }
    std::uint32_t adaptTime = 0;
    lh_AcModGetAccumSpeakerProfileAdaptTime(state.acousticModel, &adaptTime);
    const bool archived = lh_AcModArchiveSpeakerProfile(state.acousticModel, &writer, stream, nullptr) == LH_OK;
    // The writer's error is read before closing because closing frees its block; an overflow of
    // the buffer shows up here as a nonzero error.
    const bool written = writer.error(stream) == 0;
    // Closing with discard 0 stores the written size into length, which the file write below
    // relies on.
    writer.close(stream, 0);
    if (!archived || !written) {
        return; // the engine said why; the profile on disk stays as it was
    }
    const int writeError = platform::WriteFileReplacing(kProfileFile, profile.data(), static_cast<std::size_t>(length));
    if (writeError != 0) {
        rp_NoteFileTrouble(FileNoticeProfileNotSaved, writeError, kProfileFile);
    }
}
