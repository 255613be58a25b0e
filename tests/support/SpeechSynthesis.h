#pragma once

#include <filesystem>
#include <string>

#include "platform/PcmFormat.h"

// Speech for the recognition tests: a text spoken by espeak-ng in a voice and
// at a speed, made 16 kHz mono 16-bit by sox, kept in a cache folder of the
// build tree so that later runs reuse it.
namespace testsupport {

struct Voice {
    std::string name;      // an espeak-ng voice, "en-us+m1"
    int wordsPerMinute = 150;
};

// The WAV file of the spoken text; empty when it could not be made.
std::filesystem::path SpokenTextFile(const std::string& text, const Voice& voice);
// The same, read (an empty sound when it could not be made).
platform::PcmSound SpokenText(const std::string& text, const Voice& voice);

} // namespace testsupport
