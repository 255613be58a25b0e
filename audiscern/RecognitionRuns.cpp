/*
 * Runs recognition over microphone capture or over a byte buffer, and provides the calls that stop
 * a run and read its result. Both loops supply one block of audio to the engine's source, then
 * advance the source until it needs more data or gives a stop reason. Each event record is sent to
 * rp_HandleAudioChainEvents, and the loops check the stop request that _rp_StopRecognition sets
 * from the caller's thread. File runs read the file into the shared audio buffer and then take the
 * memory path. Every entry point resets the status and the stop request before its run, and result
 * processing fills the result text during the run.
 */
#include <cstdio>
#include <cstring>

#include "Diagnostics.h"
#include "ProviderState.h"
#include "platform/Paths.h"

namespace {

constexpr std::size_t kMemoryChunkBytes = 768;

// Ends a failed microphone run: the capture device is closed for the rest
// of the engine's life.
void FailureExit(bool captureStarted)
{
    rp_ProviderState& state = ProviderState();
    if (state.capture != nullptr) {
        if (captureStarted) {
            audioin_Stop(state.capture);
        }
        audioin_Close(&state.capture);
        state.capture = nullptr;
    }
}

// Gives back the frame lent by the capture device, if one is held.
bool ReturnHeldFrame(short*& heldFrame)
{
    if (heldFrame == nullptr) {
        return true;
    }
    const int code = audioin_ReturnFrame(ProviderState().capture, heldFrame);
    // Cleared even when the return fails, so a frame is never given back twice.
    heldFrame = nullptr;
    if (code != AUDIOIN_OK) {
        PrintCaptureError(code);
        return false;
    }
    return true;
}

bool StopCapture(bool& captureStarted)
{
    // Cleared before the stop call, so FailureExit does not repeat a stop that failed.
    captureStarted = false;
    const int code = audioin_Stop(ProviderState().capture);
    if (code != AUDIOIN_OK) {
        PrintCaptureError(code);
        return false;
    }
    return true;
}

void PrintRememberedCaptureCode(int code)
{
    if (code != AUDIOIN_OK) {
        PrintCaptureError(code);
    }
}

// Each outer pass borrows one frame from the device and holds it until the inner loop has advanced
// past it. When a fetch fails, its code is remembered and printed only if the engine then fails,
// and a full silent buffer is supplied in place of the frame. A stop request ends the run with
// success and leaves the device open; an engine failure closes the device.
bool rp_RunMicrophoneLoop()
{
    rp_ProviderState& state = ProviderState();
    if (lh_AudioSourceStart(state.audioSource) != LH_OK) {
        FailureExit(false);
        return false;
    }
    std::printf("Please say a English sentence.\n");
    const int started = audioin_Start(state.capture);
    if (started != AUDIOIN_OK) {
        PrintCaptureError(started);
        FailureExit(false);
        return false;
    }
    bool captureStarted = true;
    for (;;) {
        int sampleCount = 0;
        short* heldFrame = nullptr;
        int captureStatus[2] = {0, 0};
        int rememberedCode = AUDIOIN_OK;
        LH_ERROR supplied = LH_OK;
        const int fetched = audioin_GetFrame(state.capture, &sampleCount, &heldFrame, captureStatus);
        if (fetched == AUDIOIN_OK) {
            supplied = lh_AudioSourceSupplyData(state.audioSource, heldFrame,
                                                static_cast<std::uint32_t>(sampleCount) * sizeof(short));
        } else {
            // Capture has stopped (or failed): silence lets the engine finish.
            rememberedCode = fetched;
            heldFrame = nullptr;
            std::memset(state.audioBuffer, 0, sizeof state.audioBuffer);
            supplied = lh_AudioSourceSupplyData(state.audioSource, state.audioBuffer, sizeof state.audioBuffer);
        }
        if (supplied != LH_OK) {
            PrintRememberedCaptureCode(rememberedCode);
            ReturnHeldFrame(heldFrame);
            FailureExit(captureStarted);
            return false;
        }

        std::uint32_t stopReason = LH_STOPREASON_NONE;
        int needData = 0;
        while (stopReason == LH_STOPREASON_NONE && needData == 0) {
            LH_AUDIOCHAIN_EVENT_INFO events{};
            if (lh_AudioSourceAdvance(state.audioSource, &events, &stopReason, &needData) != LH_OK) {
                PrintRememberedCaptureCode(rememberedCode);
                ReturnHeldFrame(heldFrame);
                FailureExit(captureStarted);
                return false;
            }
            // A stop request breaks the source and counts as success; _rp_StopRecognition has
            // already set the status.
            if (state.stopRequest.load() != 0) {
                if (lh_AudioSourceBreak(state.audioSource) != LH_OK) {
                    ReturnHeldFrame(heldFrame);
                    FailureExit(captureStarted);
                    return false;
                }
                if (!ReturnHeldFrame(heldFrame) || !StopCapture(captureStarted)) {
                    FailureExit(captureStarted);
                    return false;
                }
                return true;
            }
            if (events.type != 0) {
                bool stopCapture = false;
                if (!rp_HandleAudioChainEvents(events, &stopCapture)) {
                    ReturnHeldFrame(heldFrame);
                    FailureExit(captureStarted);
                    return false;
                }
                // Capture stops, but the run goes on until the engine gives a stop reason. The
                // frame is returned here, so the return after the inner loop finds none.
                if (stopCapture) {
                    std::printf("Stopping AudioIn\n");
                    if (!ReturnHeldFrame(heldFrame) || !StopCapture(captureStarted)) {
                        FailureExit(captureStarted);
                        return false;
                    }
                }
            }
        }
        if (!ReturnHeldFrame(heldFrame)) {
            FailureExit(captureStarted);
            return false;
        }
        if (stopReason != LH_STOPREASON_NONE) {
            if (stopReason == LH_STOPREASON_TIMEOUT) {
                std::printf("Recognition stopped because timeout occurred.\n");
            }
            return true;
        }
    }
}

// Supplies fixed 768-byte chunks until the engine stops: the last piece is zero-padded, and
// all-zero chunks follow once the buffer is used up. For 2000 bytes the chunks are 768, 768, then
// 464 bytes plus 304 zeros, then zeros only.
bool rp_RunMemoryLoop(const unsigned char* buffer, std::size_t length)
{
    rp_ProviderState& state = ProviderState();
    if (buffer == nullptr || length == 0 || lh_AudioSourceStart(state.audioSource) != LH_OK) {
        return false;
    }
    std::size_t offset = 0;
    unsigned char chunk[kMemoryChunkBytes];
    for (;;) {
        std::memset(chunk, 0, sizeof chunk);
        const std::size_t take = offset < length ? std::min(sizeof chunk, length - offset) : 0;
        if (take > 0) {
            std::memcpy(chunk, buffer + offset, take);
            offset += take;
        }
        if (lh_AudioSourceSupplyData(state.audioSource, chunk, sizeof chunk) != LH_OK) {
            return false;
        }
        std::uint32_t stopReason = LH_STOPREASON_NONE;
        int needData = 0;
        while (stopReason == LH_STOPREASON_NONE && needData == 0) {
            LH_AUDIOCHAIN_EVENT_INFO events{};
            if (lh_AudioSourceAdvance(state.audioSource, &events, &stopReason, &needData) != LH_OK) {
                return false;
            }
            if (state.stopRequest.load() != 0) {
                return lh_AudioSourceBreak(state.audioSource) == LH_OK;
            }
            // There is no device in this run, so a STOP_AUDIOIN event has nothing to stop.
            bool ignoredStopCapture = false;
            if (events.type != 0 && !rp_HandleAudioChainEvents(events, &ignoredStopCapture)) {
                return false;
            }
        }
        if (stopReason != LH_STOPREASON_NONE) {
            if (stopReason == LH_STOPREASON_TIMEOUT) {
                std::printf("Recognition stopped because timeout occurred.\n");
            }
            return true;
        }
    }
}

// File and memory runs start as a microphone run does, but report no
// microphone events and save no recording.
void BeginRunWithoutMicrophone()
{
    rp_ProviderState& state = ProviderState();
    state.status.store(0);
    state.stopRequest.store(0);
    state.resultText[0] = '\0';
    // With wavName empty, result processing writes no recording.
    state.wavName[0] = '\0';
    state.reportMicrophoneEvents = false;
}

} // namespace

