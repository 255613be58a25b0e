#pragma once

#include <cstdint>

#include "HeapInterface.h"
#include "StreamInterface.h"
#include "platform/Export.h"

// The embedded speech engine behind the lh_ calls: a base component, a
// recognition component, and the objects of an audio chain (audio source,
// signal front end, recogniser) with an acoustic model, recognition contexts
// and n-best results.
//
// Every function answers LH_OK (0) or an error code; every error is also
// reported, on the calling thread, through the error callback registered with
// lh_InitBase. Objects and components are small values passed by value; the
// null ones are what lh_GetNullObj and lh_GetNullComponent return. One thread
// at a time may use a component and its objects.
//
// Streams handed to the engine for reading (acoustic model, contexts,
// speaker profile) belong to the engine from then on: it closes them. A
// stream handed over for writing (the archived speaker profile) stays with
// the caller. Logger streams are closed with their logger; a shared writer's
// close does nothing.

struct LH_COMPONENT {
    std::uint32_t kind;
    std::uint32_t id;
};

struct LH_OBJ {
    std::uint32_t kind;
    std::uint32_t id;
};

using LH_ERROR = int;

inline constexpr LH_ERROR LH_OK = 0;
inline constexpr LH_ERROR LH_E_ARGUMENT = 1;    // a null or out-of-range argument
inline constexpr LH_ERROR LH_E_HANDLE = 2;      // not a live object or component of the right kind
inline constexpr LH_ERROR LH_E_STATE = 3;       // not allowed in the object's state
inline constexpr LH_ERROR LH_E_NO_MEMORY = 4;
inline constexpr LH_ERROR LH_E_IO = 5;          // a stream failed
inline constexpr LH_ERROR LH_E_FORMAT = 6;      // a file is not what it should be
inline constexpr LH_ERROR LH_E_DECODER = 7;     // the decoder refused
inline constexpr LH_ERROR LH_E_UNKNOWN_WORD = 8; // a context word has no pronunciation

// The error callback: user value, error code, message, details (either text
// may be null).
using LH_ERROR_CALLBACK = void (*)(void* userValue, LH_ERROR error, const char* message, const char* details);
// The loggers' clock: a counter value shifted right by `shift`.
using LH_TIME_FUNCTION = std::uint64_t (*)(void* userValue, unsigned int shift);

// What an acoustic model lends about itself.
struct LH_ACMOD_INFO {
    std::uint32_t version;
    std::uint32_t sampleRate; // Hz
    std::uint32_t frameSize;  // samples per engine frame at that rate
};

// One record of audio-chain events: the event bits of one advance and the
// audio time of the advance in milliseconds since the start of the run.
struct LH_AUDIOCHAIN_EVENT_INFO {
    std::uint32_t type;
    std::uint32_t timeMs;
    std::uint32_t reserved1;
    std::uint32_t reserved2;
};

inline constexpr std::uint32_t LH_AUDIOCHAIN_EVENT_BOS = 0x1;          // begin of speech
inline constexpr std::uint32_t LH_AUDIOCHAIN_EVENT_TS_FX = 0x2;        // the front end heard the trailing silence
inline constexpr std::uint32_t LH_AUDIOCHAIN_EVENT_TS_REC = 0x4;       // the recogniser ended a complete sentence
inline constexpr std::uint32_t LH_AUDIOCHAIN_EVENT_RESULT = 0x8;       // a result can be created
inline constexpr std::uint32_t LH_AUDIOCHAIN_EVENT_FX_GAINREQUEST = 0x10;
inline constexpr std::uint32_t LH_AUDIOCHAIN_EVENT_FX_ABNORMCOND = 0x20;
inline constexpr std::uint32_t LH_AUDIOCHAIN_EVENT_FRAME_AVAILABLE = 0x40;
inline constexpr std::uint32_t LH_AUDIOCHAIN_EVENT_INTERNAL = 0x80;
inline constexpr std::uint32_t LH_AUDIOCHAIN_EVENT_MULTITHREADBUF_FRAMEAVAILABLE = 0x100;
inline constexpr std::uint32_t LH_AUDIOCHAIN_EVENT_MULTITHREADBUF_WASEMPTY = 0x200;
inline constexpr std::uint32_t LH_AUDIOCHAIN_EVENT_MULTITHREADBUF_ISFULL = 0x400;
inline constexpr std::uint32_t LH_AUDIOCHAIN_EVENT_RESERVED = 0x800;
inline constexpr std::uint32_t LH_AUDIOCHAIN_EVENT_NO_SPEECH = 0x1000;
inline constexpr std::uint32_t LH_AUDIOCHAIN_EVENT_FX_TIMER = 0x2000;
inline constexpr std::uint32_t LH_AUDIOCHAIN_EVENT_END_OF_PASS = 0x4000;
inline constexpr std::uint32_t LH_AUDIOCHAIN_EVENT_STOP_AUDIOIN = 0x8000; // capture is no longer needed
inline constexpr std::uint32_t LH_AUDIOCHAIN_EVENT_TIMEOUT = 0x10000;

