#pragma once

#include <cstdint>
#include <functional>
#include <utility>

#include "platform/Clock.h"
#include "platform/MessageQueue.h"
#include "platform/Sync.h"

// A change that reaches the GUI thread as a posted message after `delayMs`
// of the virtual clock, as a verdict or a sound's end does in the program:
// a worker sleeps, then posts; the GUI thread makes the change while it
// handles the message. Start it, then pump.
class ChangeByMessage : private platform::MessageHandler {
public:
    explicit ChangeByMessage(std::function<void()> change) : m_change(std::move(change))
    {
        m_window = platform::RegisterWindowHandle(this);
    }
    ~ChangeByMessage() override
    {
        if (m_worker.Joinable()) {
            m_worker.Join();
        }
        platform::UnregisterWindowHandle(m_window);
    }
    ChangeByMessage(const ChangeByMessage&) = delete;
    ChangeByMessage& operator=(const ChangeByMessage&) = delete;

    // Returns the virtual time the change is due at.
    std::uint64_t PostAfter(std::uint64_t delayMs)
    {
        const std::uint64_t at = platform::GetTickCount64() + delayMs;
        m_worker.Start([this, delayMs] {
            platform::Sleep(static_cast<DWORD>(delayMs));
            platform::PostMessage(m_window, kChange, 0, 0);
        });
        return at;
    }
    bool Made() const { return m_made; }

private:
    static constexpr UINT kChange = 0x7F00;

    LRESULT HandleMessage(HWND, UINT message, WPARAM, LPARAM) override
    {
        if (message == kChange) {
            m_change();
            m_made = true;
        }
        return 0;
    }

    std::function<void()> m_change;
    HWND m_window = nullptr;
    platform::Thread m_worker;
    bool m_made = false;
};
