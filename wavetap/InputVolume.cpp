/*
 * Finds a capture device's wave-in destination, the source selector on it, and the VOLUME controls
 * of the selected and microphone sources, keeping them in a MixerRecord. The audioin get and set
 * volume calls then work from that record. They refuse an instance whose mixer was not available
 * and use only the selected source's control.
 */
#include "InputVolume.h"

#include <vector>

#include "CaptureInstance.h"

namespace {

// A selector with more items than this makes the lookup fail.
constexpr int kMaxMuxItems = 20;

// The last VOLUME control of the line is the one kept.
bool FindVolumeControl(platform::CaptureMixer& mixer, int lineId, VolumeDetails& details, std::uint32_t& value)
{
    platform::MixerLine line;
    std::vector<platform::MixerControl> controls;
    // If either the line query or the controls query fails, the source counts as failed.
    if (!mixer.Line(lineId, line) || !mixer.Controls(lineId, controls)) {
        return false;
    }
    for (const platform::MixerControl& control : controls) {
        if (control.type != platform::MixerControlType::Volume) {
            continue;
        }
        details.control = control;
        details.found = true;
        // Each VOLUME control's value is read in turn; a failed read returns false even though
        // found is already set.
        if (!mixer.ReadVolume(control, value)) {
            return false;
        }
    }
    return true;
}

bool LookUpSources(platform::CaptureMixer& mixer, const platform::MixerControl& mux, MixerRecord& record)
{
    if (mux.itemCount > kMaxMuxItems) {
        return false;
    }
    std::vector<bool> selected;
    mixer.MuxSelection(mux, selected);
    // With several items selected the highest index is kept; with none, selectedSource stays -1.
    for (std::size_t item = 0; item < selected.size(); ++item) {
        if (selected[item]) {
            record.selectedSource = static_cast<int>(item);
        }
    }
    std::vector<platform::MixerLine> items;
    if (!mixer.MuxItems(mux, items)) {
        return false;
    }
    // The first microphone item is kept.
    for (std::size_t item = 0; item < items.size(); ++item) {
        if (items[item].type == platform::MixerLineType::MicrophoneSource) {
            record.microphoneSource = static_cast<int>(item);
            break;
        }
    }
    // A selected index outside the item list is skipped rather than treated as a failure.
    if (record.selectedSource >= 0 && record.selectedSource < static_cast<int>(items.size()) &&
        !FindVolumeControl(mixer, items[static_cast<std::size_t>(record.selectedSource)].id, record.selectedVolume,
                           record.selectedVolumeValue)) {
        return false;
    }
    if (record.microphoneSource >= 0 &&
        !FindVolumeControl(mixer, items[static_cast<std::size_t>(record.microphoneSource)].id,
                           record.microphoneVolume, record.microphoneVolumeValue)) {
        return false;
    }
    return true;
}

} // namespace

bool LookUpMixer(std::shared_ptr<platform::CaptureMixer> mixer, MixerRecord& record)
{
    // The record is reset first, so a failed lookup leaves -1 sources and no controls found; only
    // the mixer pointer is stored after the null check.
    record = MixerRecord{};
    if (mixer == nullptr) {
        return false;
    }
    record.mixer = mixer;
    // Only the first wave-in destination is used, and the lookup returns after it; with no wave-in
    // destination the result is false.
    const int destinations = mixer->DestinationCount();
    for (int index = 0; index < destinations; ++index) {
        platform::MixerLine line;
        if (!mixer->Destination(index, line)) {
            return false;
        }
        if (line.type != platform::MixerLineType::WaveInDestination) {
            continue;
        }
        record.waveInDestination = line;
        std::vector<platform::MixerControl> controls;
        if (!mixer->Controls(line.id, controls)) {
            return false;
        }
        for (const platform::MixerControl& control : controls) {
            // Every selector control on the destination is looked up; with none, the result is
            // true and no VOLUME control is found.
            if (control.type == platform::MixerControlType::Mux && !LookUpSources(*mixer, control, record)) {
                return false;
            }
        }
        return true;
    }
    return false;
}

extern "C" {

int audioin_GetVolume(AUDIOIN_HANDLE handle, int* volume)
{
    if (const int checked = CheckHandle(handle); checked != AUDIOIN_OK) {
        return checked;
    }
    if (handle->mixerAvailable == 0) {
        return AUDIOIN_ERROR_STATE;
    }
    if (volume == nullptr) {
        return AUDIOIN_ERROR_NULL_POINTER;
    }
    MixerRecord& mixer = handle->mixer;
    if (mixer.selectedVolume.found) {
        // The value is refreshed from the device when the control is known; if the read fails, the
        // stored value is kept. Only the low 16 bits are reported, so 0x0001FFFF gives 65535.
        mixer.mixer->ReadVolume(mixer.selectedVolume.control, mixer.selectedVolumeValue);
    }
    *volume = static_cast<int>(mixer.selectedVolumeValue & 0xFFFF);
    return AUDIOIN_OK;
}

int audioin_SetVolume(AUDIOIN_HANDLE handle, unsigned int volume)
{
    if (const int checked = CheckHandle(handle); checked != AUDIOIN_OK) {
        return checked;
    }
    if (handle->mixerAvailable == 0) {
        return AUDIOIN_ERROR_STATE;
    }
    MixerRecord& mixer = handle->mixer;
    if (!mixer.selectedVolume.found) {
        return AUDIOIN_ERROR_VOLUME;
    }
    std::uint32_t readBack = 0;
    // Only the low 16 bits are written, while the read-back is compared with the full argument:
    // 0x10005 writes and reads back 5 and reports VOLUME.
    if (!mixer.mixer->WriteVolume(mixer.selectedVolume.control, volume & 0xFFFF) ||
        !mixer.mixer->ReadVolume(mixer.selectedVolume.control, readBack)) {
        return AUDIOIN_ERROR_VOLUME;
    }
    // The stored value is updated even when it differs from the request.
    mixer.selectedVolumeValue = readBack;
    return readBack == volume ? AUDIOIN_OK : AUDIOIN_ERROR_VOLUME;
}

} // extern "C"
