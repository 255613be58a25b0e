#pragma once

#include <mutex>

#include "platform/Sync.h"

// A counting semaphore on the platform's events, so that its waits take
// part in virtual time.
class CountingSemaphore {
public:
    void Reset(int maximum);
    void Release();
    // True when a count was taken within the time.
    bool Wait(DWORD timeoutMs);

private:
    std::mutex m_lock;
    platform::Event m_available{false, false};
    int m_count = 0;
    int m_maximum = 0;
};
