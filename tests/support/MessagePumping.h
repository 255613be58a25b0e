#pragma once

#include <cstdint>
#include <functional>

#include "platform/MessageQueue.h"

namespace testsupport {

// Pumps the GUI thread's messages in steps of `stepMs` until `done` holds or
// `limitMs` have passed; whether `done` held in the end.
inline bool PumpMessagesUntil(const std::function<bool()>& done, std::uint64_t limitMs, std::uint64_t stepMs = 100)
{
    for (std::uint64_t waited = 0; waited < limitMs; waited += stepMs) {
        if (done()) {
            return true;
        }
        platform::PumpMessagesFor(stepMs);
    }
    return done();
}

} // namespace testsupport
