#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/PcmFormat.h"

namespace testsupport {

// The folder of the sounds made at build time (TestSounds.cmake).
std::filesystem::path TestSound(const std::string& name);

// Writes a canonical 44-byte-header PCM WAV file.
void WritePcmWave(const std::filesystem::path& path, const platform::PcmSound& sound);

// 16-bit mono samples whose values count up from `first` (sample i holds
// first + i, wrapping), so a test can tell which stretch it received.
platform::PcmSound CountingSound(int sampleRate, std::size_t samples, std::int16_t first = 1);
// Silence of the given length.
platform::PcmSound SilentSound(const platform::PcmFormat& format, std::uint32_t milliseconds);

std::int16_t SampleAt(const std::vector<std::byte>& bytes, std::size_t index);

} // namespace testsupport
