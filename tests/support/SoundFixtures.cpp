/*
 * Builds and reads PCM test sounds: TestSound locates the build-time sound folder, CountingSound
 * and SilentSound make sounds in memory, and WritePcmWave stores one as a WAV file. SampleAt reads
 * a 16-bit little-endian sample back out of raw bytes, so a test can check which samples reached
 * it.
 */
#include "SoundFixtures.h"

#include <fstream>

#include "platform/WaveFile.h"

namespace testsupport {

std::filesystem::path TestSound(const std::string& name)
{
    return std::filesystem::path(QUORVELLAN_TEST_SOUNDS) / name;
}

void WritePcmWave(const std::filesystem::path& path, const platform::PcmSound& sound)
{
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    // The header takes the data size in bytes, not in frames.
    const auto length = static_cast<std::uint32_t>(sound.samples.size());
    const platform::WaveFileHeader header = platform::MakeWaveFileHeader(sound.format, length);
    file.write(reinterpret_cast<const char*>(header.data()), static_cast<std::streamsize>(header.size()));
    file.write(reinterpret_cast<const char*>(sound.samples.data()), static_cast<std::streamsize>(length));
}

platform::PcmSound CountingSound(int sampleRate, std::size_t samples, std::int16_t first)
{
    platform::PcmSound sound;
    sound.format = {1, sampleRate, 16};
    sound.samples.resize(samples * 2);
    for (std::size_t index = 0; index < samples; ++index) {
        // Wraps modulo 2^16: with first 32767, index 1 gives 0x8000, which reads back as -32768.
        const auto value = static_cast<std::uint16_t>(first + static_cast<std::int64_t>(index));
        sound.samples[2 * index] = static_cast<std::byte>(value & 0xFF);
        sound.samples[2 * index + 1] = static_cast<std::byte>(value >> 8);
    }
    return sound;
}

platform::PcmSound SilentSound(const platform::PcmFormat& format, std::uint32_t milliseconds)
{
    platform::PcmSound sound;
    sound.format = format;
    // The division truncates: 22050 Hz for 10 ms gives 220 frames.
    const std::size_t frames = static_cast<std::size_t>(format.sampleRate) * milliseconds / 1000;
    // 8-bit PCM is unsigned, so its silence is the midpoint 0x80; wider samples are signed and
    // silent at zero.
    sound.samples.assign(frames * static_cast<std::size_t>(format.BlockSize()),
                         format.bitsPerSample == 8 ? std::byte{0x80} : std::byte{0});
    return sound;
}

std::int16_t SampleAt(const std::vector<std::byte>& bytes, std::size_t index)
{
    // Low byte first; the cast to int16_t makes the bytes FF FF read as -1.
    return static_cast<std::int16_t>(std::to_integer<int>(bytes[2 * index]) |
                                     std::to_integer<int>(bytes[2 * index + 1]) << 8);
}

} // namespace testsupport
