/*
 * Builds, configures and tears down the provider's single recognition engine, kept in one static
 * record, and exports the C calls that create it, set its contexts and close it. _rp_Create clears
 * the record and builds the chain: private heap, then components, then two loggers sharing one log
 * file, then the acoustic model and the source, front end and recogniser. It then loads the
 * speaker profile, sets the timeouts and opens the capture device at the model's rate and frame
 * size. Any failure goes to rp_AbortEngine, which leaves the provider not created. _rp_Close
 * undoes these steps, saving the speaker profile before the engine is released.
 */
#include <chrono>
#include <cstdio>
#include <cstring>

#include "Diagnostics.h"
#include "Flowpipe.h"
#include "Heapwell.h"
#include "ProviderState.h"
#include "SpeakerProfileFile.h"

namespace {

constexpr const char* kEngineLogFile = "streamlogger_basic.log";

// The parameters of the signal front end and audio source.
constexpr std::uint32_t kTimeoutsOnParameter = 0x2B7CEBF1;
constexpr std::uint32_t kTimeoutAParameter = 0x2B7D4F1A;
constexpr std::uint32_t kTimeoutBParameter = 0x2B7D5131;
constexpr std::uint32_t kMaxDurationParameter = 0x2AB8D7DE;
constexpr std::uint32_t kGainParameter = 0x2B7D045F;
constexpr std::uint32_t kTimerParameter = 0x2B7CFFC2;

// The one record that every part of the provider reaches through ProviderState().
rp_ProviderState g_state;

// Time source handed to the engine's loggers: steady-clock ticks shifted right by shift. For
// example, 1024 ticks with shift 4 give 64, and a count of zero or below gives 0. The first
// argument is ignored.
std::uint64_t PerformanceCounter(void*, unsigned int shift)
{
    const auto ticks = std::chrono::steady_clock::now().time_since_epoch().count();
    return ticks > 0 ? static_cast<std::uint64_t>(ticks) >> shift : 0;
}

// Resets handles to the null object, and buffers, counts and the callback to zero. Timeouts, the
// log stream, the stream interfaces and the audio buffer are left as they are.
void ClearRecord()
{
    rp_ProviderState& state = g_state;
    state.status.store(0);
    state.capture = nullptr;
    state.stopRequest.store(0);
    state.contextCount = 0;
    std::memset(state.lineBuffer, 0, sizeof state.lineBuffer);
    std::memset(state.resultText, 0, sizeof state.resultText);
    std::memset(state.wavName, 0, sizeof state.wavName);
    state.heap = nullptr;
    state.baseComponent = lh_GetNullComponent();
    state.recognitionComponent = lh_GetNullComponent();
    state.acousticModel = lh_GetNullObj();
    for (LH_OBJ& context : state.contexts) {
        context = lh_GetNullObj();
    }
    state.audioSource = lh_GetNullObj();
    state.frontEnd = lh_GetNullObj();
    state.recogniser = lh_GetNullObj();
    state.baseLogger = lh_GetNullObj();
    state.recognitionLogger = lh_GetNullObj();
    state.sampleRate = 0;
    state.frameSize = 0;
    state.microphoneCallback = nullptr;
    state.userValue = 0;
    state.reportMicrophoneEvents = false;
}

// The engine log's stream is shared by the two loggers, whose close does
// nothing; the provider closes it when the engine is gone.
void CloseEngineLog()
{
    if (g_state.logStream != nullptr) {
        st_CloseSharedStreamWriterToFile(&g_state.logStream);
    }
}

// Steps run in dependency order: the heap first, since both components allocate from it; then the
// model stream, components, the shared log, loggers, engine objects and the source to front end to
// recogniser links. Until lh_CreateAcMod takes the model stream, it belongs to the provider, so
// each earlier failure closes it. Any other partial state is left for rp_AbortEngine to tear down.
bool BuildEngineChain(const char* acousticModelPath)
{
    rp_ProviderState& state = g_state;
    const int heapResult = ph_CreateWin32PrivateHeap(&state.heapInterface, &state.heap);
    if (heapResult != PH_OK) {
        PrintHeapError(heapResult);
        // A null heap tells rp_AbortEngine there is no heap to close.
        state.heap = nullptr;
        return false;
    }
    void* modelStream = nullptr;
    const int modelResult = st_CreateStreamReaderFromFile(acousticModelPath, &state.acousticModelStream, &modelStream);
    if (modelResult != ST_OK) {
        PrintStreamError(modelResult);
        return false;
    }
    if (lh_InitBase(&state.heapInterface, state.heap, rp_EngineErrorCallback, nullptr, &state.baseComponent) != LH_OK) {
        state.acousticModelStream.close(modelStream, 0);
        return false;
    }
    if (lh_InitAsr(state.baseComponent, &state.heapInterface, state.heap, &state.recognitionComponent) != LH_OK) {
        state.acousticModelStream.close(modelStream, 0);
        return false;
    }
    state.timeFunction = PerformanceCounter;
    std::printf("Log redirected to the file: %s\n", kEngineLogFile);
    const int logResult = st_CreateSharedStreamWriterToFile(kEngineLogFile, &state.logStreamInterface, &state.logStream);
    if (logResult != ST_OK) {
        PrintStreamError(logResult);
        state.acousticModelStream.close(modelStream, 0);
        return false;
    }
    if (lh_CreateStreamLogger(state.baseComponent, state.timeFunction, nullptr, &state.logStreamInterface,
                              state.logStream, &state.baseLogger) != LH_OK ||
        lh_CreateStreamLogger(state.recognitionComponent, state.timeFunction, nullptr, &state.logStreamInterface,
                              state.logStream, &state.recognitionLogger) != LH_OK) {
        state.acousticModelStream.close(modelStream, 0);
        return false;
    }
    // The model's stream belongs to the engine from here on.
    if (lh_CreateAcMod(state.recognitionComponent, &state.acousticModelStream, modelStream, nullptr,
                       &state.acousticModel) != LH_OK ||
        lh_CreateAudioSource(state.recognitionComponent, &state.audioSource) != LH_OK ||
        lh_CreateFx(state.recognitionComponent, &state.frontEnd) != LH_OK ||
        lh_CreateRec(state.recognitionComponent, &state.recogniser) != LH_OK) {
        return false;
    }
    const LH_ACMOD_INFO* info = nullptr;
    if (lh_AcModBorrowInfo(state.acousticModel, &info) != LH_OK || info == nullptr) {
        return false;
    }
    state.sampleRate = static_cast<std::int32_t>(info->sampleRate);
    if (lh_ProducerSetConsumer(state.audioSource, state.frontEnd) != LH_OK ||
        lh_ProducerSetConsumer(state.frontEnd, state.recogniser) != LH_OK ||
        lh_FxConfigure(state.frontEnd, state.acousticModel) != LH_OK) {
        return false;
    }
    LH_OBJ audioType = lh_GetNullObj();
    std::uint32_t frameSize = 0;
    // The frame size comes from an audio type built at the model's rate. The type object is only
    // needed to set up the source, so it is closed here.
    if (lh_CreateAudioTypeSamples(state.recognitionComponent, static_cast<std::uint32_t>(state.sampleRate),
                                  &audioType) != LH_OK ||
        lh_AudioTypeGetFrameSize(audioType, &frameSize) != LH_OK ||
        lh_AudioSourceSetAudioType(state.audioSource, audioType) != LH_OK || lh_ObjClose(&audioType) != LH_OK) {
        return false;
    }
    state.frameSize = static_cast<std::int32_t>(frameSize);
    return true;
}

// All of the first four settings must be accepted before the limits are stored for HandleTimeout;
// the gain and timer settings after them are applied without checking.
bool SetEngineParameters(int timeoutA, int timeoutB, unsigned int maxDuration)
{
    rp_ProviderState& state = g_state;
    if (lh_ConfigSetParam(state.frontEnd, kTimeoutsOnParameter, 1) != LH_OK ||
        lh_ConfigSetParam(state.frontEnd, kTimeoutAParameter, timeoutA) != LH_OK ||
        lh_ConfigSetParam(state.frontEnd, kTimeoutBParameter, timeoutB) != LH_OK ||
        lh_ConfigSetParam(state.audioSource, kMaxDurationParameter, static_cast<std::int32_t>(maxDuration)) != LH_OK) {
        return false;
    }
    state.timeoutA = timeoutA;
    state.timeoutB = timeoutB;
    state.maxDuration = static_cast<std::int32_t>(maxDuration);
    lh_ConfigSetParam(state.frontEnd, kGainParameter, 0x7FFF);
    lh_ConfigSetParam(state.frontEnd, kTimerParameter, 0);
    return true;
}

// The caller has already counted the slot. On failure contexts[slot] stays the null object, which
// rp_RemoveAllContexts skips. The stream interface is kept in contextStreams[slot] because the
// engine may use it for as long as the context lives.
bool LoadContextPiece(const char* path, int slot)
{
    rp_ProviderState& state = g_state;
    void* stream = nullptr;
    const int opened = st_CreateStreamReaderFromFile(path, &state.contextStreams[slot], &stream);
    if (opened != ST_OK) {
        PrintStreamError(opened);
        return false;
    }
    if (lh_CreateCtx(state.recognitionComponent, &state.contextStreams[slot], stream, nullptr, state.acousticModel,
                     &state.contexts[slot]) != LH_OK) {
        return false;
    }
    return lh_RecAddCtx(state.recogniser, state.contexts[slot]) == LH_OK;
}

// Consumers are detached before objects are closed. The recognition component is terminated before
// the base it was created from, and the heap goes last because everything was allocated on it. The
// first refusal stops the release and returns false.
bool ReleaseEngine()
{
    rp_ProviderState& state = g_state;
    if (lh_ProducerReleaseConsumer(state.audioSource) != LH_OK ||
        lh_ProducerReleaseConsumer(state.frontEnd) != LH_OK || lh_ObjClose(&state.recogniser) != LH_OK ||
        lh_ObjClose(&state.frontEnd) != LH_OK || lh_ObjClose(&state.audioSource) != LH_OK ||
        lh_ObjClose(&state.acousticModel) != LH_OK || lh_ObjClose(&state.baseLogger) != LH_OK ||
        lh_ObjClose(&state.recognitionLogger) != LH_OK ||
        lh_ComponentTerminate(&state.recognitionComponent) != LH_OK ||
        lh_ComponentTerminate(&state.baseComponent) != LH_OK) {
        return false;
    }
    const int heapResult = ph_CloseWin32PrivateHeap(state.heap);
    // Cleared even when closing fails, so the heap is never closed twice.
    state.heap = nullptr;
    if (heapResult != PH_OK) {
        PrintHeapError(heapResult);
        return false;
    }
    return true;
}

} // namespace

