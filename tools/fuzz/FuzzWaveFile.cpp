// Fuzz target of the WAV readers: the whole-file reader of the audio layer
// and the header check of the recording cutter. A sound the reader accepts
// is PCM in a supported format and holds whole blocks only.
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "FuzzSupport.h"
#include "WavHeader.h"
#include "platform/WaveFile.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size >= platform::kWaveFileHeaderSize) {
        platform::WaveFileHeader header{};
        std::memcpy(header.data(), data, header.size());
        tapedeck::SamplesStartElsewhere(header);
    }
    fuzz::WriteInputFile("sound.wav", data, size);
    platform::PcmSound sound;
    if (platform::ReadWaveFile("sound.wav", sound) != platform::WaveFileError::None) {
        return 0;
    }
    fuzz::Reached();
    fuzz::Require(platform::IsSupportedPcmFormat(sound.format));
    fuzz::Require(sound.samples.size() % static_cast<std::size_t>(sound.format.BlockSize()) == 0);
    fuzz::Require(sound.samples.size() + platform::kWaveFileHeaderSize <= size + 8);
    sound.LengthMs();
    return 0;
}
