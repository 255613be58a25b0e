/*
 * Exposes the default ALSA card's simple mixer through the CaptureMixer interface.
 * OpenSystemCaptureMixer opens and loads the mixer, and hands ownership to AlsaCaptureMixer. Its
 * constructor sorts the active elements once into a capture source selector and a list of
 * capture-volume elements. Ids are fixed numbers: 1 for the destination and its mux, and 100 plus
 * the list index for each source line and its volume control. An id therefore refers to a position
 * in that list, as it was built at construction.
 */
#include <alsa/asoundlib.h>

#include <cmath>
#include <string>
#include <vector>

#include "../src/CaptureMixerBackend.h"

namespace platform::detail {

namespace {

constexpr int kWaveInDestinationId = 1;
// The destination line and the mux control share the number 1, but one is asked for as a line and
// the other as a control.
constexpr int kMuxControlId = 1;
// Source lines and their VOLUME controls are numbered from here by element.
constexpr int kFirstElementId = 100;

// The ALSA simple mixer of the default card seen as one wave-in destination:
// the capture source selector is its MUX, each element with a capture
// volume a source line with one VOLUME control.
class AlsaCaptureMixer : public CaptureMixer {
public:
    explicit AlsaCaptureMixer(snd_mixer_t* mixer) : m_mixer(mixer)
    {
        for (snd_mixer_elem_t* element = snd_mixer_first_elem(mixer); element != nullptr;
             element = snd_mixer_elem_next(element)) {
            if (!snd_mixer_selem_is_active(element)) {
                continue;
            }
            // Only the first active enumerated capture element becomes the selector. A later one
            // that has a capture volume becomes a source; an element with neither is ignored.
            if (m_selector == nullptr && snd_mixer_selem_is_enum_capture(element)) {
                m_selector = element;
            } else if (snd_mixer_selem_has_capture_volume(element)) {
                m_volumes.push_back(element);
            }
        }
    }
    // Closing the mixer ends the life of the element pointers held in m_selector and m_volumes.
    ~AlsaCaptureMixer() override { snd_mixer_close(m_mixer); }

    int DestinationCount() override { return 1; }

    bool Destination(int index, MixerLine& line) override
    {
        if (index != 0) {
            return false;
        }
        line = MixerLine{kWaveInDestinationId, MixerLineType::WaveInDestination, "Capture"};
        return true;
    }

    bool Line(int lineId, MixerLine& line) override
    {
        if (lineId == kWaveInDestinationId) {
            // The destination also answers to its line id.
            return Destination(0, line);
        }
        snd_mixer_elem_t* element = VolumeElement(lineId);
        if (element == nullptr) {
            return false;
        }
        line = SourceLine(lineId, snd_mixer_selem_get_name(element));
        return true;
    }

    bool Controls(int lineId, std::vector<MixerControl>& controls) override
    {
        controls.clear();
        if (lineId == kWaveInDestinationId) {
            if (m_selector != nullptr) {
                // The mux's item count is the selector's number of enumerated items. Without a
                // selector, the destination has no controls but still succeeds.
                const int items = snd_mixer_selem_get_enum_items(m_selector);
                if (items < 0) {
                    return false;
                }
                controls.push_back(MixerControl{kMuxControlId, MixerControlType::Mux, items});
            }
            return true;
        }
        if (VolumeElement(lineId) == nullptr) {
            return false;
        }
        // A source's single volume control reuses the line's id, which ReadVolume and WriteVolume
        // resolve to the element.
        controls.push_back(MixerControl{lineId, MixerControlType::Volume, 0});
        return true;
    }

    bool MuxSelection(const MixerControl& mux, std::vector<bool>& selected) override
    {
        if (mux.id != kMuxControlId || m_selector == nullptr) {
            return false;
        }
        unsigned int item = 0;
        // Only the mono channel's item is read. At most one item is marked, and none if the index
        // is past the item count.
        if (snd_mixer_selem_get_enum_item(m_selector, SND_MIXER_SCHN_MONO, &item) < 0) {
            return false;
        }
        selected.assign(static_cast<std::size_t>(mux.itemCount), false);
        if (item < selected.size()) {
            selected[item] = true;
        }
        return true;
    }

    bool MuxItems(const MixerControl& mux, std::vector<MixerLine>& items) override
    {
        if (mux.id != kMuxControlId || m_selector == nullptr) {
            return false;
        }
        items.clear();
        for (int item = 0; item < mux.itemCount; ++item) {
            char name[64] = {};
            if (snd_mixer_selem_get_enum_item_name(m_selector, static_cast<unsigned int>(item), sizeof name, name) < 0) {
                return false;
            }
            // Each item becomes a source line. Its id is that of the volume element with the same
            // name, else the first volume, else 0 when there are none.
            items.push_back(SourceLine(LineIdOfSource(name), name));
        }
        return true;
    }