std::atomic<int> g_providerCreated{0};

rp_ProviderState& ProviderState()
{
    return g_state;
}

// Any engine error marks the run's status; a null message or null details print as <null>.
void rp_EngineErrorCallback(void*, LH_ERROR error, const char* message, const char* details)
{
    g_state.status.store(AsrStatusEngineError);
    std::printf("::: ----------------- :::\n");
    std::printf("::: LH ERROR callback :::\n");
    std::printf("::: Error Code: %03d\n", error);
    std::printf("::: Message   : %s\n", message != nullptr ? message : "<null>");
    std::printf("::: Details   : %s\n", details != nullptr ? details : "<null>");
    std::printf("::: ----------------- :::\n");
}

// Best effort: termination results are ignored, capture is stopped and closed if it is open, the
// heap is closed if there is one, and then the log. The record is not cleared here; the next
// _rp_Create does that.
void rp_AbortEngine()
{
    rp_ProviderState& state = g_state;
    state.status.store(AsrStatusEngineError);
    lh_ComponentTerminate(&state.recognitionComponent);
    lh_ComponentTerminate(&state.baseComponent);
    if (state.capture != nullptr) {
        audioin_Stop(state.capture);
        audioin_Close(&state.capture);
        state.capture = nullptr;
    }
    if (state.heap != nullptr) {
        const int heapResult = ph_CloseWin32PrivateHeap(state.heap);
        if (heapResult != PH_OK) {
            PrintHeapError(heapResult);
        }
        state.heap = nullptr;
    }
    CloseEngineLog();
    g_providerCreated.store(0);
}

