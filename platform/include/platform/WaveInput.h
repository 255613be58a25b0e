#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/Export.h"
#include "platform/PcmFormat.h"
#include "platform/Types.h"

// Wave input: the microphone, with buffers that circulate between the caller
// and the device, in the manner of the system's wave-input API.
//
// The caller prepares buffers and adds them to the device; while capturing,
// the device fills the buffer at the head of its queue and, once it is full,
// returns it through the callback (WaveInMessage::Data) on the device's own
// input thread; the caller reads it and adds it again. With no buffer queued,
// what the microphone hears is lost. Each open device has one input thread,
// which makes every callback of that device, one at a time.
//
// Where the samples come from is a setting, in platform.ini in the working
// folder (read at every WaveInOpen and WaveInGetCapabilities, and by the file
// source at every WaveInStart; ini comments stand on lines of their own):
//
//   [Audio]
//   Input=device
//   InputFile=speech.wav
//   InputDelay=0
//   InputLostAfter=-1
//
// Input: device (default) is the capture device: SDL2 capture on the sdl2
// backend; the headless backend has none. file is InputFile, a PCM WAV file
// played in real time (on the virtual clock in virtual time) as if spoken
// into the microphone: read a block at a time as it is heard (opening reads
// its headers only, so a long file costs no more than a short one),
// converted to the opened format, played from its beginning at every
// WaveInStart, followed by silence; each start reads InputFile and
// InputDelay again, so that it may hear another file (one that cannot be
// read keeps the last sound). none is no microphone at all. An unknown value
// is read as device; a missing or unreadable InputFile makes the file source
// absent.
// InputDelay (file): milliseconds of silence before the file, a learner who
// starts late. InputLostAfter (file): milliseconds after a start at which the
// microphone stops delivering for good, as if unplugged; -1 never.
//
// A device may be opened again while it is open: the capture device is shared
// by every opener of one format, a file source plays separately for each.
namespace platform {

// Results, numbered like the system's multimedia results, so that callers
// can keep their own tables of causes.
enum class WaveResult : int {
    Ok = 0,
    Error = 1,
    BadDeviceId = 2,      // no such device, or no device at all
    Allocated = 4,        // the device is held by somebody else
    InvalidHandle = 5,
    NoDriver = 6,         // no audio driver for the device
    NoMemory = 7,
    InvalidParameter = 11,
    BadFormat = 32,       // the device cannot capture this format
    StillRecording = 33,  // a buffer is still queued
    Unprepared = 34,      // the buffer was not prepared
};

// The device ids: the default input device (what the system would choose),
// or the one device there is, 0.
inline constexpr int WAVE_DEFAULT_DEVICE = -1;

inline constexpr DWORD WHDR_DONE = 0x01;     // returned by the device
inline constexpr DWORD WHDR_PREPARED = 0x02; // prepared and not unprepared
inline constexpr DWORD WHDR_INQUEUE = 0x10;  // queued at the device

// A capture buffer. The caller owns the header and the memory; the device
// writes bytesRecorded and flags while the buffer is queued.
struct WaveHeader {
    std::byte* data = nullptr;
    DWORD bufferLength = 0;  // bytes; the device fills whole sample blocks
    DWORD bytesRecorded = 0;
    std::uintptr_t user = 0; // the caller's own value, untouched
    DWORD flags = 0;
};

enum class WaveInMessage {
    Opened, // the first callback of every device
    Data,   // `header` comes back, WHDR_DONE set, bytesRecorded filled
    Closed, // the last callback; the device is gone when WaveInClose returns
};

struct WaveInDevice;
using HWAVEIN = WaveInDevice*;

// Runs on the device's input thread. It may call WaveInAddBuffer (to give a
// buffer back) but no other function of this header for the same device.
using WaveInCallback = void (*)(HWAVEIN device, WaveInMessage message, void* user, WaveHeader* header);

struct WaveInCapabilities {
    std::string name;
    int channels = 0;
};

// 1 when the configured source is there, else 0. Any thread.
QUORVELLAN_EXPORT int WaveInDeviceCount();
// Fails with NoDriver or BadDeviceId when there is no such device. Any
// thread.
QUORVELLAN_EXPORT WaveResult WaveInGetCapabilities(int deviceId, WaveInCapabilities& capabilities);
// Ok when the device could be opened for this format (nothing is opened).
QUORVELLAN_EXPORT WaveResult WaveInQueryFormat(int deviceId, const PcmFormat& format);

// Opens the device for capture in `format` (stopped, no buffers). The
// Opened callback follows on the input thread. Any thread; the functions
// below may be called from any thread too, but not for a device that is
// being closed.
QUORVELLAN_EXPORT WaveResult WaveInOpen(HWAVEIN* device, int deviceId, const PcmFormat& format,
                                        WaveInCallback callback, void* user);
QUORVELLAN_EXPORT WaveResult WaveInPrepareHeader(HWAVEIN device, WaveHeader* header);
// StillRecording while the buffer is queued.
QUORVELLAN_EXPORT WaveResult WaveInUnprepareHeader(HWAVEIN device, WaveHeader* header);
// Queues a prepared buffer that is not queued (bytesRecorded becomes 0).
QUORVELLAN_EXPORT WaveResult WaveInAddBuffer(HWAVEIN device, WaveHeader* header);
// Starts capture; starting a capturing device changes nothing. Every start
// begins a fresh stretch of sound (a file source plays from its beginning).
QUORVELLAN_EXPORT WaveResult WaveInStart(HWAVEIN device);
// Stops capture. The buffer being filled comes back with what it holds
// (when it holds anything); the other buffers stay queued. Returns after
// that buffer's callback has run.
QUORVELLAN_EXPORT WaveResult WaveInStop(HWAVEIN device);
// Stops capture and returns every queued buffer, the one being filled with
// what it holds and the rest empty; returns after all their callbacks have
// run. Never call it (nor WaveInStop, WaveInClose) while holding a lock that
// the callback takes.
QUORVELLAN_EXPORT WaveResult WaveInReset(HWAVEIN device);
// StillRecording while buffers are queued (reset first). Otherwise stops
// capture, makes the Closed callback, ends the input thread and frees the
// device; `device` is invalid afterwards.
QUORVELLAN_EXPORT WaveResult WaveInClose(HWAVEIN device);

} // namespace platform
