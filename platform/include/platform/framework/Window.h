#pragma once

#include "platform/Export.h"
#include "platform/MessageQueue.h"
#include "platform/Types.h"

// The application framework's window: a window handle with virtual message
// handlers. Derived classes override WindowProc for messages by number and
// the On* handlers for the common ones; unhandled messages go to
// DefWindowProc. GUI thread only.
namespace fw {

class QUORVELLAN_EXPORT Window : public platform::MessageHandler {
public:
    Window();
    ~Window() override; // destroys the window if it still exists
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    // Creates the window handle and delivers WM_CREATE (OnCreate). Returns
    // false, with no handle left behind, when OnCreate returns -1.
    bool CreateHandle();
    // Delivers WM_DESTROY (OnDestroy), then drops the handle with its queued
    // messages and timers. Safe to call twice; the object stays.
    void DestroyWindow();

    HWND GetSafeHwnd() const { return m_handle; }
    bool IsCreated() const { return m_handle != nullptr; }

    UINT_PTR SetTimer(UINT_PTR timerId, UINT elapseMs, platform::TIMERPROC procedure = nullptr);
    BOOL KillTimer(UINT_PTR timerId);
    BOOL PostMessage(UINT message, WPARAM wParam = 0, LPARAM lParam = 0);
    LRESULT SendMessage(UINT message, WPARAM wParam = 0, LPARAM lParam = 0);

    static Window* FromHandle(HWND window);

protected:
    virtual LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam);
    LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam);

    virtual int OnCreate() { return 0; }
    virtual void OnDestroy() {}
    virtual void OnTimer(UINT_PTR /*timerId*/) {}

private:
    LRESULT HandleMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) final;

    HWND m_handle = nullptr;
    bool m_destroying = false;
};

} // namespace fw
