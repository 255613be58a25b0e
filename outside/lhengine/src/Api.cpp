// The lh_ functions: handle checks, then the objects do the work.
#include <filesystem>

#include "AcousticModel.h"
#include "AudioSource.h"
#include "AudioType.h"
#include "Context.h"
#include "FrontEnd.h"
#include "NBestResult.h"
#include "Recognizer.h"
#include "Registry.h"
#include "StreamLogger.h"
#include "StreamText.h"
#include "lhengine.h"

using namespace lhengine;

namespace {

// Every lookup, creation, close and component-less failure in this file goes through the registry
// returned by Registry::Instance().
Registry& Objects()
{
    return Registry::Instance();
}

// A dead or wrong handle yields no component whose callback could carry the error, so LH_E_HANDLE
// is reported through the registry's component-less path. The message is "not a live " followed by
// the expected kind.
LH_ERROR BadHandle(const char* what)
{
    return Objects().FailWithoutComponent(LH_E_HANDLE, std::string("not a live ") + what);
}

// Matches only recognition components, so passing a base component handle where a recognition
// component is expected gives null and then a handle error.
Component* FindAsr(LH_COMPONENT handle)
{
    return Objects().FindComponent(handle, ComponentKind::Asr);
}

// Null means the handle is not a live object of this kind. Several lh_ functions rely on that null
// to try the next kind in turn.
template <class T>
T* FindObject(LH_OBJ handle, ObjectKind kind)
{
    return Objects().Find<T>(handle, kind);
}

// A null interface or any one missing callback makes the stream unusable. Because this is checked
// up front, later calls such as close need no null test of their own.
bool IsCompleteStream(const StreamInterface* streamInterface)
{
    return streamInterface != nullptr && streamInterface->transfer != nullptr && streamInterface->seek != nullptr &&
           streamInterface->error != nullptr && streamInterface->close != nullptr;
}

// What a stream handed over for reading may hold: the acoustic-model
// manifest is a few lines, a lesson's context a few kilobytes.
constexpr std::size_t kLargestManifest = 64 * 1024;
// 1u << 20 is 1,048,576 bytes, and the manifest limit above is 65,536 bytes. A stream longer than
// its limit makes the read fail.
constexpr std::size_t kLargestContext = 1u << 20;

// Streams handed over for reading belong to the engine: read, then close.
bool TakeStreamText(const StreamInterface& streamInterface, void* stream, std::string& text,
                    std::size_t limit = 64u << 20)
{
    // The default limit 64u << 20 is 64 MiB, but every caller in this file passes one of the
    // smaller limits above.
    const bool read = ReadWholeStream(streamInterface, stream, text, limit);
    // Close runs whether or not the read succeeded, so once a stream reaches this function it is
    // closed on every path, including parse failures reported later by the caller.
    streamInterface.close(stream, 0);
    // Only the read result counts; close returns nothing that is checked here.
    return read;
}

// Shared by lh_CreateAudioSource, lh_CreateFx and lh_CreateRec. The component is looked up first
// so that a bad output pointer can be reported through that component's Fail rather than as a bad
// handle.
LH_ERROR CreateChainObject(LH_COMPONENT asr, LH_OBJ* object, ObjectKind kind)
{
    Component* component = FindAsr(asr);
    if (component == nullptr) {
        return BadHandle("recognition component");
    }
    if (object == nullptr) {
        return component->Fail(LH_E_ARGUMENT, "no place for the new object");
    }
    std::unique_ptr<EngineObject> created;
    switch (kind) {
    case ObjectKind::AudioSource:
        created = std::make_unique<AudioSource>(*component);
        break;
    case ObjectKind::FrontEnd:
        created = std::make_unique<FrontEnd>(*component);
        break;
    // Every kind other than AudioSource and FrontEnd builds a Recognizer, which is the path
    // lh_CreateRec takes.
    default:
        created = std::make_unique<Recognizer>(*component);
        break;
    }
    *object = Objects().Add(std::move(created));
    // The object is registered only after all checks pass, so a failed call never leaves a
    // half-made object in the registry.
    return LH_OK;
}

} // namespace

extern "C" {

// Null handles are the all-zero pair. lh_IsNullObj and lh_ComponentTerminate use this pair to mark
// a handle as empty.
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
    // Both fields must be zero. For example, {0, 5} is not null.
    return object.kind == 0 && object.id == 0 ? 1 : 0;
}

