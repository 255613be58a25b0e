#pragma once

#include "platform/Backend.h"
#include "platform/MessageQueue.h"
#include "platform/VirtualTime.h"

namespace testsupport {

// The test thread becomes the GUI thread of a program on the headless
// backend, on the virtual clock.
inline void StartHeadlessProgram()
{
    platform::UseVirtualTime(true);
    platform::InitializeMessageQueue();
    platform::StartBackend(platform::BackendKind::Headless);
}

inline void StopHeadlessProgram()
{
    platform::StopBackend();
    platform::ShutdownMessageQueue();
    platform::UseVirtualTime(false);
}

} // namespace testsupport
