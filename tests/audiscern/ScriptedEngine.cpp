/*
 * Stands in for the speech engine (lh_), private heap (ph_) and capture device (audioin_) C
 * functions with doubles that share file-scope state set up by ResetDoubles. Almost every double
 * passes through Note, which logs the call, counts it by name and turns it into the scripted
 * failure when the script picks that call and occurrence. Engine handles are kind/id pairs from
 * one shared counter, and ChainName maps the kinds back to readable names for log details.
 * Advances pop scripted steps, and results copy the scripted hypotheses into g_records for the
 * fetch calls. The capture double hands out one frame at a time, needs it back before giving the
 * next, and releases everything captured only after Stop.
 */
#include "ScriptedEngine.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>

#include "Heapwell.h"
#include "Wavetap.h"

namespace scripted {
namespace {

// Read by every double; lh_AudioSourceAdvance also consumes its advances queue from the front.
EngineScript g_script;
// Each entry is the call name, or the name, a space and the detail, as Note builds it.
std::vector<std::string> g_calls;
std::vector<std::uint8_t> g_supplied;
// Shared by every handle kind and never reset by ResetDoubles, so ids keep growing across tests;
// starting at 1 keeps every created handle distinct from the null id 0.
std::uint32_t g_nextId = 1;
// Set by lh_InitBase and used by Note and ReportEngineError.
LH_ERROR_CALLBACK g_errorCallback = nullptr;
void* g_errorUser = nullptr;
// Static storage so the pointer lh_AcModBorrowInfo hands out stays valid; it is refilled on each
// borrow.
LH_ACMOD_INFO g_info{};
// Pointers from lh_NBestResultFetchHypothesis point into this vector, so they last only until the
// next lh_RecCreateResult or ResetDoubles clears it.
std::vector<LH_HYPOTHESIS> g_records;
int g_framesOut = 0;
int g_framesBack = 0;

// The capture double.
struct FakeCapture {
    // True from audioin_Start until audioin_Stop.
    bool capturing = false;
    // True while a frame is handed out and not yet returned.
    bool holding = false;
    // Set by Stop and cleared by Start; audioin_GetSpeechData gives the store only while this is
    // set.
    bool finished = false;
    // Every sample handed out since the last Start, in order.
    std::vector<short> store;
    // Sized by audioin_OpenEx; each handed-out frame points at this one buffer.
    std::vector<short> frame;
};
FakeCapture g_capture;
// A fixed non-null sentinel that is compared, never dereferenced.
audioin_Instance* const kCaptureHandle = reinterpret_cast<audioin_Instance*>(0x1234);
// Only its address is used, as the heap handle that ph_CloseWin32PrivateHeap checks.
int g_heapToken = 0;

// Keyed by the bare call name without the detail, so occurrences count every call of that name
// whatever its arguments.
std::map<std::string, int> g_callCounts;

// With failingCall "lh_CreateFx" and failingOccurrence 2, the first call counts 1 and answers
// LH_OK, the second answers failingAnswer and the third is LH_OK again; with occurrence 0 every
// call of that name fails. The call is logged and counted even when it fails.
LH_ERROR Note(const std::string& call, const std::string& detail = {})
{
    g_calls.push_back(detail.empty() ? call : call + " " + detail);
    const int occurrence = ++g_callCounts[call];
    if (g_script.failingCall != call ||
        (g_script.failingOccurrence != 0 && occurrence != g_script.failingOccurrence)) {
        return LH_OK;
    }
    // The report reaches the callback before the failing answer is returned, with code 77 and the
    // call name as details.
    if (g_script.failureReportsError && g_errorCallback != nullptr) {
        g_errorCallback(g_errorUser, 77, "scripted failure", call.c_str());
    }
    return g_script.failingAnswer;
}

// Kind 0x51 is the generic kind; ChainName shows it as "object".
LH_OBJ NewObject()
{
    return LH_OBJ{0x51, g_nextId++};
}

// Always eight uppercase digits, for example 0x4000 gives "0x00004000"; the ten characters and
// terminator fit in the 16-byte buffer.
std::string Hex(std::uint32_t value)
{
    char text[16];
    std::snprintf(text, sizeof text, "0x%08X", value);
    return text;
}

} // namespace

// Unlike ForgetCalls, this also drops the error callback, the result records and the capture
// state; g_nextId and g_info are left as they are.
void ResetDoubles(const EngineScript& script)
{
    g_script = script;
    g_calls.clear();
    g_callCounts.clear();
    g_supplied.clear();
    g_errorCallback = nullptr;
    g_errorUser = nullptr;
    g_records.clear();
    g_framesOut = 0;
    g_framesBack = 0;
    g_capture = FakeCapture{};
}

void ForgetCalls()
{
    g_calls.clear();
    g_callCounts.clear();
    g_supplied.clear();
    g_framesOut = 0;
    g_framesBack = 0;
}

EngineScript& Script()
{
    return g_script;
}

const std::vector<std::string>& Calls()
{
    return g_calls;
}

// rfind with position 0 is a starts-with test, so a prefix such as "lh_AudioSource" matches the
// Start, SupplyData, Advance and Break entries.
std::vector<std::string> CallsNamed(const std::string& prefix)
{
    std::vector<std::string> named;
    for (const std::string& call : g_calls) {
        if (call.rfind(prefix, 0) == 0) {
            named.push_back(call);
        }
    }
    return named;
}

// Counts by prefix, so every entry of the name counts whatever its detail, as does any longer name
// that starts with it.
int CountCalls(const std::string& name)
{
    return static_cast<int>(CallsNamed(name).size());
}

const std::vector<std::uint8_t>& SuppliedBytes()
{
    return g_supplied;
}

int FramesHandedOut()
{
    return g_framesOut;
}

int FramesReturned()
{
    return g_framesBack;
}

bool CaptureRunning()
{
    return g_capture.capturing;
}

// Does nothing until lh_InitBase has registered a callback, and again after ResetDoubles.
void ReportEngineError(int code, const char* message, const char* details)
{
    if (g_errorCallback != nullptr) {
        g_errorCallback(g_errorUser, code, message, details);
    }
}

} // namespace scripted

