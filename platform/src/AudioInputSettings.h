#pragma once

#include <cstdint>
#include <string>

// Internal: the [Audio] input settings of platform.ini (see WaveInput.h).
namespace platform::detail {

struct AudioInputSettings {
    enum class Source { Device, File, None };
    Source source = Source::Device;
    std::string file;
    std::uint32_t delayMs = 0;
    std::int64_t lostAfterMs = -1; // -1: never
};

AudioInputSettings ReadAudioInputSettings();

} // namespace platform::detail
