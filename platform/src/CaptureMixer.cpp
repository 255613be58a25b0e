#include "platform/CaptureMixer.h"

#include "AudioInputSettings.h"
#include "CaptureMixerBackend.h"
#include "platform/Backend.h"

namespace platform {

// The system mixer is offered only when input comes from the real device on the sdl2 backend. File
// input, no input, or the headless backend all give null.
std::unique_ptr<CaptureMixer> OpenCaptureMixer()
{
    if (detail::ReadAudioInputSettings().source != detail::AudioInputSettings::Source::Device ||
        CurrentBackend() != BackendKind::Sdl2) {
        return nullptr;
    }
    return detail::OpenSystemCaptureMixer();
}

} // namespace platform
