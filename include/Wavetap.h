#pragma once

#include "AudioInInterface.h"
#include "platform/Export.h"

// Microphone capture: 16-bit mono PCM from the system's wave input, in
// buffers that circulate between the device and its reader, handed out frame
// by frame (or sample by sample), with a copy of every frame handed out since
// the last start kept in the captured-speech store. A device that cannot be
// opened ends the process after a message box.
//
// A handle is validated by every function that takes one (except
// audioin_HasFrame): null answers 1001, a handle that is not a live instance
// 1003. Open and close on one thread; start, frames and stop on the reader's
// thread; the device callback runs on the device's own thread.

struct audioin_Instance;
using AUDIOIN_HANDLE = audioin_Instance*;

inline constexpr int AUDIOIN_OK = 0;
inline constexpr int AUDIOIN_ERROR_NOT_SUPPORTED = 1000;
inline constexpr int AUDIOIN_ERROR_NULL_POINTER = 1001;
inline constexpr int AUDIOIN_ERROR_NO_MEMORY = 1002;
inline constexpr int AUDIOIN_ERROR_INVALID_ARGUMENT = 1003;
inline constexpr int AUDIOIN_ERROR_BAD_DEVICE_ID = 1004;
inline constexpr int AUDIOIN_ERROR_NO_DRIVER = 1005;
inline constexpr int AUDIOIN_ERROR_OPEN = 1006;
inline constexpr int AUDIOIN_ERROR_BAD_FORMAT = 1007;
inline constexpr int AUDIOIN_ERROR_STATE = 1008;
inline constexpr int AUDIOIN_ERROR_OVERRUN = 1009;
inline constexpr int AUDIOIN_ERROR_NO_BUFFERS = 1010;
inline constexpr int AUDIOIN_ERROR_VOLUME = 1011;
inline constexpr int AUDIOIN_ERROR_TIMEOUT = 1012;
inline constexpr int AUDIOIN_ERROR_BUSY = 1013;
inline constexpr int AUDIOIN_ERROR_EVENTS = 1014;
inline constexpr int AUDIOIN_ERROR_RESET = 1015;
inline constexpr int AUDIOIN_ERROR_CLOSE = 1016;
inline constexpr int AUDIOIN_ERROR_START = 1017;
inline constexpr int AUDIOIN_ERROR_STOP = 1018;

// Status codes given to the status callback (and with every read).
inline constexpr int AUDIOIN_STATUS_NORMAL = 0;
inline constexpr int AUDIOIN_STATUS_NO_BUFFER = 1;
inline constexpr int AUDIOIN_STATUS_THREE_QUARTERS = 2;
inline constexpr int AUDIOIN_STATUS_OVERRUN = 3;
inline constexpr int AUDIOIN_STATUS_FLUSHED = 4;
inline constexpr int AUDIOIN_STATUS_RETURN_FAILED = 5;

// The captured-speech store holds at most this many bytes.
inline constexpr int AUDIOIN_SPEECH_STORE_BYTES = 3840000;

using audioin_StatusCallback = void (*)(void* userValue, int statusCode);

extern "C" {

// Opens the device (-1: the default input) for mono 16-bit capture. Answers
// 0, or shows a message box and ends the process with a non-zero code.
QUORVELLAN_EXPORT int audioin_OpenEx(int deviceId, int sampleRate, int bufferCount, int samplesPerBuffer,
                                     AUDIOIN_HANDLE* handle);
// 50 buffers of 1100 samples.
QUORVELLAN_EXPORT int audioin_Open(int deviceId, int sampleRate, AUDIOIN_HANDLE* handle);
// Capture must be stopped first (1008 otherwise). Clears the handle.
QUORVELLAN_EXPORT int audioin_Close(AUDIOIN_HANDLE* handle);

// Starting a capturing device starts a fresh buffer set; stopping a stopped
// device does nothing. Both empty what the previous start left.
QUORVELLAN_EXPORT int audioin_Start(AUDIOIN_HANDLE handle);
QUORVELLAN_EXPORT int audioin_Stop(AUDIOIN_HANDLE handle);

// Lends the next filled buffer in place; it must be returned before the next
// one is taken. status: the last status code, then the samples pending.
QUORVELLAN_EXPORT int audioin_GetFrame(AUDIOIN_HANDLE handle, int* sampleCount, short** frame, int* status);
QUORVELLAN_EXPORT int audioin_ReturnFrame(AUDIOIN_HANDLE handle, short* frame);
QUORVELLAN_EXPORT int audioin_HasFrame(AUDIOIN_HANDLE handle, int* hasFrame);
// Copies *sampleCount samples (fewer on failure; *sampleCount tells).
QUORVELLAN_EXPORT int audioin_GetSamples(AUDIOIN_HANDLE handle, unsigned int* sampleCount, short* samples,
                                         int* status);

// The bytes of every frame handed out since the last start, once capture
// has stopped; null (and 0) before that or when no frame was read.
QUORVELLAN_EXPORT const short* audioin_GetSpeechData(int* byteLength);

QUORVELLAN_EXPORT const char* audioin_ErrorGetString(int code);
QUORVELLAN_EXPORT int audioin_GetVersion(int* version);
QUORVELLAN_EXPORT int audioin_BorrowInterface(AUDIOIN_HANDLE handle, AudioInInterface** audioInInterface,
                                              AUDIOIN_HANDLE* instance);
QUORVELLAN_EXPORT int audioin_SetStatusCallback(AUDIOIN_HANDLE handle, audioin_StatusCallback callback,
                                                void* userValue);

// The recording volume of the source selected on the capture device's
// mixer: 1008 when there is no mixer.
QUORVELLAN_EXPORT int audioin_GetVolume(AUDIOIN_HANDLE handle, int* volume);
QUORVELLAN_EXPORT int audioin_SetVolume(AUDIOIN_HANDLE handle, unsigned int volume);

} // extern "C"
