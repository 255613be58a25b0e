// Fuzz target of the WAV readers: the whole-file reader of the audio layer,
// the header check of the recording cutter, and the file microphone, which
// reads the file as it is heard and converts it to the microphone format. A
// sound the reader accepts is PCM in a supported format and holds whole
// blocks only; the microphone that hears it delivers, in virtual time, the
// delay of platform.ini in silence, then the sound (sample for sample when
// it is in the microphone's own format), then silence, exactly as many
// frames as the time elapsed.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "FileMicrophone.h"
#include "FuzzSupport.h"
#include "WavHeader.h"
#include "platform/Backend.h"
#include "platform/PcmFormat.h"
#include "platform/Sync.h"
#include "platform/VirtualTime.h"
#include "platform/WaveFile.h"

namespace {

constexpr const char* kSoundPath = "sound.wav";
constexpr std::uint32_t kDelayMs = 30;
constexpr const char* kSettings = "[Audio]\nInput=file\nInputFile=sound.wav\nInputDelay=30\n";

// Everything the microphone delivers up to `elapsedMs` after its start.
std::vector<std::byte> HearFor(platform::detail::FileMicrophone& microphone, std::uint64_t elapsedMs)
{
    platform::Event wake(false, false);
    microphone.Start(wake);
    platform::AdvanceVirtualTime(elapsedMs);
    std::vector<std::byte> heard;
    std::vector<std::byte> buffer(64 * 1024);
    for (;;) {
        const std::size_t taken = microphone.Take(buffer.data(), buffer.size());
        fuzz::Require(taken % static_cast<std::size_t>(platform::kMicrophoneFormat.BlockSize()) == 0);
        if (taken == 0) {
            break;
        }
        heard.insert(heard.end(), buffer.begin(), buffer.begin() + static_cast<std::ptrdiff_t>(taken));
    }
    microphone.Stop();
    return heard;
}

void HearAsTheMicrophone(const platform::WaveFileReader& sound, const platform::PcmSound& whole, bool readWhole)
{
    platform::detail::FileMicrophone microphone(sound, platform::kMicrophoneFormat, 0, -1);
    const std::uint64_t soundMs = sound.FrameCount() * 1000 / static_cast<std::uint64_t>(sound.Format().sampleRate);
    const std::uint64_t elapsedMs = kDelayMs + soundMs + 50;
    const std::vector<std::byte> heard = HearFor(microphone, elapsedMs);
    const std::size_t block = static_cast<std::size_t>(platform::kMicrophoneFormat.BlockSize());
    const std::size_t rate = static_cast<std::size_t>(platform::kMicrophoneFormat.sampleRate);
    fuzz::Require(heard.size() == elapsedMs * rate / 1000 * block);
    const std::size_t delayBytes = kDelayMs * rate / 1000 * block;
    fuzz::Require(std::all_of(heard.begin(), heard.begin() + static_cast<std::ptrdiff_t>(delayBytes),
                              [](std::byte value) { return value == std::byte{0}; }));
    if (readWhole && sound.Format() == platform::kMicrophoneFormat) {
        fuzz::Require(std::equal(whole.samples.begin(), whole.samples.end(),
                                 heard.begin() + static_cast<std::ptrdiff_t>(delayBytes)));
    }
}

} // namespace

// The settings lie in the working folder, as Backend.cpp says; the backends
// it chooses between are not linked.
std::string platform::PlatformSettingsPath()
{
    return "platform.ini";
}

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    platform::UseVirtualTime(true);
    fuzz::WriteInputFile("platform.ini", reinterpret_cast<const std::uint8_t*>(kSettings), std::strlen(kSettings));
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size >= platform::kWaveFileHeaderSize) {
        platform::WaveFileHeader header{};
        std::memcpy(header.data(), data, header.size());
        tapedeck::SamplesStartElsewhere(header);
    }
    fuzz::WriteInputFile(kSoundPath, data, size);
    platform::WaveFileReader sound;
    const platform::WaveFileError opened = sound.Open(kSoundPath);
    platform::PcmSound whole;
    const platform::WaveFileError read = platform::ReadWaveFile(kSoundPath, whole);
    fuzz::Require(read == opened || (opened == platform::WaveFileError::None && read == platform::WaveFileError::TooLarge));
    if (opened != platform::WaveFileError::None) {
        return 0;
    }
    fuzz::Reached();
    fuzz::Require(platform::IsSupportedPcmFormat(sound.Format()));
    if (read == platform::WaveFileError::None) {
        fuzz::Require(whole.format == sound.Format());
        fuzz::Require(whole.samples.size() % static_cast<std::size_t>(whole.format.BlockSize()) == 0);
        fuzz::Require(whole.samples.size() + platform::kWaveFileHeaderSize <= size + 8);
        fuzz::Require(whole.FrameCount() == sound.FrameCount());
        whole.LengthMs();
    }
    HearAsTheMicrophone(sound, whole, read == platform::WaveFileError::None);
    return 0;
}
