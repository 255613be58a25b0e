#pragma once

#include "platform/Export.h"

// Tapedeck: the microphone probe and a WAV recorder of the default input
// device. File names are UTF-16.

// Results of _StartRecord.
inline constexpr int TAPEDECK_RECORDING = 0;
inline constexpr int TAPEDECK_NO_DEVICE = -1;    // the input device cannot be opened
inline constexpr int TAPEDECK_NO_FILE = -2;      // the file cannot be created
inline constexpr int TAPEDECK_BAD_ARGUMENT = -3; // or a recording is in progress

// Results of _CutWavHeader.
inline constexpr int TAPEDECK_CUT = 0;             // done, or nothing to do
inline constexpr int TAPEDECK_HEADER_REFUSED = -1; // a WAV file whose samples do not start at byte 44
inline constexpr int TAPEDECK_CANNOT_OPEN = -2;    // source missing, target not creatable or not written

extern "C" {

// 1 when the microphone can be used now, else 0. Opens and closes the input
// device (16000 Hz mono 16-bit) at every call, which works while the capture
// library holds it open. Any thread.
QUORVELLAN_EXPORT int _IsMicAvailability();

// Starts recording the default input device into `fileName` (replaced),
// PCM with 1 or 2 channels, at most 48000 Hz and at most 16 bits. One
// recording per process; call _EndRecord from the same thread.
QUORVELLAN_EXPORT int _StartRecord(const char16_t* fileName, unsigned channels, unsigned sampleRate,
                                   unsigned bitsPerSample);

// Ends the recording and completes the file's 44-byte header. Does nothing
// when no recording is in progress.
QUORVELLAN_EXPORT void _EndRecord();

// Writes `source` from its 45th byte on into `target` (replaced): the
// samples of a WAV file with the canonical 44-byte header. A WAV file whose
// samples start elsewhere is refused and no target is written.
QUORVELLAN_EXPORT int _CutWavHeader(const char16_t* source, const char16_t* target);
}
