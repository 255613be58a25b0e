#pragma once

#include <cstddef>

// The captured-speech store, one per process: a copy of every frame handed
// out since the last start, the beginning of a long capture kept. Written by
// the single reader, read after capture has stopped.
void ResetSpeechStore();
void AppendToSpeechStore(const void* frame, std::size_t bytes);
void FinishSpeechStore();