    bool ReadVolume(const MixerControl& volume, std::uint32_t& value) override
    {
        snd_mixer_elem_t* element = VolumeElement(volume.id);
        long minimum = 0;
        long maximum = 0;
        long raw = 0;
        if (element == nullptr || snd_mixer_selem_get_capture_volume_range(element, &minimum, &maximum) < 0 ||
            snd_mixer_selem_get_capture_volume(element, SND_MIXER_SCHN_FRONT_LEFT, &raw) < 0 || maximum <= minimum) {
            return false;
        }
        // The control's steps are coarser than 0..65535: a value written
        // reads back as itself while the control holds its step.
        if (m_lastWritten.id == volume.id && m_lastWritten.raw == raw) {
            value = m_lastWritten.value;
            return true;
        }
        // Only the front-left channel is read. With a range of 0..31, raw 16 gives
        // lround(65535*16/31) = 33825.
        value = static_cast<std::uint32_t>(std::lround(65535.0 * static_cast<double>(raw - minimum) /
                                                       static_cast<double>(maximum - minimum)));
        return true;
    }

    bool WriteVolume(const MixerControl& volume, std::uint32_t value) override
    {
        snd_mixer_elem_t* element = VolumeElement(volume.id);
        long minimum = 0;
        long maximum = 0;
        if (element == nullptr || snd_mixer_selem_get_capture_volume_range(element, &minimum, &maximum) < 0 ||
            maximum <= minimum) {
            return false;
        }
        // Values above 65535 are clamped. 0 maps to the minimum and 65535 to the maximum, and
        // every channel gets the same raw value.
        const long raw = minimum + std::lround(static_cast<double>(value > 65535 ? 65535 : value) *
                                               static_cast<double>(maximum - minimum) / 65535.0);
        if (snd_mixer_selem_set_capture_volume_all(element, raw) < 0) {
            return false;
        }
        // The write is remembered only after it succeeds, so ReadVolume can return the exact value
        // while raw is unchanged.
        m_lastWritten = WrittenVolume{volume.id, raw, value > 65535 ? 65535 : value};
        return true;
    }

private:
    static MixerLine SourceLine(int id, const std::string& name)
    {
        // The check is case-sensitive: "Mic" or "mic" anywhere in the name marks a microphone.
        const bool microphone = name.find("Mic") != std::string::npos || name.find("mic") != std::string::npos;
        return MixerLine{id, microphone ? MixerLineType::MicrophoneSource : MixerLineType::OtherSource, name};
    }

    // A selector item names the element whose volume it records; without
    // one of that name, the first capture volume stands for it.
    int LineIdOfSource(const std::string& name) const
    {
        for (std::size_t index = 0; index < m_volumes.size(); ++index) {
            if (name == snd_mixer_selem_get_name(m_volumes[index])) {
                return kFirstElementId + static_cast<int>(index);
            }
        }
        // Id 0 resolves to no element, since no volume has an id below 100.
        return m_volumes.empty() ? 0 : kFirstElementId;
    }

    snd_mixer_elem_t* VolumeElement(int id) const
    {
        // Ids below 100 or past the list, including 0 and 1, find no element.
        const int index = id - kFirstElementId;
        return index >= 0 && index < static_cast<int>(m_volumes.size()) ? m_volumes[static_cast<std::size_t>(index)]
                                                                         : nullptr;
    }

    struct WrittenVolume {
        int id = 0;
        long raw = 0;
        std::uint32_t value = 0;
    };

    snd_mixer_t* m_mixer;
    WrittenVolume m_lastWritten;
    snd_mixer_elem_t* m_selector = nullptr;
    std::vector<snd_mixer_elem_t*> m_volumes;
};

} // namespace

std::unique_ptr<CaptureMixer> OpenSystemCaptureMixer()
{
    snd_mixer_t* mixer = nullptr;
    // Each failure closes what was opened and returns null, with no error detail for the caller.
    if (snd_mixer_open(&mixer, 0) < 0) {
        return nullptr;
    }
    // The simple-element layer must be registered and loaded before the constructor can walk the
    // elements.
    if (snd_mixer_attach(mixer, "default") < 0 || snd_mixer_selem_register(mixer, nullptr, nullptr) < 0 ||
        snd_mixer_load(mixer) < 0) {
        snd_mixer_close(mixer);
        return nullptr;
    }
    return std::make_unique<AlsaCaptureMixer>(mixer);
}

} // namespace platform::detail