// No component exists yet, so argument errors go straight to the caller's callback when one is
// given instead of through Fail. The base component has no parent and keeps the callback and its
// user pointer.
LH_ERROR lh_InitBase(const HeapInterface* heapInterface, void* heap, LH_ERROR_CALLBACK callback, void* callbackUser,
                     LH_COMPONENT* base)
{
    if (!IsCompleteHeapInterface(heapInterface) || base == nullptr) {
        if (callback != nullptr) {
            callback(callbackUser, LH_E_ARGUMENT, "the base component needs a heap and a place for its handle",
                     nullptr);
        }
        // Nothing has been registered at this point, so a rejected call leaves no base component
        // behind.
        return LH_E_ARGUMENT;
    }
    *base = Objects().AddComponent(
        std::make_unique<Component>(ComponentKind::Base, nullptr, *heapInterface, heap, callback, callbackUser));
    return LH_OK;
}

// The recognition component is parented to a live base component and is given no callback of its
// own.
LH_ERROR lh_InitAsr(LH_COMPONENT base, const HeapInterface* heapInterface, void* heap, LH_COMPONENT* asr)
{
    Component* baseComponent = Objects().FindComponent(base, ComponentKind::Base);
    if (baseComponent == nullptr) {
        return BadHandle("base component");
    }
    if (!IsCompleteHeapInterface(heapInterface) || asr == nullptr) {
        // Unlike lh_InitBase, argument errors here are reported through the base component's Fail.
        return baseComponent->Fail(LH_E_ARGUMENT, "the recognition component needs a heap and a place for its handle");
    }
    *asr = Objects().AddComponent(std::make_unique<Component>(ComponentKind::Asr, baseComponent, *heapInterface, heap,
                                                              nullptr, nullptr));
    return LH_OK;
}

// The caller's handle is overwritten with the null component only after the registry accepted the
// termination. On failure it is left as it was.
LH_ERROR lh_ComponentTerminate(LH_COMPONENT* component)
{
    if (component == nullptr) {
        return Objects().FailWithoutComponent(LH_E_ARGUMENT, "no component to terminate");
    }
    if (!Objects().Terminate(*component)) {
        return BadHandle("component");
    }
    *component = lh_GetNullComponent();
    return LH_OK;
}

// A logger may belong to either a base or a recognition component, and the base kind is tried
// first. The time function and its user pointer are not checked here and are passed on as given.
LH_ERROR lh_CreateStreamLogger(LH_COMPONENT component, LH_TIME_FUNCTION timeFunction, void* timeUser,
                               const StreamInterface* streamInterface, void* stream, LH_OBJ* logger)
{
    Component* owner = Objects().FindComponent(component, ComponentKind::Base);
    if (owner == nullptr) {
        owner = FindAsr(component);
    }
    if (owner == nullptr) {
        return BadHandle("component");
    }
    if (!IsCompleteStream(streamInterface) || logger == nullptr) {
        return owner->Fail(LH_E_ARGUMENT, "a logger needs a complete stream and a place for its handle");
    }
    *logger = Objects().Add(std::make_unique<StreamLogger>(*owner, timeFunction, timeUser, *streamInterface, stream));
    // The logger is registered before this line, so the first message follows its creation.
    owner->Log("logging started");
    return LH_OK;
}

