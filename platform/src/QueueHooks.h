#pragma once

#include <functional>

#include "platform/MessageQueue.h"

// Internal: how the window layer and the framework plug into the queue.
namespace platform::detail {

// Raw device input: queued with the other input, and handed to the input
// router when taken; the router rewrites the message's window and position
// or drops it (false).
void PostRawInput(const MSG& message);
void SetInputRouter(std::function<bool(MSG&)> router);

// The backend saw something on the display that posts no message (the
// pointer leaving a window): resting timers wake as they do for a message.
// GUI thread.
void NoteNativeActivity();

// Called by every message loop of the queue (RunMessageLoop, RunModalLoop,
// PumpPendingMessages) before a message is dispatched; true consumes it.
void SetPreTranslateHook(std::function<bool(const MSG&)> hook);

// The window layer forgets its windows when the queue shuts down.
void SetShutdownListener(std::function<void()> listener);

} // namespace platform::detail
