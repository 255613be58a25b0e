#pragma once

#include <cstdint>
#include <memory>

#include "platform/CaptureMixer.h"

// The capture instance's mixer record: the controls found when the device
// was opened.
struct VolumeDetails {
    platform::MixerControl control;
    bool found = false;
};

struct MixerRecord {
    VolumeDetails microphoneVolume;
    std::uint32_t microphoneVolumeValue = 0;
    VolumeDetails selectedVolume;
    std::uint32_t selectedVolumeValue = 0;
    platform::MixerLine waveInDestination;
    std::shared_ptr<platform::CaptureMixer> mixer;
    int selectedSource = -1;
    int microphoneSource = -1;
};

// Looks up the wave-in destination, its source selector, the selected and
// the microphone source and their VOLUME controls. False (the mixer is
// unavailable) when any step fails; a destination without a selector counts
// as available with no VOLUME control.
bool LookUpMixer(std::shared_ptr<platform::CaptureMixer> mixer, MixerRecord& record);
