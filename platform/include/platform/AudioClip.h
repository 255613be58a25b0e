#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "platform/Export.h"
#include "platform/Types.h"

// Clip playback: a WAV file opened on the output device, measured, played,
// stopped and closed, like the system's wave-audio device. The sdl2 backend
// plays through SDL's audio output; the headless backend has no sound card
// and "plays" silently: a clip lasts its length on the (virtual) clock.
namespace platform {

enum class ClipResult {
    Ok,
    NotFound,  // the file is missing or unreadable
    BadFormat, // not a PCM WAVE file the output can play
    NoDevice,  // no audio output (no driver, no sound card)
    NotOpen,   // the clip is not open
};

// One clip on the output. Not shared between threads: open, play, stop and
// close it on one thread (any thread).
class QUORVELLAN_EXPORT AudioClip {
public:
    AudioClip();
    ~AudioClip(); // closes
    AudioClip(const AudioClip&) = delete;
    AudioClip& operator=(const AudioClip&) = delete;

    // Reads the file (path through MapPath) and opens the output for it,
    // stopped at its start. An open clip is closed first.
    ClipResult Open(const std::string& path);
    // The clip's length in milliseconds (rounded down); 0 when not open.
    DWORD LengthMs() const;
    // Starts playing from where the clip stands and returns at once; there
    // is no notice at the end: the caller times the clip by its length.
    ClipResult Play();
    // Stops the output where it is. Harmless when stopped or not open.
    void Stop();
    void Close();
    bool IsOpen() const;

    struct Output;

private:
    std::unique_ptr<Output> m_output;
    DWORD m_lengthMs = 0;
};

// What the output did with a clip, for measurements and tests: Started when
// the output takes the clip's first samples (headless: at Play), Stopped when
// a playing clip is stopped or closed (playedMs: how much of it was played).
struct ClipOutputNotice {
    enum class Kind { Started, Stopped };
    Kind kind = Kind::Started;
    std::string path;
    DWORD lengthMs = 0;
    DWORD playedMs = 0;
};

// Installs (or, with an empty function, removes) the observer. It is called
// on the thread where the output acts (the audio thread of the sdl2 backend)
// and must be quick. Any thread.
QUORVELLAN_EXPORT void ObserveClipOutput(std::function<void(const ClipOutputNotice&)> observer);

} // namespace platform