// The steps are: read the manifest (at most 64 KiB; the stream is closed either way), parse it,
// require an "mdef" entry in the model folder, load the pronouncing dictionary, then register the
// model. The unnamed pointer argument is not used. Any failure returns before Add, so no handle is
// created.
LH_ERROR lh_CreateAcMod(LH_COMPONENT asr, const StreamInterface* streamInterface, void* stream, const void*,
                        LH_OBJ* acousticModel)
{
    Component* component = FindAsr(asr);
    if (component == nullptr) {
        return BadHandle("recognition component");
    }
    if (!IsCompleteStream(streamInterface) || acousticModel == nullptr) {
        return component->Fail(LH_E_ARGUMENT, "an acoustic model needs a complete stream and a place for its handle");
    }
    std::string text;
    if (!TakeStreamText(*streamInterface, stream, text, kLargestManifest)) {
        return component->Fail(LH_E_IO, "the acoustic model could not be read");
    }
    // The data is shared, so contexts created later hold the same manifest, dictionary and speaker
    // profile as this model.
    auto data = std::make_shared<ModelData>();
    std::string error;
    if (!ParseModelManifest(text, data->manifest, error)) {
        return component->Fail(LH_E_FORMAT, "the acoustic model is damaged", error);
    }
    // The error_code overload of exists does not throw. A filesystem error makes exists return
    // false, so it is reported like a missing folder.
    std::error_code ignored;
    if (!std::filesystem::exists(std::filesystem::path(data->manifest.modelFolder) / "mdef", ignored)) {
        return component->Fail(LH_E_IO, "the acoustic model's folder is missing", data->manifest.modelFolder);
    }
    auto dictionary = std::make_shared<PronouncingDictionary>();
    if (!dictionary->Load(data->manifest.dictionaryPath)) {
        return component->Fail(LH_E_IO, "the pronouncing dictionary could not be read", data->manifest.dictionaryPath);
    }
    // The dictionary is attached only after it loaded, so a failed load leaves no shared data
    // behind.
    data->dictionary = std::move(dictionary);
    component->Log("acoustic model " + data->manifest.modelFolder + ", dictionary " +
                   data->manifest.dictionaryPath);
    *acousticModel = Objects().Add(std::make_unique<AcousticModel>(*component, std::move(data)));
    return LH_OK;
}

// The returned pointer refers to the info stored inside the model object itself, not a copy made
// for the caller.
LH_ERROR lh_AcModBorrowInfo(LH_OBJ acousticModel, const LH_ACMOD_INFO** info)
{
    auto* model = FindObject<AcousticModel>(acousticModel, ObjectKind::AcousticModel);
    if (model == nullptr) {
        return BadHandle("acoustic model");
    }
    if (info == nullptr) {
        return model->Owner().Fail(LH_E_ARGUMENT, "no place for the information");
    }
    *info = &model->Info();
    return LH_OK;
}

// A null stream interface is the explicit way to drop the profile: it resets it and returns LH_OK.
// After the completeness check, the stream is closed on every path, and every failure also resets
// the profile, so a previous profile never survives a failed load.
LH_ERROR lh_AcModSetSpeakerProfile(LH_OBJ acousticModel, const StreamInterface* streamInterface, void* stream,
                                   const void*)
{
    auto* model = FindObject<AcousticModel>(acousticModel, ObjectKind::AcousticModel);
    if (model == nullptr) {
        return BadHandle("acoustic model");
    }
    ModelData& data = *model->Data();
    if (streamInterface == nullptr) {
        data.profile = SpeakerProfile{};
        model->Owner().Log("no speaker profile");
        return LH_OK;
    }
    if (!IsCompleteStream(streamInterface)) {
        return model->Owner().Fail(LH_E_ARGUMENT, "the speaker profile's stream is incomplete");
    }
    std::string text;
    const bool read = ReadWholeStream(*streamInterface, stream, text, LH_SPEAKER_PROFILE_MAX_BYTES);
    // Oversize is tested before the read result, so a stream longer than
    // LH_SPEAKER_PROFILE_MAX_BYTES is reported as LH_E_FORMAT, not LH_E_IO.
    const bool tooLarge = text.size() > LH_SPEAKER_PROFILE_MAX_BYTES;
    // The stream is closed before any branch, so each of the outcomes below finds it already
    // closed.
    streamInterface->close(stream, 0);
    if (tooLarge) {
        data.profile = SpeakerProfile{};
        return model->Owner().Fail(LH_E_FORMAT, "the speaker profile is damaged; starting without one",
                                   "larger than any profile");
    }
    if (!read) {
        data.profile = SpeakerProfile{};
        return model->Owner().Fail(LH_E_IO, "the speaker profile could not be read");
    }
    std::string error;
    // The profile is parsed into a local first, so a partial parse never reaches the shared data
    // that recognisers use.
    SpeakerProfile profile;
    if (!ParseSpeakerProfile(text, profile, error)) {
        data.profile = SpeakerProfile{};
        return model->Owner().Fail(LH_E_FORMAT, "the speaker profile is damaged; starting without one", error);
    }
    data.profile = profile;
    model->Owner().Log("speaker profile of " + std::to_string(profile.adaptedMs) + " ms of speech");
    return LH_OK;
}

