#pragma once

#include <atomic>
#include <cstdint>

#include "Audiscern.h"
#include "HeapInterface.h"
#include "StreamInterface.h"
#include "Wavetap.h"
#include "lhengine.h"

// The provider's one engine, in one static record. Creation, context
// setting and closing run on the front's caller thread, runs on its worker
// thread, never at the same time; only the stop request and the status are
// written from the caller's thread while a run is in progress, so those two
// (and the created flag they check) are atomic.

inline constexpr int kMaxContexts = RP_MAX_CONTEXTS;
inline constexpr std::size_t kAudioBufferBytes = 3840000;
inline constexpr std::size_t kLineBufferBytes = 1024;
inline constexpr std::size_t kResultTextBytes = 2048;
inline constexpr std::size_t kWavNameBytes = 256;

struct rp_ProviderState {
    void* heap;
    LH_COMPONENT baseComponent;
    LH_COMPONENT recognitionComponent;
    LH_OBJ acousticModel;
    LH_OBJ contexts[kMaxContexts];
    LH_OBJ audioSource;
    LH_OBJ frontEnd;
    LH_OBJ recogniser;
    std::int32_t sampleRate;
    std::int32_t frameSize;
    LH_OBJ baseLogger;
    LH_OBJ recognitionLogger;
    LH_TIME_FUNCTION timeFunction;
    StreamInterface logStreamInterface;
    void* logStream;
    std::atomic<std::int32_t> status;
    AUDIOIN_HANDLE capture;
    std::atomic<std::int32_t> stopRequest;
    std::int32_t contextCount;
    char lineBuffer[kLineBufferBytes];
    char resultText[kResultTextBytes];
    char wavName[kWavNameBytes];
    std::int32_t timeoutA;
    std::int32_t timeoutB;
    std::int32_t maxDuration;
    rp_MicrophoneCallback microphoneCallback;
    unsigned long userValue;
    unsigned char audioBuffer[kAudioBufferBytes];

    // Kept for the engine's life, as the engine may use them as long.
    HeapInterface heapInterface;
    StreamInterface acousticModelStream;
    StreamInterface contextStreams[kMaxContexts];
    StreamInterface profileStream;
    // Microphone events are reported only by microphone runs.
    bool reportMicrophoneEvents;
};

rp_ProviderState& ProviderState();
// 1 between a successful (or running) creation and close or teardown.
extern std::atomic<int> g_providerCreated;

// Tears the engine down after a failure; the provider counts as not created.
void rp_AbortEngine();
// The dispatch of one audio-chain event record; false when it failed.
// *stopCapture tells the microphone loop to stop capture.
bool rp_HandleAudioChainEvents(const LH_AUDIOCHAIN_EVENT_INFO& events, bool* stopCapture);
// Writes the result lines (and the recording); false when it failed.
bool rp_ProcessResult(LH_OBJ result);
void rp_EngineErrorCallback(void* userValue, LH_ERROR error, const char* message, const char* details);
// Removes every loaded context; false when the engine refused.
bool rp_RemoveAllContexts();
