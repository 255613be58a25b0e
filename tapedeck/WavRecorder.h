#pragma once

#include "platform/WaveInput.h"

namespace tapedeck {

// The device callback of the recorder (and of the probe, which ignores
// everything): writes each filled buffer to the recording and gives it back
// to the device. Runs on the device's input thread.
void RecorderCallback(platform::HWAVEIN device, platform::WaveInMessage message, void* user,
                      platform::WaveHeader* header);

} // namespace tapedeck
