#pragma once

#include <cstddef>
#include <cstdint>

namespace lhengine {

// Adds noise of one sample step either way to 16-bit samples, as the analogue
// side of any microphone does. Exact zeros (digital silence, which synthetic
// and edited speech has, inside the speech as well as around it) have no
// spectrum: their log energies fall to the cepstral analysis's floor, far
// below any silence the acoustic model has heard, so that no state of any
// word fits them and the search would rather put whole words into a filler.
// The generator is our own and starts anew with every run: the same audio
// gives the same cepstra, and engines in several threads share no state.
class Dither {
public:
    void Restart() { m_state = kSeed; }
    void Apply(std::int16_t* samples, std::size_t count);

private:
    static constexpr std::uint32_t kSeed = 0x2545F491u;
    std::uint32_t m_state = kSeed;
};

} // namespace lhengine