// Walks the counted slots, never past kMaxContexts, removing and closing each non-null context.
// With contextCount 3 and slot 1 null, slots 0 and 2 are removed. On a refusal it returns false
// with contextCount unchanged and the earlier slots already null.
bool rp_RemoveAllContexts()
{
    rp_ProviderState& state = g_state;
    for (int slot = 0; slot < state.contextCount && slot < kMaxContexts; ++slot) {
        if (lh_IsNullObj(state.contexts[slot]) == 0 &&
            (lh_RecRemoveCtx(state.recogniser, state.contexts[slot]) != LH_OK ||
             lh_ObjClose(&state.contexts[slot]) != LH_OK)) {
            return false;
        }
        state.contexts[slot] = lh_GetNullObj();
    }
    state.contextCount = 0;
    return true;
}

extern "C" {

int _rp_Create(const char* acousticModelPath, int timeoutA, int timeoutB, unsigned int maxDuration)
{
    if (g_providerCreated.load() != 0) {
        return RP_ALREADY_CREATED;
    }
    // Set before building, so a second call made meanwhile gets RP_ALREADY_CREATED; every failure
    // path clears it again through rp_AbortEngine.
    g_providerCreated.store(1);
    CloseEngineLog(); // left by an earlier engine that was torn down
    ClearRecord();
    if (acousticModelPath == nullptr || !BuildEngineChain(acousticModelPath)) {
        rp_AbortEngine();
        return RP_FAILURE;
    }
    LoadSpeakerProfile();
    if (!SetEngineParameters(timeoutA, timeoutB, maxDuration)) {
        rp_AbortEngine();
        return RP_FAILURE;
    }
    rp_ProviderState& state = g_state;
    // The maximum duration is in the same milliseconds as the event times and is passed in whole
    // thousands: 9500 gives 9.
    if (audioin_OpenEx(-1, state.sampleRate, static_cast<int>(maxDuration / 1000), state.frameSize, &state.capture) !=
        AUDIOIN_OK) {
        rp_AbortEngine();
        return RP_FAILURE;
    }
    return RP_OK;
}

// Replaces the whole set of contexts with the newline-separated paths in contextList, and a null
// or empty list leaves none loaded. Each separator is set to '\0' while its piece loads and is
// restored afterwards, so the caller's string reads the same on return. For a\nb\n it loads a and
// b, then stops at the empty tail.
int _rp_SetContext(char* contextList)
{
    if (g_providerCreated.load() == 0) {
        return RP_NOT_CREATED;
    }
    rp_ProviderState& state = g_state;
    if (!rp_RemoveAllContexts()) {
        rp_AbortEngine();
        return RP_FAILURE;
    }
    if (contextList == nullptr || contextList[0] == '\0') {
        return RP_OK;
    }
    char* rest = contextList;
    while (rest != nullptr) {
        char* separator = std::strchr(rest, '\n');
        if (separator == nullptr && rest[0] == '\0') {
            break; // a trailing separator adds nothing
        }
        // Contexts loaded so far stay loaded; only a load failure tears the engine down.
        if (state.contextCount == kMaxContexts) {
            std::printf("Too many contexts: at most %d are loaded.\n", kMaxContexts);
            return RP_TOO_MANY_CONTEXTS;
        }
        const int slot = state.contextCount++;
        if (separator != nullptr) {
            *separator = '\0';
        }
        const bool loaded = LoadContextPiece(rest, slot);
        if (separator != nullptr) {
            *separator = '\n';
        }
        if (!loaded) {
            rp_AbortEngine();
            return RP_FAILURE;
        }
        rest = separator != nullptr ? separator + 1 : nullptr;
    }
    return RP_OK;
}

// Undoes _rp_Create in order: capture first, then contexts, then the profile save, then engine
// objects, the log and the record. Because the flag is cleared first, a failure at any step still
// ends with the provider not created, through rp_AbortEngine.
void _rp_Close()
{
    if (g_providerCreated.load() == 0) {
        return;
    }
    g_providerCreated.store(0);
    rp_ProviderState& state = g_state;
    if (state.capture != nullptr) {
        audioin_Stop(state.capture);
        if (audioin_Close(&state.capture) != AUDIOIN_OK) {
            rp_AbortEngine();
            return;
        }
        state.capture = nullptr;
    }
    if (!rp_RemoveAllContexts()) {
        rp_AbortEngine();
        return;
    }
    SaveSpeakerProfile();
    if (!ReleaseEngine()) {
        rp_AbortEngine();
        return;
    }
    CloseEngineLog();
    ClearRecord();
}

} // extern "C"