extern "C" {

int _rp_RecognizeWithMicrophone(unsigned long userValue, const char* wavPath, rp_MicrophoneCallback callback)
{
    if (g_providerCreated.load() == 0) {
        return RP_NOT_CREATED;
    }
    rp_ProviderState& state = ProviderState();
    state.status.store(0);
    state.stopRequest.store(0);
    state.resultText[0] = '\0';
    // A null callback is allowed; events are then not reported.
    state.microphoneCallback = callback;
    state.userValue = userValue;
    state.reportMicrophoneEvents = true;
    // Zeroed first, so a path cut at 255 characters still ends in a terminator. A null path leaves
    // the name empty, and no recording is written.
    std::memset(state.wavName, 0, sizeof state.wavName);
    if (wavPath != nullptr) {
        std::strncpy(state.wavName, wavPath, sizeof state.wavName - 1);
    }
    return rp_RunMicrophoneLoop() ? RP_OK : RP_FAILURE;
}

// Only as many leading bytes as fit the audio buffer are read. The creation check happens in
// _rp_RecognizeWithMemory, after the file has been read.
int _rp_RecognizeWithFile(const char* path)
{
    if (path == nullptr) {
        return RP_FAILURE;
    }
    std::FILE* file = std::fopen(platform::MapPath(path).c_str(), "rb");
    if (file == nullptr) {
        return RP_FAILURE;
    }
    rp_ProviderState& state = ProviderState();
    const std::size_t got = std::fread(state.audioBuffer, 1, sizeof state.audioBuffer, file);
    std::fclose(file);
    if (got == 0) {
        return RP_FAILURE;
    }
    // The memory loop copies from this buffer into its own chunk and never writes to audioBuffer.
    return _rp_RecognizeWithMemory(reinterpret_cast<const short*>(state.audioBuffer), static_cast<int>(got));
}

int _rp_RecognizeWithMemory(const short* samples, int byteLength)
{
    if (g_providerCreated.load() == 0) {
        return RP_NOT_CREATED;
    }
    BeginRunWithoutMicrophone();
    // byteLength counts bytes despite the short pointer. Zero or below fails after the run state
    // has already been reset.
    const bool ran = byteLength > 0 &&
                     rp_RunMemoryLoop(reinterpret_cast<const unsigned char*>(samples), static_cast<std::size_t>(byteLength));
    return ran ? RP_OK : RP_FAILURE;
}

void _rp_StopRecognition()
{
    if (g_providerCreated.load() == 0) {
        return;
    }
    rp_ProviderState& state = ProviderState();
    std::int32_t pending = 0;
    // Only the first request of a run sets the status to AsrStatusStopped; later calls change
    // nothing until the next run resets the flag.
    if (state.stopRequest.compare_exchange_strong(pending, 1)) {
        state.status.store(AsrStatusStopped);
    }
}

int _rp_GetResult(int* status, const char** text, int* contextCount)
{
    if (g_providerCreated.load() == 0) {
        return RP_NOT_CREATED;
    }
    rp_ProviderState& state = ProviderState();
    if (status != nullptr) {
        *status = state.status.load();
    }
    if (text != nullptr) {
        *text = state.resultText;
    }
    if (contextCount != nullptr) {
        *contextCount = state.contextCount;
    }
    return RP_OK;
}

} // extern "C"
