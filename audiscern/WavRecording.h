#pragma once

#include <cstddef>
#include <string>

// Writes a recording: the 46-byte header (always 16000 Hz, 16 bits, one
// channel) and the captured bytes, into a file created anew. False when the
// file cannot be created or written.
bool WriteWavRecording(const std::string& path, const void* data, std::size_t byteLength);

inline constexpr std::size_t kWavRecordingHeaderBytes = 46;