LH_ERROR lh_AcModGetAccumSpeakerProfileAdaptTime(LH_OBJ acousticModel, std::uint32_t* timeMs)
{
    auto* model = FindObject<AcousticModel>(acousticModel, ObjectKind::AcousticModel);
    if (model == nullptr) {
        return BadHandle("acoustic model");
    }
    if (timeMs == nullptr) {
        return model->Owner().Fail(LH_E_ARGUMENT, "no place for the time");
    }
    // The 64-bit total is clamped to the 32-bit output. For example, 5,000,000,000 ms is reported
    // as 4,294,967,295.
    const std::uint64_t adapted = model->Data()->profile.adaptedMs;
    *timeMs = adapted > 0xFFFFFFFFu ? 0xFFFFFFFFu : static_cast<std::uint32_t>(adapted);
    return LH_OK;
}

// The text written is formatted from the shared profile, so it includes whatever adaptation the
// recognisers have added since the profile was set. No close call appears in this function.
LH_ERROR lh_AcModArchiveSpeakerProfile(LH_OBJ acousticModel, const StreamInterface* streamInterface, void* stream,
                                       const void*)
{
    auto* model = FindObject<AcousticModel>(acousticModel, ObjectKind::AcousticModel);
    if (model == nullptr) {
        return BadHandle("acoustic model");
    }
    if (!IsCompleteStream(streamInterface)) {
        return model->Owner().Fail(LH_E_ARGUMENT, "the speaker profile's stream is incomplete");
    }
    if (!WriteWholeStream(*streamInterface, stream, FormatSpeakerProfile(model->Data()->profile))) {
        return model->Owner().Fail(LH_E_IO, "the speaker profile could not be written");
    }
    return LH_OK;
}

LH_ERROR lh_CreateAudioSource(LH_COMPONENT asr, LH_OBJ* audioSource)
{
    return CreateChainObject(asr, audioSource, ObjectKind::AudioSource);
}

LH_ERROR lh_CreateFx(LH_COMPONENT asr, LH_OBJ* frontEnd)
{
    return CreateChainObject(asr, frontEnd, ObjectKind::FrontEnd);
}

LH_ERROR lh_CreateRec(LH_COMPONENT asr, LH_OBJ* recogniser)
{
    return CreateChainObject(asr, recogniser, ObjectKind::Recognizer);
}

// Only two links are accepted: audio source to front end, and front end to recogniser. The
// producer's kind is tried in that order. A right producer with a wrong consumer fails through the
// producer's own component with LH_E_HANDLE, and any other producer is reported as a bad handle.
LH_ERROR lh_ProducerSetConsumer(LH_OBJ producer, LH_OBJ consumer)
{
    if (auto* source = FindObject<AudioSource>(producer, ObjectKind::AudioSource)) {
        auto* frontEnd = FindObject<FrontEnd>(consumer, ObjectKind::FrontEnd);
        if (frontEnd == nullptr) {
            return source->Owner().Fail(LH_E_HANDLE, "an audio source feeds a front end");
        }
        source->SetConsumer(frontEnd);
        return LH_OK;
    }
    if (auto* frontEnd = FindObject<FrontEnd>(producer, ObjectKind::FrontEnd)) {
        auto* recognizer = FindObject<Recognizer>(consumer, ObjectKind::Recognizer);
        if (recognizer == nullptr) {
            return frontEnd->Owner().Fail(LH_E_HANDLE, "a front end feeds a recogniser");
        }
        frontEnd->SetConsumer(recognizer);
        return LH_OK;
    }
    return BadHandle("producer");
}

// A null consumer detaches whatever the producer fed before. Any live source or front end is
// accepted, even one with no consumer.
LH_ERROR lh_ProducerReleaseConsumer(LH_OBJ producer)
{
    if (auto* source = FindObject<AudioSource>(producer, ObjectKind::AudioSource)) {
        source->SetConsumer(nullptr);
        return LH_OK;
    }
    if (auto* frontEnd = FindObject<FrontEnd>(producer, ObjectKind::FrontEnd)) {
        frontEnd->SetConsumer(nullptr);
        return LH_OK;
    }
    return BadHandle("producer");
}

// Both handles are looked up before either is tested, so one message covers either being dead.
// Configure's own result is returned unchanged.
LH_ERROR lh_FxConfigure(LH_OBJ frontEnd, LH_OBJ acousticModel)
{
    auto* front = FindObject<FrontEnd>(frontEnd, ObjectKind::FrontEnd);
    auto* model = FindObject<AcousticModel>(acousticModel, ObjectKind::AcousticModel);
    if (front == nullptr || model == nullptr) {
        return BadHandle("front end or acoustic model");
    }
    return front->Configure(*model);
}

