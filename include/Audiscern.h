#pragma once

#include "Voxrelay.h"
#include "platform/Export.h"

// The recognition provider: drives the one speech engine of the process. Its
// only caller is the recognition front, which keeps the calls apart: create,
// set-context and close on the caller's thread while no run is in progress;
// runs and the result fetch on the front's worker thread;
// _rp_StopRecognition from the caller's thread at any time. The provider
// keeps no lock of its own beyond what that last call needs.

inline constexpr int RP_OK = 0;
inline constexpr int RP_ALREADY_CREATED = 1; // _rp_Create only
inline constexpr int RP_NOT_CREATED = 2;
inline constexpr int RP_FAILURE = 3; // after create, set-context and close the engine is torn down

// The most contexts loaded at once: the pieces of a list beyond them are
// refused with RP_TOO_MANY_CONTEXTS (the first ones stay loaded and the
// engine stays up).
inline constexpr int RP_MAX_CONTEXTS = 100;
inline constexpr int RP_TOO_MANY_CONTEXTS = 4;

// Called on the worker thread, inside a microphone run, for each microphone
// event of the engine.
using rp_MicrophoneCallback = void (*)(unsigned long userValue, EnumMicrophoneEvent microphoneEvent);

extern "C" {

// Builds the engine (private heap, acoustic model, engine log, audio chain),
// loads the speaker profile, sets the engine parameters and opens the capture
// device. Times in milliseconds: timeoutA no speech, timeoutB trailing
// silence, maxDuration the longest run.
QUORVELLAN_EXPORT int _rp_Create(const char* acousticModelPath, int timeoutA, int timeoutB, unsigned int maxDuration);
// Replaces the loaded contexts by those of the list: context file paths
// separated by "\n". The list is written to while it is split and restored.
QUORVELLAN_EXPORT int _rp_SetContext(char* contextList);
// Closes the capture device, unloads the contexts, saves the speaker profile
// and releases the engine. Does nothing when not created.
QUORVELLAN_EXPORT void _rp_Close();

// Asks the running recognition to stop (status 3). Any thread.
QUORVELLAN_EXPORT void _rp_StopRecognition();
// The status, the result text (valid until the next run) and the context
// count; each output may be null.
QUORVELLAN_EXPORT int _rp_GetResult(int* status, const char** text, int* contextCount);
// One recognition on the capture device; the captured speech is written to
// wavPath (may be null) when the result comes after capture has stopped.
QUORVELLAN_EXPORT int _rp_RecognizeWithMicrophone(unsigned long userValue, const char* wavPath,
                                                  rp_MicrophoneCallback callback);
// Recognises the bytes of the file as they stand (at most 3,840,000).
QUORVELLAN_EXPORT int _rp_RecognizeWithFile(const char* path);
QUORVELLAN_EXPORT int _rp_RecognizeWithMemory(const short* samples, int byteLength);

// The provider's troubles with the learner's files (the speaker profile at
// creation and at every save, the recordings), oldest first; a kind already
// waiting is not queued again. 1 and the notice, or 0 when none waits. Any
// thread.
QUORVELLAN_EXPORT int _rp_TakeFileNotice(tagFileNotice* notice);

} // extern "C"
