// Fuzz target of MP3 decoding: whatever the file holds, the decoder either
// refuses it and leaves no WAV file, or writes a WAV file the audio layer
// reads as 16-bit PCM.
#include <cstddef>
#include <cstdint>
#include <cstdio>

#include "Clipvoice.h"
#include "FuzzSupport.h"
#include "platform/WaveFile.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static const int created = _mp3d_Create();
    fuzz::Require(created == MP3D_OK);
    fuzz::WriteInputFile("clip.mp3", data, size);
    const int result = _mp3d_Decoder("clip.mp3", "clip.wav");
    platform::PcmSound sound;
    const platform::WaveFileError read = platform::ReadWaveFile("clip.wav", sound);
    if (result != MP3D_OK) {
        fuzz::Require(result == MP3D_BAD_SOURCE && read == platform::WaveFileError::NotFound);
        return 0;
    }
    fuzz::Require(read == platform::WaveFileError::None && sound.format.bitsPerSample == 16);
    fuzz::Reached();
    std::remove("clip.wav");
    return 0;
}
