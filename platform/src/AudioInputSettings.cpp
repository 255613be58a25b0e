/*
 * Reads the [Audio] input keys of platform.ini into AudioInputSettings, normalising values that
 * are out of range.
 */
#include "AudioInputSettings.h"

#include <algorithm>
#include <cctype>
#include <cstdio>

#include "platform/Backend.h"
#include "platform/Ini.h"

namespace platform::detail {

namespace {

std::string Lowered(std::string text)
{
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char character) { return static_cast<char>(std::tolower(character)); });
    return text;
}

} // namespace

AudioInputSettings ReadAudioInputSettings()
{
    const std::string path = PlatformSettingsPath();
    AudioInputSettings settings;
    // The value is compared in lower case, so "File" and "NONE" both match. The default "device"
    // keeps Source::Device, and any other word also falls back to Device, with a warning.
    const std::string source = Lowered(ReadProfileString("Audio", "Input", "device", path));
    if (source == "file") {
        settings.source = AudioInputSettings::Source::File;
    } else if (source == "none") {
        settings.source = AudioInputSettings::Source::None;
    } else if (source != "device") {
        std::fprintf(stderr, "platform.ini: [Audio] Input=%s is not device, file or none; using device\n",
                     source.c_str());
    }
    settings.file = ReadProfileString("Audio", "InputFile", "", path);
    // A negative delay is clamped to 0 before the unsigned cast, so -5 gives 0 ms rather than a
    // huge delay.
    settings.delayMs = static_cast<std::uint32_t>(std::max(0, ReadProfileInt("Audio", "InputDelay", 0, path)));
    settings.lostAfterMs = ReadProfileInt("Audio", "InputLostAfter", -1, path);
    // Every negative value, for example -20, becomes -1, the single "never" value.
    if (settings.lostAfterMs < 0) {
        settings.lostAfterMs = -1;
    }
    return settings;
}

} // namespace platform::detail