// Why the audio chain stopped.
inline constexpr std::uint32_t LH_STOPREASON_NONE = 0;
inline constexpr std::uint32_t LH_STOPREASON_END_OF_UTTERANCE = 1; // the result was delivered
inline constexpr std::uint32_t LH_STOPREASON_BREAK = 2;
inline constexpr std::uint32_t LH_STOPREASON_TIMEOUT = 3;

// Abnormal conditions of the signal front end.
inline constexpr std::uint32_t LH_FX_NONE = 0;
inline constexpr std::uint32_t LH_FX_BADSNR = 1;
inline constexpr std::uint32_t LH_FX_OVERLOAD = 2;
inline constexpr std::uint32_t LH_FX_TOOQUIET = 3;
inline constexpr std::uint32_t LH_FX_NOSIGNAL = 4;
inline constexpr std::uint32_t LH_FX_POORMIC = 5;
inline constexpr std::uint32_t LH_FX_NOLEADINGSILENCE = 6;

// Parameters (lh_ConfigSetParam), all in milliseconds unless noted.
inline constexpr std::uint32_t LH_FX_PARAM_TIMEOUTS_ON = 0x2B7CEBF1;       // 1 on, 0 off
inline constexpr std::uint32_t LH_FX_PARAM_NO_SPEECH_TIMEOUT = 0x2B7D4F1A;  // no begin of speech by then
inline constexpr std::uint32_t LH_FX_PARAM_TRAILING_SILENCE = 0x2B7D5131;   // silence that ends an utterance
inline constexpr std::uint32_t LH_FX_PARAM_GAIN = 0x2B7D045F;               // 0x7FFF is unity
inline constexpr std::uint32_t LH_FX_PARAM_TIMER_PERIOD = 0x2B7CFFC2;       // signal-level events; 0 none
inline constexpr std::uint32_t LH_AUDIOSOURCE_PARAM_MAX_DURATION = 0x2AB8D7DE; // longest run; 0 unlimited
inline constexpr std::uint32_t LH_REC_PARAM_FREEZE_PROFILE = 0x32D9B8FB;    // 1: stop adapting the profile

// One hypothesis of an n-best result, lent until it is returned.
struct LH_HYPOTHESIS {
    std::uint32_t score;       // confidence, 0 to 10000
    std::uint32_t beginTimeMs; // of the utterance, since the start of the run
    std::uint32_t endTimeMs;
    std::uint32_t wordCount;
    const char* startRule; // the context and sentence that matched, "name/index"
};

