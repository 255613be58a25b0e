#pragma once

#include <cstdint>
#include <vector>

#include "platform/PcmFormat.h"

// What happens to speech on its way to the microphone, made in memory from
// the cached speech: 16 kHz mono 16-bit in and out.

// The parts one after the other with `pauseMs` of silence between them, as
// a learner who stops inside a sentence.
platform::PcmSound JoinedWithPauses(const std::vector<platform::PcmSound>& parts, int pauseMs);

// The sound with `leadMs` of silence before and `tailMs` after, and pink
// noise over all of it at `signalToNoiseDb` below the speech's level (the
// mean power of its frames within 30 dB of the loudest). The same `seed`
// gives the same noise.
platform::PcmSound WithPinkNoise(const platform::PcmSound& speech, double signalToNoiseDb, int leadMs, int tailMs,
                                 std::uint32_t seed);

// The sound with `leadMs` of silence before and `tailMs` after, and pink
// noise over all of it at `floorDbfs` (its RMS against a full-scale square
// wave): a room's noise floor, whatever the speech's level.
platform::PcmSound WithNoiseFloor(const platform::PcmSound& speech, double floorDbfs, int leadMs, int tailMs,
                                  std::uint32_t seed);
