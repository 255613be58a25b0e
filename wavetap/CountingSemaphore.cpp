/*
 * A bounded counting semaphore: the count is guarded by a mutex, and one platform event wakes
 * waiters. Release raises the count and sets the event. Wait takes one count under the lock, or
 * waits on the event until a fixed deadline.
 */
#include "CountingSemaphore.h"

#include "platform/Clock.h"

void CountingSemaphore::Reset(int maximum)
{
    std::lock_guard guard(m_lock);
    m_count = 0;
    m_maximum = maximum;
    m_available.Reset();
}

void CountingSemaphore::Release()
{
    {
        std::lock_guard guard(m_lock);
        // A release beyond the maximum is dropped, though the event is still set.
        if (m_count < m_maximum) {
            ++m_count;
        }
    }
    m_available.Set();
}

bool CountingSemaphore::Wait(DWORD timeoutMs)
{
    // The deadline is fixed once, so a wake that finds no count does not lengthen the total wait.
    const std::uint64_t deadline = platform::GetTickCount64() + timeoutMs;
    for (;;) {
        {
            std::lock_guard guard(m_lock);
            if (m_count > 0) {
                --m_count;
                if (m_count > 0) {
                    // Set again while counts remain, so that another waiter also wakes.
                    m_available.Set();
                }
                return true;
            }
        }
        const std::uint64_t now = platform::GetTickCount64();
        if (now >= deadline) {
            return false;
        }
        m_available.Wait(static_cast<DWORD>(deadline - now));
    }
}
