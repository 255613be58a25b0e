#pragma once

#include <cstddef>
#include <string>

// Writes a recording: the 46-byte header (always 16000 Hz, 16 bits, one
// channel) and the captured bytes, whole into a fresh file renamed over the
// earlier recording, which stays when the write fails; no link at the name
// is written through. 0, or the errno of the failed write.
int WriteWavRecording(const std::string& path, const void* data, std::size_t byteLength);

inline constexpr std::size_t kWavRecordingHeaderBytes = 46;
