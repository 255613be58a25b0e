/*
 * Reads and writes the small text form that keeps a speaker's cepstral mean and adapted time
 * between starts. ParseSpeakerProfile builds its result in a local profile and copies it to the
 * caller only after every line has passed. So on any failure the caller's profile is unchanged,
 * and error names the first problem met. FormatSpeakerProfile writes the form the parser reads,
 * and leaves the mean out unless it has exactly thirteen values.
 */
#include "SpeakerProfile.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <utility>

#include "TextLines.h"

namespace lhengine {

namespace {

// The number of values a cepstral-mean line must carry, and the number a mean must have to be
// written out.
constexpr std::size_t kCepstralSize = 13;
// No speaker talks for thirty years; a larger figure is not a count.
constexpr std::uint64_t kMostAdaptedMs = 1000000000000ULL;
// Cepstral means of speech stay far inside this; a value beyond it would
// throw the next utterances' normalisation off.
constexpr float kLargestCepstralMean = 1000.0F;

bool ParseAdaptedMs(const std::string& field, std::uint64_t& adaptedMs)
{
    // Allowing at most 13 digits keeps strtoull from overflowing, since any such figure is below
    // 10^13. The limit check then narrows it to 10^12, so 1000000000001 is refused; leading zeros
    // are accepted.
    if (field.empty() || field.size() > 13 || field.find_first_not_of("0123456789") != std::string::npos) {
        return false;
    }
    adaptedMs = std::strtoull(field.c_str(), nullptr, 10);
    return adaptedMs <= kMostAdaptedMs;
}

} // namespace

bool ParseSpeakerProfile(std::string_view text, SpeakerProfile& profile, std::string& error)
{
    SpeakerProfile parsed;
    bool sawHeader = false;
    bool sawAdapted = false;
    bool sawMean = false;
    for (std::string_view line : SplitLines(text)) {
        line = Trim(line);
        if (line.empty()) {
            continue;
        }
        if (!sawHeader) {
            if (line != "quorvellan-speaker-profile 1") {
                error = "not a speaker profile";
                return false;
            }
            sawHeader = true;
            continue;
        }
        std::vector<std::string> fields = SplitWords(line);
        // std::exchange sets the flag and yields its old value, so a line is refused only when a
        // line of the same kind came before it.
        const bool repeated = (fields[0] == "adapted-ms" && std::exchange(sawAdapted, true)) ||
                              (fields[0] == "cepstral-mean" && std::exchange(sawMean, true));
        if (repeated) {
            error = "a profile line said twice";
            return false;
        }
        if (fields[0] == "adapted-ms" && fields.size() == 2) {
            if (!ParseAdaptedMs(fields[1], parsed.adaptedMs)) {
                error = "adapted time out of range";
                return false;
            }
        } else if (fields[0] == "cepstral-mean" && fields.size() == kCepstralSize + 1) {
            for (std::size_t index = 1; index < fields.size(); ++index) {
                char* end = nullptr;
                const float value = std::strtof(fields[index].c_str(), &end);
                // A number must fill the whole field, and strtof's nan and inf are refused by the
                // finiteness test.
                if (end == fields[index].c_str() || *end != '\0' || !std::isfinite(value) ||
                    std::fabs(value) > kLargestCepstralMean) {
                    error = "damaged cepstral mean";
                    return false;
                }
                parsed.cepstralMean.push_back(value);
            }
        } else {
            error = "unknown profile line";
            return false;
        }
    }
    // Neither adapted-ms nor cepstral-mean is required: a header alone yields a profile with no
    // mean and zero adapted time.
    if (!sawHeader) {
        error = "empty speaker profile";
        return false;
    }
    profile = parsed;
    return true;
}

std::string FormatSpeakerProfile(const SpeakerProfile& profile)
{
    std::string text = "quorvellan-speaker-profile 1\nadapted-ms " + std::to_string(profile.adaptedMs) + "\n";
    if (profile.cepstralMean.size() == kCepstralSize) {
        text += "cepstral-mean";
        for (float value : profile.cepstralMean) {
            char number[32];
            std::snprintf(number, sizeof number, " %.4f", static_cast<double>(value));
            text += number;
        }
        text += "\n";
    }
    return text;
}

} // namespace lhengine