using namespace scripted;

extern "C" {

// ------------------------------------------------------------ private heap

int ph_CreateWin32PrivateHeap(HeapInterface* heapInterface, void** heap)
{
    // A scripted failure always becomes PH_ERROR_NO_MEMORY whatever failingAnswer says, and both
    // outputs stay untouched.
    if (Note("ph_CreateWin32PrivateHeap") != LH_OK) {
        return PH_ERROR_NO_MEMORY;
    }
    *heapInterface = HeapInterface{[](void*, std::size_t size) -> void* { return std::malloc(size); },
                                   [](void*, std::size_t count, std::size_t size) -> void* { return std::calloc(count, size); },
                                   [](void*, void* block, std::size_t size) -> void* { return std::realloc(block, size); },
                                   [](void*, void* block) { std::free(block); }};
    *heap = &g_heapToken;
    return PH_OK;
}

int ph_CloseWin32PrivateHeap(void* heap)
{
    // Note runs first, so the call is logged even for a wrong handle; only the token handed out by
    // create succeeds.
    return Note("ph_CloseWin32PrivateHeap") == LH_OK && heap == &g_heapToken ? PH_OK : PH_ERROR_ARGUMENT;
}

// ------------------------------------------------------------ engine

LH_COMPONENT lh_GetNullComponent()
{
    return LH_COMPONENT{0, 0};
}

LH_OBJ lh_GetNullObj()
{
    return LH_OBJ{0, 0};
}

int lh_IsNullObj(LH_OBJ object)
{
    // Only kind 0 with id 0 is null; created handles start at id 1, so none of them is.
    return object.kind == 0 && object.id == 0 ? 1 : 0;
}

LH_ERROR lh_InitBase(const HeapInterface*, void*, LH_ERROR_CALLBACK callback, void* callbackUser, LH_COMPONENT* base)
{
    // The callback is stored before Note, so a scripted failure of lh_InitBase can already report
    // through it; the base handle is set even when the call fails.
    g_errorCallback = callback;
    g_errorUser = callbackUser;
    *base = LH_COMPONENT{0x42, g_nextId++};
    return Note("lh_InitBase");
}

LH_ERROR lh_InitAsr(LH_COMPONENT, const HeapInterface*, void*, LH_COMPONENT* asr)
{
    *asr = LH_COMPONENT{0x43, g_nextId++};
    return Note("lh_InitAsr");
}

LH_ERROR lh_ComponentTerminate(LH_COMPONENT* component)
{
    // Kind 0x42 logs "base", 0x43 "asr", anything else "null"; the component is nulled even when
    // the call is made to fail.
    const LH_ERROR result = Note("lh_ComponentTerminate", component->kind == 0x42 ? "base" : component->kind == 0x43 ? "asr" : "null");
    *component = lh_GetNullComponent();
    return result;
}

LH_ERROR lh_CreateStreamLogger(LH_COMPONENT component, LH_TIME_FUNCTION timeFunction, void*, const StreamInterface*,
                               void*, LH_OBJ* logger)
{
    *logger = NewObject();
    // The clock is called once with (nullptr, 0); a missing clock or one that answers 0 adds "
    // without clock" to the detail. Any kind other than 0x42 logs as "asr".
    const bool clockWorks = timeFunction != nullptr && timeFunction(nullptr, 0) != 0;
    return Note("lh_CreateStreamLogger", std::string(component.kind == 0x42 ? "base" : "asr") +
                                             (clockWorks ? "" : " without clock"));
}

LH_ERROR lh_CreateAcMod(LH_COMPONENT, const StreamInterface* streamInterface, void* stream, const void*,
                        LH_OBJ* acousticModel)
{
    // Reads at most 64 bytes and trims to what transfer returned, so the stream's content becomes
    // the log detail and tests can tell which model was loaded; the stream is then closed.
    std::string text(64, '\0');
    text.resize(streamInterface->transfer(text.data(), 1, text.size(), stream));
    streamInterface->close(stream, 0);
    *acousticModel = NewObject();
    return Note("lh_CreateAcMod", text);
}

LH_ERROR lh_AcModBorrowInfo(LH_OBJ, const LH_ACMOD_INFO** info)
{
    // Refilled from the script on each borrow, so script changes show on the next borrow.
    g_info = LH_ACMOD_INFO{1, g_script.sampleRate, g_script.frameSize};
    *info = &g_info;
    return Note("lh_AcModBorrowInfo");
}

LH_ERROR lh_AcModSetSpeakerProfile(LH_OBJ, const StreamInterface* streamInterface, void* stream, const void*)
{
    // A null interface means no profile; it is logged as "none" and nothing is read.
    if (streamInterface == nullptr) {
        return Note("lh_AcModSetSpeakerProfile", "none");
    }
    std::string text(64, '\0');
    text.resize(streamInterface->transfer(text.data(), 1, text.size(), stream));
    streamInterface->close(stream, 0);
    return Note("lh_AcModSetSpeakerProfile", text);
}

LH_ERROR lh_AcModGetAccumSpeakerProfileAdaptTime(LH_OBJ, std::uint32_t* timeMs)
{
    *timeMs = 1234;
    return Note("lh_AcModGetAccumSpeakerProfileAdaptTime");
}

LH_ERROR lh_AcModArchiveSpeakerProfile(LH_OBJ, const StreamInterface* streamInterface, void* stream, const void*)
{
    // Note runs first because its answer decides how much is written: with "profile v2" a success
    // writes all 10 bytes and a failure writes 5.
    const LH_ERROR result = Note("lh_AcModArchiveSpeakerProfile");
    std::string text = g_script.archivedProfile;
    // A failing archive has written half of the profile.
    const std::size_t length = result == LH_OK ? text.size() : text.size() / 2;
    // The transfer's count is ignored and, unlike the reading doubles, the stream is not closed
    // here.
    streamInterface->transfer(text.data(), 1, length, stream);
    return result;
}

LH_ERROR lh_CreateAudioSource(LH_COMPONENT, LH_OBJ* audioSource)
{
    *audioSource = LH_OBJ{0x61, g_nextId++};
    return Note("lh_CreateAudioSource");
}

LH_ERROR lh_CreateFx(LH_COMPONENT, LH_OBJ* frontEnd)
{
    *frontEnd = LH_OBJ{0x62, g_nextId++};
    return Note("lh_CreateFx");
}

LH_ERROR lh_CreateRec(LH_COMPONENT, LH_OBJ* recogniser)
{
    *recogniser = LH_OBJ{0x63, g_nextId++};
    return Note("lh_CreateRec");
}

namespace {
// Contexts (0x64) and results (0x65) fall to "object".
const char* ChainName(LH_OBJ object)
{
    switch (object.kind) {
    case 0x61:
        return "source";
    case 0x62:
        return "fx";
    case 0x63:
        return "rec";
    default:
        return "object";
    }
}
} // namespace

LH_ERROR lh_ProducerSetConsumer(LH_OBJ producer, LH_OBJ consumer)
{
    // Linking a source to a front end logs "lh_ProducerSetConsumer source->fx".
    return Note("lh_ProducerSetConsumer", std::string(ChainName(producer)) + "->" + ChainName(consumer));
}

LH_ERROR lh_ProducerReleaseConsumer(LH_OBJ producer)
{
    return Note("lh_ProducerReleaseConsumer", ChainName(producer));
}

LH_ERROR lh_FxConfigure(LH_OBJ, LH_OBJ)
{
    return Note("lh_FxConfigure");
}

LH_ERROR lh_CreateAudioTypeSamples(LH_COMPONENT, std::uint32_t sampleRate, LH_OBJ* audioType)
{
    *audioType = NewObject();
    return Note("lh_CreateAudioTypeSamples", std::to_string(sampleRate));
}

LH_ERROR lh_AudioTypeGetFrameSize(LH_OBJ, std::uint32_t* frameSize)
{
    *frameSize = g_script.frameSize;
    return Note("lh_AudioTypeGetFrameSize");
}

LH_ERROR lh_AudioSourceSetAudioType(LH_OBJ, LH_OBJ)
{
    return Note("lh_AudioSourceSetAudioType");
}

LH_ERROR lh_ConfigSetParam(LH_OBJ object, std::uint32_t parameter, std::int32_t value)
{
    // Setting 16 to 5 on a front end logs "lh_ConfigSetParam fx 0x00000010=5".
    return Note("lh_ConfigSetParam", std::string(ChainName(object)) + " " + Hex(parameter) + "=" + std::to_string(value));
}

LH_ERROR lh_ObjClose(LH_OBJ* object)
{
    // The name is taken before the handle is nulled; the handle is nulled even on a scripted
    // failure.
    const LH_ERROR result = Note("lh_ObjClose", ChainName(*object));
    *object = lh_GetNullObj();
    return result;
}

LH_ERROR lh_CreateCtx(LH_COMPONENT, const StreamInterface* streamInterface, void* stream, const void*, LH_OBJ,
                      LH_OBJ* context)
{
    std::string text(64, '\0');
    // Reads the grammar stream like lh_CreateAcMod does, so its first 64 bytes become the detail.
    text.resize(streamInterface->transfer(text.data(), 1, text.size(), stream));
    streamInterface->close(stream, 0);
    *context = LH_OBJ{0x64, g_nextId++};
    return Note("lh_CreateCtx", text);
}

LH_ERROR lh_RecAddCtx(LH_OBJ, LH_OBJ)
{
    return Note("lh_RecAddCtx");
}

LH_ERROR lh_RecRemoveCtx(LH_OBJ, LH_OBJ)
{
    return Note("lh_RecRemoveCtx");
}

LH_ERROR lh_AudioSourceStart(LH_OBJ)
{
    return Note("lh_AudioSourceStart");
}

LH_ERROR lh_AudioSourceSupplyData(LH_OBJ, const void* data, std::uint32_t byteCount)
{
    // Bytes are kept before Note, so they count as supplied even when the call is made to fail.
    const auto* bytes = static_cast<const std::uint8_t*>(data);
    g_supplied.insert(g_supplied.end(), bytes, bytes + byteCount);
    return Note("lh_AudioSourceSupplyData", std::to_string(byteCount));
}

LH_ERROR lh_AudioSourceAdvance(LH_OBJ, LH_AUDIOCHAIN_EVENT_INFO* events, std::uint32_t* stopReason, int* needData)
{
    // Once the script runs out, each advance reports no events at time 0, end of utterance and no
    // need for data.
    AdvanceStep step{0, 0, LH_STOPREASON_END_OF_UTTERANCE, 0};
    if (!g_script.advances.empty()) {
        step = g_script.advances.front();
        g_script.advances.pop_front();
    }
    *events = LH_AUDIOCHAIN_EVENT_INFO{step.events, step.timeMs, 0, 0};
    *stopReason = step.stopReason;
    *needData = step.needData;
    return Note("lh_AudioSourceAdvance");
}

LH_ERROR lh_AudioSourceBreak(LH_OBJ)
{
    return Note("lh_AudioSourceBreak");
}

LH_ERROR lh_FxGetRequestedGain(LH_OBJ, std::uint32_t* gain)
{
    *gain = 0x4000;
    // The requested gain is always 0x4000.
    return Note("lh_FxGetRequestedGain");
}

LH_ERROR lh_FxSetGain(LH_OBJ, std::uint32_t gain)
{
    return Note("lh_FxSetGain", Hex(gain));
}

LH_ERROR lh_FxGetAbnormCondition(LH_OBJ, std::uint32_t* condition)
{
    *condition = g_script.abnormalCondition;
    return Note("lh_FxGetAbnormCondition");
}

LH_ERROR lh_FxGetSignalLevels(LH_OBJ, std::int32_t* levelDb, std::int32_t* snrDb, std::int32_t* timeMs)
{
    *levelDb = g_script.signalLevel;
    *snrDb = g_script.signalNoise;
    *timeMs = 480;
    return Note("lh_FxGetSignalLevels");
}

LH_ERROR lh_RecCreateResult(LH_OBJ, LH_OBJ* result)
{
    // Rebuilt from the current script on each result; the start-rule pointers point into
    // g_script's strings, so they hold only while the script is unchanged.
    g_records.clear();
    for (const ScriptedHypothesis& hypothesis : g_script.hypotheses) {
        g_records.push_back(LH_HYPOTHESIS{hypothesis.score, 0, 0, 0, hypothesis.startRule.c_str()});
    }
    *result = LH_OBJ{0x65, g_nextId++};
    return Note("lh_RecCreateResult");
}

LH_ERROR lh_NBestResultGetNbrHypotheses(LH_OBJ, std::uint32_t* count)
{
    *count = static_cast<std::uint32_t>(g_records.size());
    return Note("lh_NBestResultGetNbrHypotheses");
}

LH_ERROR lh_NBestResultFetchHypothesis(LH_OBJ, std::uint32_t index, const LH_HYPOTHESIS** hypothesis)
{
    *hypothesis = &g_records.at(index);
    // .at throws std::out_of_range for an index at or past the hypothesis count.
    return Note("lh_NBestResultFetchHypothesis", std::to_string(index));
}

LH_ERROR lh_NBestResultFetchWords(LH_OBJ, std::uint32_t index, const char** words)
{
    *words = g_script.hypotheses.at(index).words.c_str();
    // Words come straight from the script, not from g_records, so a script change after the result
    // was created shows here.
    return Note("lh_NBestResultFetchWords", std::to_string(index));
}

LH_ERROR lh_NBestResultReturnWords(LH_OBJ, const char*)
{
    return Note("lh_NBestResultReturnWords");
}

LH_ERROR lh_NBestResultReturnHypothesis(LH_OBJ, const LH_HYPOTHESIS*)
{
    return Note("lh_NBestResultReturnHypothesis");
}

// ------------------------------------------------------------ capture

int audioin_OpenEx(int deviceId, int sampleRate, int bufferCount, int samplesPerBuffer, AUDIOIN_HANDLE* handle)
{
    // Note's answer is ignored, so opening always succeeds; the frame buffer takes
    // samplesPerBuffer samples.
    Note("audioin_OpenEx", std::to_string(deviceId) + " " + std::to_string(sampleRate) + " " +
                               std::to_string(bufferCount) + " " + std::to_string(samplesPerBuffer));
    *handle = kCaptureHandle;
    g_capture.frame.resize(static_cast<std::size_t>(samplesPerBuffer));
    return AUDIOIN_OK;
}

int audioin_Close(AUDIOIN_HANDLE* handle)
{
    Note("audioin_Close");
    // A scripted close answer returns before the handle is nulled, so the caller keeps it.
    if (g_script.captureCloseAnswer != AUDIOIN_OK) {
        return g_script.captureCloseAnswer;
    }
    *handle = nullptr;
    return AUDIOIN_OK;
}

int audioin_Start(AUDIOIN_HANDLE handle)
{
    Note("audioin_Start");
    // The handle is checked before the scripted answer: null gives NULL_POINTER and any other
    // wrong handle INVALID_ARGUMENT.
    if (handle != kCaptureHandle) {
        return handle == nullptr ? AUDIOIN_ERROR_NULL_POINTER : AUDIOIN_ERROR_INVALID_ARGUMENT;
    }
    if (g_script.captureStartAnswer != AUDIOIN_OK) {
        return g_script.captureStartAnswer;
    }
    g_capture.capturing = true;
    g_capture.finished = false;
    g_capture.holding = false;
    // Each Start drops the earlier store, so the speech data covers only the latest capture.
    g_capture.store.clear();
    return AUDIOIN_OK;
}

int audioin_Stop(AUDIOIN_HANDLE)
{
    Note("audioin_Stop");
    g_capture.capturing = false;
    g_capture.holding = false;
    g_capture.finished = true;
    return AUDIOIN_OK;
}

int audioin_GetFrame(AUDIOIN_HANDLE, int* sampleCount, short** frame, int* status)
{
    // Both status words are zeroed before any check, so the caller must pass at least two ints
    // even when the call is refused.
    status[0] = 0;
    status[1] = 0;
    // A frame is refused before Start, after Stop, and while the previous one is still out.
    if (!g_capture.capturing || g_capture.holding) {
        *sampleCount = 0;
        *frame = nullptr;
        return AUDIOIN_ERROR_STATE;
    }
    ++g_framesOut;
    for (std::size_t index = 0; index < g_capture.frame.size(); ++index) {
        // Sample i of frame n is n*100 + i%7, so the third frame reads 300, 301 … 306, 300 and so
        // on; n counts from the last ResetDoubles or ForgetCalls.
        g_capture.frame[index] = static_cast<short>(g_framesOut * 100 + static_cast<int>(index % 7));
    }
    g_capture.store.insert(g_capture.store.end(), g_capture.frame.begin(), g_capture.frame.end());
    g_capture.holding = true;
    *sampleCount = static_cast<int>(g_capture.frame.size());
    *frame = g_capture.frame.data();
    return AUDIOIN_OK;
}

int audioin_ReturnFrame(AUDIOIN_HANDLE, short* frame)
{
    // After Stop a return is accepted without a check and is not counted.
    if (!g_capture.capturing) {
        return AUDIOIN_OK;
    }
    // Only the same buffer pointer that was handed out is accepted back.
    if (!g_capture.holding || frame != g_capture.frame.data()) {
        return AUDIOIN_ERROR_STATE;
    }
    g_capture.holding = false;
    ++g_framesBack;
    return AUDIOIN_OK;
}

const short* audioin_GetSpeechData(int* byteLength)
{
    *byteLength = 0;
    // Nothing is given while capture runs or when no frame was handed out.
    if (!g_capture.finished || g_capture.store.empty()) {
        return nullptr;
    }
    *byteLength = static_cast<int>(g_capture.store.size() * sizeof(short));
    return g_capture.store.data();
}

const char* audioin_ErrorGetString(int code)
{
    // Static, so the returned text stays valid only until the next call.
    static std::string text;
    text = "capture error " + std::to_string(code);
    return text.c_str();
}

} // extern "C"
