#pragma once

#include "platform/WaveFile.h"

namespace tapedeck {

// True for a RIFF WAVE file whose first 44 bytes are not the canonical
// header, so that its samples do not begin at byte 44 (another chunk before
// "data", or a longer format chunk).
bool SamplesStartElsewhere(const platform::WaveFileHeader& header);

} // namespace tapedeck
