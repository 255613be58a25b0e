#pragma once

namespace platform {
class Event;
}

// Plays one WAV clip for its measured length, or until `stop` is signalled.
// 0 when the clip was played (or stopped); -1 when it could not be opened,
// measured or closed. The end of a clip is its length on the clock, not a
// notice of the device.
int PlayClip(const char* path, platform::Event& stop);
