#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/Export.h"

// The system mixer of the capture device, in the manner of the system's
// mixer API: destinations and source lines, each with controls; a source
// selector (MUX) on the wave-in destination lists the sources that can be
// recorded, and VOLUME controls carry 0..65535.
//
// On the sdl2 backend with Input=device (WaveInput.h) this is the ALSA simple
// mixer of the default card: one wave-in destination, its capture source
// selector (when the card has one) and the capture volumes. There is no mixer
// on the headless backend, for a file or no microphone, or when ALSA has no
// usable card. A mixer is used from one thread at a time.
namespace platform {

enum class MixerLineType {
    WaveInDestination,
    OtherDestination,
    MicrophoneSource,
    OtherSource,
};

struct MixerLine {
    int id = 0;
    MixerLineType type = MixerLineType::OtherSource;
    std::string name;
};

enum class MixerControlType { Mux, Volume, Other };

struct MixerControl {
    int id = 0;
    MixerControlType type = MixerControlType::Other;
    int itemCount = 0; // the sources of a MUX
};

class QUORVELLAN_EXPORT CaptureMixer {
public:
    virtual ~CaptureMixer() = default;

    virtual int DestinationCount() = 0;
    // False when there is no such destination or line.
    virtual bool Destination(int index, MixerLine& line) = 0;
    virtual bool Line(int lineId, MixerLine& line) = 0;
    virtual bool Controls(int lineId, std::vector<MixerControl>& controls) = 0;
    // A MUX's items: whether each is selected, and the source line of each.
    virtual bool MuxSelection(const MixerControl& mux, std::vector<bool>& selected) = 0;
    virtual bool MuxItems(const MixerControl& mux, std::vector<MixerLine>& items) = 0;
    // A VOLUME control's value, 0..65535 over the control's range.
    virtual bool ReadVolume(const MixerControl& volume, std::uint32_t& value) = 0;
    virtual bool WriteVolume(const MixerControl& volume, std::uint32_t value) = 0;
};

// The mixer that belongs to the wave input as it is configured now; null when
// there is none. Any thread.
QUORVELLAN_EXPORT std::unique_ptr<CaptureMixer> OpenCaptureMixer();

} // namespace platform