LH_ERROR lh_CreateAudioTypeSamples(LH_COMPONENT asr, std::uint32_t sampleRate, LH_OBJ* audioType)
{
    Component* component = FindAsr(asr);
    if (component == nullptr) {
        return BadHandle("recognition component");
    }
    // A null output pointer and an unsupported rate share one message, with the rejected rate
    // appended. For example, 22050 is refused.
    if (audioType == nullptr || (sampleRate != 8000 && sampleRate != 16000)) {
        return component->Fail(LH_E_ARGUMENT, "audio types are 8000 or 16000 Hz", std::to_string(sampleRate));
    }
    *audioType = Objects().Add(std::make_unique<AudioType>(*component, sampleRate));
    return LH_OK;
}

LH_ERROR lh_AudioTypeGetFrameSize(LH_OBJ audioType, std::uint32_t* frameSize)
{
    // The frame size comes from the audio type object, which was built from its sample rate.
    auto* type = FindObject<AudioType>(audioType, ObjectKind::AudioType);
    if (type == nullptr) {
        return BadHandle("audio type");
    }
    if (frameSize == nullptr) {
        return type->Owner().Fail(LH_E_ARGUMENT, "no place for the frame size");
    }
    *frameSize = type->FrameSize();
    return LH_OK;
}

// Both handles are checked together, and SetAudioType's result is passed back unchanged.
LH_ERROR lh_AudioSourceSetAudioType(LH_OBJ audioSource, LH_OBJ audioType)
{
    auto* source = FindObject<AudioSource>(audioSource, ObjectKind::AudioSource);
    auto* type = FindObject<AudioType>(audioType, ObjectKind::AudioType);
    if (source == nullptr || type == nullptr) {
        return BadHandle("audio source or audio type");
    }
    return source->SetAudioType(*type);
}

// Dispatch goes by object kind: front end, then audio source, then recogniser, each handling its
// own parameters. A recogniser accepts only LH_REC_PARAM_FREEZE_PROFILE.
LH_ERROR lh_ConfigSetParam(LH_OBJ object, std::uint32_t parameter, std::int32_t value)
{
    if (auto* frontEnd = FindObject<FrontEnd>(object, ObjectKind::FrontEnd)) {
        return frontEnd->SetParam(parameter, value);
    }
    if (auto* source = FindObject<AudioSource>(object, ObjectKind::AudioSource)) {
        return source->SetParam(parameter, value);
    }
    if (auto* recognizer = FindObject<Recognizer>(object, ObjectKind::Recognizer)) {
        if (parameter != LH_REC_PARAM_FREEZE_PROFILE) {
            return recognizer->Owner().Fail(LH_E_ARGUMENT, "unknown recogniser parameter", std::to_string(parameter));
        }
        // Any nonzero value freezes the profile, and zero unfreezes it.
        recognizer->SetProfileFrozen(value != 0);
        return LH_OK;
    }
    return BadHandle("object with parameters");
}

// As with components, the caller's handle becomes null only when the registry actually closed the
// object.
LH_ERROR lh_ObjClose(LH_OBJ* object)
{
    if (object == nullptr) {
        return Objects().FailWithoutComponent(LH_E_ARGUMENT, "no object to close");
    }
    if (!Objects().Close(*object)) {
        return BadHandle("object");
    }
    *object = lh_GetNullObj();
    return LH_OK;
}

// The context is read (at most 1 MiB; the stream is closed either way) and parsed, given the name
// "context" if it has none, then checked against the model's dictionary. The new context shares
// the model's data.
LH_ERROR lh_CreateCtx(LH_COMPONENT asr, const StreamInterface* streamInterface, void* stream, const void*,
                      LH_OBJ acousticModel, LH_OBJ* context)
{
    Component* component = FindAsr(asr);
    auto* model = FindObject<AcousticModel>(acousticModel, ObjectKind::AcousticModel);
    if (component == nullptr || model == nullptr) {
        return BadHandle("recognition component or acoustic model");
    }
    if (!IsCompleteStream(streamInterface) || context == nullptr) {
        return component->Fail(LH_E_ARGUMENT, "a context needs a complete stream and a place for its handle");
    }
    std::string text;
    if (!TakeStreamText(*streamInterface, stream, text, kLargestContext)) {
        return component->Fail(LH_E_IO, "the context could not be read");
    }
    auto data = std::make_shared<ContextData>();
    std::string error;
    if (!ParseContextFile(text, *data, error)) {
        return component->Fail(LH_E_FORMAT, "the context is damaged", error);
    }
    if (data->name.empty()) {
        data->name = "context";
    }
    // An empty string means every word has a pronunciation. Otherwise the first word that lacks
    // one is reported, and no context is created.
    const std::string unknown = FirstUnknownWord(*data, *model->Data()->dictionary);
    if (!unknown.empty()) {
        return component->Fail(LH_E_UNKNOWN_WORD, "the context uses a word without pronunciation", unknown);
    }
    component->Log("context " + data->name + " with " + std::to_string(data->sentences.size()) + " sentences");
    *context = Objects().Add(std::make_unique<Context>(*component, std::move(data), model->Data()));
    return LH_OK;
}

