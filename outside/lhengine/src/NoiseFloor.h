#pragma once

#include <cstddef>
#include <cstdint>

namespace lhengine {

// Adds to 16-bit samples the noise the analogue side of a microphone adds:
// white noise at the floor of a quiet room heard through a headset and a
// sound card, about 70 dB below full scale. Exact zeros (digital silence,
// which a noise gate or a noise suppressor hands over between words, and
// which synthetic and edited speech has around and inside the speech) have
// no spectrum of their own: their log energies fall to the floor of the
// cepstral analysis, far below any silence the acoustic model has heard
// (the decoder's running mean skips a frame below zero log energy and
// passes it on unnormalised), so that no state of any word fits them, and,
// counted in the cepstral mean, they drag it down for the rest of the
// utterance and, through the speaker profile, for the utterances after it.
// A dither of one sample step is not enough: its frames' first cepstral
// coefficient is about 3, a room 66 dB below full scale gives about 30 and
// speech about 65. With the floor they are the silence of a quiet room. On
// a real microphone, whose own floor is higher, it adds next to nothing.
// The generator is our own and starts anew with every run: the same audio
// gives the same cepstra, and engines in several threads share no state.
class NoiseFloor {
public:
    void Restart() { m_state = kSeed; }
    void Apply(std::int16_t* samples, std::size_t count);

private:
    // Uniform in [0, 1), from a xorshift generator.
    double NextUniform();

    static constexpr std::uint32_t kSeed = 0x2545F491u;
    std::uint32_t m_state = kSeed;
};

} // namespace lhengine
