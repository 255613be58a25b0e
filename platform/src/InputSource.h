#pragma once

#include <cstddef>

#include "platform/Sync.h"
#include "platform/Types.h"

// Internal: where an open wave-input device gets its samples. A source keeps
// its own time: it makes samples available as they are "heard", and the
// device's input thread takes them into the queued buffers. Every call but
// the constructor comes with the device's lock held, from any thread.
namespace platform::detail {

class InputSource {
public:
    virtual ~InputSource() = default;

    // Capture begins now. A source that delivers on its own thread sets
    // `wake` whenever new samples are there.
    virtual void Start(Event& wake) = 0;
    virtual void Stop() = 0;
    // Copies whole blocks of what is available now, at most `capacity`
    // bytes; returns the bytes copied.
    virtual std::size_t Take(std::byte* destination, std::size_t capacity) = 0;
    // Forgets what is available now: nobody had a buffer for it.
    virtual void Drop() = 0;
    // Milliseconds until `bytes` more bytes are available; 0 when they are
    // there; INFINITE_WAIT when the source sets `wake` itself or will never
    // deliver them.
    virtual DWORD MillisecondsUntil(std::size_t bytes) = 0;
};

} // namespace platform::detail
