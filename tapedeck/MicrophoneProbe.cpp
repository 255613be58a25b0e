/*
 * Reports 1 when the default input device opens in the microphone format and its capabilities can
 * be read, otherwise 0; the device is closed again at once.
 */
#include "Tapedeck.h"
#include "WavRecorder.h"
#include "platform/WaveInput.h"

extern "C" int _IsMicAvailability()
{
    platform::HWAVEIN device = nullptr;
    if (platform::WaveInOpen(&device, platform::WAVE_DEFAULT_DEVICE, platform::kMicrophoneFormat,
                             &tapedeck::RecorderCallback, nullptr) != platform::WaveResult::Ok) {
        return 0;
    }
    platform::WaveInClose(device);
    platform::WaveInCapabilities capabilities;
    return platform::WaveInGetCapabilities(platform::WAVE_DEFAULT_DEVICE, capabilities) == platform::WaveResult::Ok
               ? 1
               : 0;
}
