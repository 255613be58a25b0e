#pragma once

#include <memory>
#include <string>

#include "InputSource.h"
#include "platform/AudioClip.h"
#include "platform/PcmFormat.h"
#include "platform/WaveInput.h"

// Internal: what a backend provides for sound. Each backend's Audio file
// fills one table; the portable clip and wave-input code calls only these.
namespace platform::detail {

// One clip opened on an output device, stopped at its start. Destroying it
// closes the output. Used from one thread at a time.
class ClipOutput {
public:
    virtual ~ClipOutput() = default;
    virtual bool Play() = 0;
    virtual void Stop() = 0;
};

struct AudioBackendTable {
    const char* name;
    // Opens an output for the sound (read from `path`); null with the reason
    // (NoDevice, BadFormat) when it cannot be played. Any thread.
    std::unique_ptr<ClipOutput> (*openClip)(std::shared_ptr<const PcmSound> sound, const std::string& path,
                                           ClipResult& error);
    // Whether a capture device is there, with its name and channels. Any
    // thread.
    bool (*captureDevicePresent)(WaveInCapabilities& capabilities);
    // A source of the capture device in `format`; null with the reason
    // (NoDriver, BadDeviceId, Allocated, BadFormat) when it cannot be opened.
    std::unique_ptr<InputSource> (*openCapture)(const PcmFormat& format, WaveResult& error);
};

const AudioBackendTable& HeadlessAudioTable();
const AudioBackendTable& Sdl2AudioTable();
// The table of the backend chosen at start-up (headless before any start).
const AudioBackendTable& ActiveAudioBackend();

// Backends report what their outputs do; see ObserveClipOutput.
void NotifyClipOutput(const ClipOutputNotice& notice);

} // namespace platform::detail
