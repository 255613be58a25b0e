#include "platform/framework/Window.h"

#include "platform/framework/Application.h"

namespace fw {

Window::Window() = default;

Window::~Window()
{
    DestroyWindow();
}

bool Window::CreateHandle()
{
    if (m_handle != nullptr) {
        return true;
    }
    m_handle = platform::RegisterWindowHandle(this);
    if (OnCreate() == -1) {
        platform::UnregisterWindowHandle(m_handle);
        m_handle = nullptr;
        return false;
    }
    return true;
}

void Window::DestroyWindow()
{
    if (m_handle == nullptr || m_destroying) {
        return;
    }
    m_destroying = true;
    WindowProc(WM_DESTROY, 0, 0);
    platform::UnregisterWindowHandle(m_handle);
    m_handle = nullptr;
    m_destroying = false;
    if (AfxGetMainWnd() == this) {
        platform::PostQuitMessage(0); // the end of the main window ends the program
    }
}

UINT_PTR Window::SetTimer(UINT_PTR timerId, UINT elapseMs, platform::TIMERPROC procedure)
{
    return platform::SetTimer(m_handle, timerId, elapseMs, procedure);
}

BOOL Window::KillTimer(UINT_PTR timerId)
{
    return platform::KillTimer(m_handle, timerId);
}

BOOL Window::PostMessage(UINT message, WPARAM wParam, LPARAM lParam)
{
    return platform::PostMessage(m_handle, message, wParam, lParam);
}

LRESULT Window::SendMessage(UINT message, WPARAM wParam, LPARAM lParam)
{
    return platform::SendMessage(m_handle, message, wParam, lParam);
}

Window* Window::FromHandle(HWND window)
{
    return dynamic_cast<Window*>(platform::HandlerOfWindow(window));
}

LRESULT Window::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    return DefWindowProc(message, wParam, lParam);
}

LRESULT Window::DefWindowProc(UINT message, WPARAM wParam, LPARAM /*lParam*/)
{
    switch (message) {
    case WM_DESTROY:
        OnDestroy();
        return 0;
    case WM_TIMER:
        OnTimer(static_cast<UINT_PTR>(wParam));
        return 0;
    default:
        return 0;
    }
}

LRESULT Window::HandleMessage(HWND, UINT message, WPARAM wParam, LPARAM lParam)
{
    return WindowProc(message, wParam, lParam);
}

} // namespace fw