LH_ERROR lh_RecAddCtx(LH_OBJ recogniser, LH_OBJ context)
{
    auto* recognizer = FindObject<Recognizer>(recogniser, ObjectKind::Recognizer);
    auto* loaded = FindObject<Context>(context, ObjectKind::Context);
    if (recognizer == nullptr || loaded == nullptr) {
        return BadHandle("recogniser or context");
    }
    // AddContext decides the result and reports its own failures.
    return recognizer->AddContext(*loaded);
}

LH_ERROR lh_RecRemoveCtx(LH_OBJ recogniser, LH_OBJ context)
{
    auto* recognizer = FindObject<Recognizer>(recogniser, ObjectKind::Recognizer);
    auto* loaded = FindObject<Context>(context, ObjectKind::Context);
    if (recognizer == nullptr || loaded == nullptr) {
        return BadHandle("recogniser or context");
    }
    return recognizer->RemoveContext(*loaded);
}

LH_ERROR lh_AudioSourceStart(LH_OBJ audioSource)
{
    auto* source = FindObject<AudioSource>(audioSource, ObjectKind::AudioSource);
    // Dead handles get a handle error; otherwise the source's own result is returned.
    return source != nullptr ? source->Start() : BadHandle("audio source");
}

LH_ERROR lh_AudioSourceSupplyData(LH_OBJ audioSource, const void* data, std::uint32_t byteCount)
{
    auto* source = FindObject<AudioSource>(audioSource, ObjectKind::AudioSource);
    // The data pointer and byte count are passed on unchecked to Supply.
    return source != nullptr ? source->Supply(data, byteCount) : BadHandle("audio source");
}

LH_ERROR lh_AudioSourceAdvance(LH_OBJ audioSource, LH_AUDIOCHAIN_EVENT_INFO* events, std::uint32_t* stopReason,
                               int* needData)
{
    auto* source = FindObject<AudioSource>(audioSource, ObjectKind::AudioSource);
    if (source == nullptr) {
        return BadHandle("audio source");
    }
    // All three outputs are required, so a caller cannot skip the events or the need-data flag.
    if (events == nullptr || stopReason == nullptr || needData == nullptr) {
        return source->Owner().Fail(LH_E_ARGUMENT, "no place for the events");
    }
    // Advance writes the events, the stop reason and the need-data flag through the caller's
    // pointers.
    return source->Advance(*events, *stopReason, *needData);
}

LH_ERROR lh_AudioSourceBreak(LH_OBJ audioSource)
{
    auto* source = FindObject<AudioSource>(audioSource, ObjectKind::AudioSource);
    return source != nullptr ? source->Break() : BadHandle("audio source");
}

LH_ERROR lh_FxGetRequestedGain(LH_OBJ frontEnd, std::uint32_t* gain)
{
    auto* front = FindObject<FrontEnd>(frontEnd, ObjectKind::FrontEnd);
    if (front == nullptr) {
        return BadHandle("front end");
    }
    if (gain == nullptr) {
        return front->Owner().Fail(LH_E_ARGUMENT, "no place for the gain");
    }
    *gain = front->Gain();
    return LH_OK;
}

LH_ERROR lh_FxSetGain(LH_OBJ frontEnd, std::uint32_t gain)
{
    auto* front = FindObject<FrontEnd>(frontEnd, ObjectKind::FrontEnd);
    if (front == nullptr) {
        return BadHandle("front end");
    }
    // Any 32-bit value is passed on, and there is no error path once the handle is live.
    front->SetGain(gain);
    return LH_OK;
}

