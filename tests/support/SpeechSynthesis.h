#pragma once

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "platform/PcmFormat.h"

// Speech for the recognition tests: a text spoken by espeak-ng (or by the
// Festival speaker, or a flite voice) in a voice and at a speed, passed
// through sox effects when the voice has any, made 16 kHz mono 16-bit by sox
// (without dither, so that a text always gives the same samples), kept in a
// cache folder of the build tree so that later runs reuse it.
namespace testsupport {

enum class Synthesiser { EspeakNg, Festival, Flite };

struct Voice {
    Voice(std::string voiceName, int speed = 150, Synthesiser maker = Synthesiser::EspeakNg,
          std::vector<std::string> effects = {})
        : name(std::move(voiceName)), wordsPerMinute(speed), synthesiser(maker), soxEffects(std::move(effects))
    {
    }

    std::string name;         // an espeak-ng voice, "en-us+m1"; for Festival its voice function, "voice_ked_diphone";
                              // for flite its voice, "slt"
    int wordsPerMinute = 150; // espeak-ng only
    Synthesiser synthesiser = Synthesiser::EspeakNg;
    std::vector<std::string> soxEffects; // after synthesis, as sox arguments: {"pitch", "-200", "reverb", "40"}
};

// The WAV file of the spoken text; empty when it could not be made.
std::filesystem::path SpokenTextFile(const std::string& text, const Voice& voice);
// The same, read (an empty sound when it could not be made).
platform::PcmSound SpokenText(const std::string& text, const Voice& voice);
// Makes every text that is not in the cache yet, with one start of the
// synthesiser for the lot where the synthesiser is slow to start (Festival).
// False when one could not be made.
bool SpeakTexts(const std::vector<std::string>& texts, const Voice& voice);

} // namespace testsupport