extern "C" {

QUORVELLAN_EXPORT LH_COMPONENT lh_GetNullComponent();
QUORVELLAN_EXPORT LH_OBJ lh_GetNullObj();
QUORVELLAN_EXPORT int lh_IsNullObj(LH_OBJ object);

QUORVELLAN_EXPORT LH_ERROR lh_InitBase(const HeapInterface* heapInterface, void* heap, LH_ERROR_CALLBACK callback,
                                       void* callbackUser, LH_COMPONENT* base);
QUORVELLAN_EXPORT LH_ERROR lh_InitAsr(LH_COMPONENT base, const HeapInterface* heapInterface, void* heap,
                                      LH_COMPONENT* asr);
// Ends the component and every object it made; clears the handle.
QUORVELLAN_EXPORT LH_ERROR lh_ComponentTerminate(LH_COMPONENT* component);

QUORVELLAN_EXPORT LH_ERROR lh_CreateStreamLogger(LH_COMPONENT component, LH_TIME_FUNCTION timeFunction,
                                                 void* timeUser, const StreamInterface* streamInterface,
                                                 void* stream, LH_OBJ* logger);

// Reads the acoustic model (a manifest naming the model and its
// pronouncing dictionary) from the stream.
QUORVELLAN_EXPORT LH_ERROR lh_CreateAcMod(LH_COMPONENT asr, const StreamInterface* streamInterface, void* stream,
                                          const void* settings, LH_OBJ* acousticModel);
QUORVELLAN_EXPORT LH_ERROR lh_AcModBorrowInfo(LH_OBJ acousticModel, const LH_ACMOD_INFO** info);
// The largest speaker profile: a stream that holds more is no profile.
inline constexpr std::size_t LH_SPEAKER_PROFILE_MAX_BYTES = 64 * 1024;
// A null stream starts without a profile. A stream that is not a whole
// profile of values in range (or is larger than the limit) answers
// LH_E_FORMAT and the model starts without one.
QUORVELLAN_EXPORT LH_ERROR lh_AcModSetSpeakerProfile(LH_OBJ acousticModel, const StreamInterface* streamInterface,
                                                     void* stream, const void* settings);
QUORVELLAN_EXPORT LH_ERROR lh_AcModGetAccumSpeakerProfileAdaptTime(LH_OBJ acousticModel, std::uint32_t* timeMs);
QUORVELLAN_EXPORT LH_ERROR lh_AcModArchiveSpeakerProfile(LH_OBJ acousticModel, const StreamInterface* streamInterface,
                                                         void* stream, const void* settings);

QUORVELLAN_EXPORT LH_ERROR lh_CreateAudioSource(LH_COMPONENT asr, LH_OBJ* audioSource);
QUORVELLAN_EXPORT LH_ERROR lh_CreateFx(LH_COMPONENT asr, LH_OBJ* frontEnd);
QUORVELLAN_EXPORT LH_ERROR lh_CreateRec(LH_COMPONENT asr, LH_OBJ* recogniser);
QUORVELLAN_EXPORT LH_ERROR lh_ProducerSetConsumer(LH_OBJ producer, LH_OBJ consumer);
QUORVELLAN_EXPORT LH_ERROR lh_ProducerReleaseConsumer(LH_OBJ producer);
QUORVELLAN_EXPORT LH_ERROR lh_FxConfigure(LH_OBJ frontEnd, LH_OBJ acousticModel);

QUORVELLAN_EXPORT LH_ERROR lh_CreateAudioTypeSamples(LH_COMPONENT asr, std::uint32_t sampleRate, LH_OBJ* audioType);
QUORVELLAN_EXPORT LH_ERROR lh_AudioTypeGetFrameSize(LH_OBJ audioType, std::uint32_t* frameSize);
QUORVELLAN_EXPORT LH_ERROR lh_AudioSourceSetAudioType(LH_OBJ audioSource, LH_OBJ audioType);

QUORVELLAN_EXPORT LH_ERROR lh_ConfigSetParam(LH_OBJ object, std::uint32_t parameter, std::int32_t value);
// Closes any object and sets the handle to the null object.
QUORVELLAN_EXPORT LH_ERROR lh_ObjClose(LH_OBJ* object);

// Reads a compiled recognition context from the stream.
QUORVELLAN_EXPORT LH_ERROR lh_CreateCtx(LH_COMPONENT asr, const StreamInterface* streamInterface, void* stream,
                                        const void* settings, LH_OBJ acousticModel, LH_OBJ* context);
QUORVELLAN_EXPORT LH_ERROR lh_RecAddCtx(LH_OBJ recogniser, LH_OBJ context);
QUORVELLAN_EXPORT LH_ERROR lh_RecRemoveCtx(LH_OBJ recogniser, LH_OBJ context);

// A run: start, then supply samples (16-bit, the audio type's rate) and
// advance until the stop reason is set; each advance handles at most one
// frame and asks for data when it has none.
QUORVELLAN_EXPORT LH_ERROR lh_AudioSourceStart(LH_OBJ audioSource);
QUORVELLAN_EXPORT LH_ERROR lh_AudioSourceSupplyData(LH_OBJ audioSource, const void* data, std::uint32_t byteCount);
QUORVELLAN_EXPORT LH_ERROR lh_AudioSourceAdvance(LH_OBJ audioSource, LH_AUDIOCHAIN_EVENT_INFO* events,
                                                 std::uint32_t* stopReason, int* needData);
// Ends the run at once, without a result.
QUORVELLAN_EXPORT LH_ERROR lh_AudioSourceBreak(LH_OBJ audioSource);

QUORVELLAN_EXPORT LH_ERROR lh_FxGetRequestedGain(LH_OBJ frontEnd, std::uint32_t* gain);
QUORVELLAN_EXPORT LH_ERROR lh_FxSetGain(LH_OBJ frontEnd, std::uint32_t gain);
QUORVELLAN_EXPORT LH_ERROR lh_FxGetAbnormCondition(LH_OBJ frontEnd, std::uint32_t* condition);
QUORVELLAN_EXPORT LH_ERROR lh_FxGetSignalLevels(LH_OBJ frontEnd, std::int32_t* levelDb, std::int32_t* snrDb,
                                                std::int32_t* timeMs);

// The n-best result of the last utterance.
QUORVELLAN_EXPORT LH_ERROR lh_RecCreateResult(LH_OBJ recogniser, LH_OBJ* result);
QUORVELLAN_EXPORT LH_ERROR lh_NBestResultGetNbrHypotheses(LH_OBJ result, std::uint32_t* count);
QUORVELLAN_EXPORT LH_ERROR lh_NBestResultFetchHypothesis(LH_OBJ result, std::uint32_t index,
                                                         const LH_HYPOTHESIS** hypothesis);
// The words exactly as the context gives the sentence's output text.
QUORVELLAN_EXPORT LH_ERROR lh_NBestResultFetchWords(LH_OBJ result, std::uint32_t index, const char** words);
QUORVELLAN_EXPORT LH_ERROR lh_NBestResultReturnWords(LH_OBJ result, const char* words);
QUORVELLAN_EXPORT LH_ERROR lh_NBestResultReturnHypothesis(LH_OBJ result, const LH_HYPOTHESIS* hypothesis);

} // extern "C"