LH_ERROR lh_FxGetAbnormCondition(LH_OBJ frontEnd, std::uint32_t* condition)
{
    auto* front = FindObject<FrontEnd>(frontEnd, ObjectKind::FrontEnd);
    if (front == nullptr) {
        return BadHandle("front end");
    }
    if (condition == nullptr) {
        return front->Owner().Fail(LH_E_ARGUMENT, "no place for the condition");
    }
    *condition = front->AbnormalCondition();
    return LH_OK;
}

LH_ERROR lh_FxGetSignalLevels(LH_OBJ frontEnd, std::int32_t* levelDb, std::int32_t* snrDb, std::int32_t* timeMs)
{
    auto* front = FindObject<FrontEnd>(frontEnd, ObjectKind::FrontEnd);
    if (front == nullptr) {
        return BadHandle("front end");
    }
    if (levelDb == nullptr || snrDb == nullptr || timeMs == nullptr) {
        return front->Owner().Fail(LH_E_ARGUMENT, "no place for the levels");
    }
    // All three values are written together, so each of the three pointers must be present.
    front->SignalLevels(*levelDb, *snrDb, *timeMs);
    return LH_OK;
}

LH_ERROR lh_RecCreateResult(LH_OBJ recogniser, LH_OBJ* result)
{
    auto* recognizer = FindObject<Recognizer>(recogniser, ObjectKind::Recognizer);
    if (recognizer == nullptr) {
        return BadHandle("recogniser");
    }
    if (result == nullptr) {
        return recognizer->Owner().Fail(LH_E_ARGUMENT, "no place for the result");
    }
    *result = Objects().Add(std::make_unique<NBestResult>(recognizer->Owner(), recognizer->LastHypotheses()));
    return LH_OK;
}

LH_ERROR lh_NBestResultGetNbrHypotheses(LH_OBJ result, std::uint32_t* count)
{
    auto* nbest = FindObject<NBestResult>(result, ObjectKind::NBestResult);
    if (nbest == nullptr) {
        return BadHandle("n-best result");
    }
    if (count == nullptr) {
        return nbest->Owner().Fail(LH_E_ARGUMENT, "no place for the count");
    }
    *count = nbest->Count();
    return LH_OK;
}

LH_ERROR lh_NBestResultFetchHypothesis(LH_OBJ result, std::uint32_t index, const LH_HYPOTHESIS** hypothesis)
{
    auto* nbest = FindObject<NBestResult>(result, ObjectKind::NBestResult);
    if (nbest == nullptr) {
        return BadHandle("n-best result");
    }
    // Index must be below Count, so on an empty result even index 0 fails as LH_E_ARGUMENT.
    if (hypothesis == nullptr || index >= nbest->Count()) {
        return nbest->Owner().Fail(LH_E_ARGUMENT, "no such hypothesis", std::to_string(index));
    }
    *hypothesis = nbest->Record(index);
    return LH_OK;
}

LH_ERROR lh_NBestResultFetchWords(LH_OBJ result, std::uint32_t index, const char** words)
{
    auto* nbest = FindObject<NBestResult>(result, ObjectKind::NBestResult);
    if (nbest == nullptr) {
        return BadHandle("n-best result");
    }
    if (words == nullptr || index >= nbest->Count()) {
        return nbest->Owner().Fail(LH_E_ARGUMENT, "no such hypothesis", std::to_string(index));
    }
    *words = nbest->Words(index);
    return LH_OK;
}

LH_ERROR lh_NBestResultReturnWords(LH_OBJ result, const char* words)
{
    auto* nbest = FindObject<NBestResult>(result, ObjectKind::NBestResult);
    if (nbest == nullptr) {
        return BadHandle("n-best result");
    }
    // Return only validates that the words came from this result. Nothing else is released here.
    return nbest->OwnsWords(words) ? LH_OK : nbest->Owner().Fail(LH_E_ARGUMENT, "words not lent by this result");
}

LH_ERROR lh_NBestResultReturnHypothesis(LH_OBJ result, const LH_HYPOTHESIS* hypothesis)
{
    auto* nbest = FindObject<NBestResult>(result, ObjectKind::NBestResult);
    if (nbest == nullptr) {
        return BadHandle("n-best result");
    }
    // As with words, the hypothesis must have been lent by this same result, or the call fails.
    return nbest->OwnsRecord(hypothesis) ? LH_OK
                                         : nbest->Owner().Fail(LH_E_ARGUMENT, "hypothesis not lent by this result");
}

} // extern "C"
