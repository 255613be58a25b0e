#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace lhengine {

// What the engine keeps of a speaker between starts: the speaker's
// cepstral mean, so that the first utterance of the next start is
// normalised right away, and how much speech it was learnt from.
//
//   quorvellan-speaker-profile 1
//   adapted-ms 5230
//   cepstral-mean 47.1 -3.2 ...
struct SpeakerProfile {
    std::vector<float> cepstralMean; // empty: none learnt yet
    std::uint64_t adaptedMs = 0;
};

bool ParseSpeakerProfile(std::string_view text, SpeakerProfile& profile, std::string& error);
std::string FormatSpeakerProfile(const SpeakerProfile& profile);

} // namespace lhengine
