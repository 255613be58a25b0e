/*
 * Wraps a platform window handle in an object that receives its messages. HandleMessage is the
 * entry point for each message: it records the handle on WM_CREATE and keeps the message in
 * progress for Default. It then sends the message through WindowProc and Dispatch to the virtual
 * On handlers, whose base versions fall back to default processing. On WM_NCDESTROY the handle is
 * dropped and PostNcDestroy runs, and an object marked by DeleteWhenIdle deletes itself once its
 * outermost dispatch returns. A pre-translate hook offers each queued message to its window and
 * then each ancestor.
 */
#include "platform/framework/Window.h"

#include "../src/QueueHooks.h"
#include "platform/Input.h"
#include "platform/Painting.h"
#include "platform/TerminationSignals.h"
#include "platform/framework/Application.h"

namespace fw {

namespace {

bool PreTranslateForWindows(const platform::MSG& message)
{
    // The first window on the path from the target up through its parents whose
    // PreTranslateMessage returns nonzero consumes the message. This is how a dialog sees Enter
    // pressed in one of its child controls.
    for (HWND window = message.hwnd; window != nullptr; window = platform::GetParent(window)) {
        if (Window* object = Window::FromHandle(window); object != nullptr && object->PreTranslateMessage(message)) {
            return true;
        }
    }
    return false;
}

POINT PointOf(LPARAM lParam)
{
    return POINT{PointParamX(lParam), PointParamY(lParam)};
}

} // namespace

void InstallFrameworkHooks()
{
    // Application::Run installs this, and so does every CreateEx, so windows created outside Run
    // still get the hook.
    platform::detail::SetPreTranslateHook(PreTranslateForWindows);
}

WindowClass AfxRegisterWndClass(UINT classStyle, HBRUSH background)
{
    return WindowClass{classStyle, background};
}

Window::Window() = default;

Window::~Window()
{
    if (m_handle != nullptr && DestroyWindow() == FALSE) {
        // Our window is being destroyed further up the stack: it must not
        // call into this object any more.
        platform::DetachWindowHandler(m_handle);
        m_handle = nullptr;
    }
    if (Application* application = Application::Current();
        application != nullptr && application->MainWindow() == this) {
        application->SetMainWindow(nullptr);
    }
}

BOOL Window::Create(const WindowClass& windowClass, const std::u16string& title, DWORD style, const RECT& rect,
                    Window* parent, int controlId)
{
    platform::CREATESTRUCT create;
    create.parent = parent == nullptr ? nullptr : parent->GetSafeHwnd();
    create.title = title;
    create.style = style;
    create.x = rect.left;
    create.y = rect.top;
    // The size comes from the rectangle's corners; for example, left 10 and right 110 give a width
    // of 100.
    create.cx = rect.right - rect.left;
    create.cy = rect.bottom - rect.top;
    create.controlId = controlId;
    create.classStyle = windowClass.style;
    create.background = windowClass.background;
    return CreateEx(std::move(create));
}

BOOL Window::CreateEx(platform::CREATESTRUCT create)
{
    if (m_handle != nullptr) {
        // An object that already has a window keeps it, and the call reports success without using
        // the new parameters.
        return TRUE;
    }
    InstallFrameworkHooks();
    // Overrides may adjust the creation parameters, as FrameWindow does with the background, or
    // refuse creation by returning FALSE.
    if (!PreCreateWindow(create)) {
        return FALSE;
    }
    const HWND handle = platform::CreateWindowEx(create, this);
    // Only the main window's handle receives termination signals, so the main window must be set
    // on the application before it is created.
    if (handle != nullptr && AfxGetMainWnd() == this) {
        platform::SetTerminationSignalWindow(handle);
    }
    return handle != nullptr ? TRUE : FALSE;
}

bool Window::CreateHandle()
{
    return CreateEx(platform::CREATESTRUCT{}) != FALSE;
}

BOOL Window::DestroyWindow()
{
    if (m_handle == nullptr) {
        return FALSE;
    }
    return platform::DestroyWindow(m_handle);
}

Window* Window::FromHandle(HWND window)
{
    return dynamic_cast<Window*>(platform::HandlerOfWindow(window));
}

Window* Window::GetParent() const
{
    return FromHandle(platform::GetParent(m_handle));
}

Window* Window::GetTopLevelParent() const
{
    return FromHandle(platform::GetTopLevelWindow(m_handle));
}

BOOL Window::ShowWindow(int command)
{
    return platform::ShowWindow(m_handle, command);
}

BOOL Window::IsWindowVisible() const
{
    return platform::IsWindowVisible(m_handle);
}

BOOL Window::EnableWindow(BOOL enable)
{
    return platform::EnableWindow(m_handle, enable);
}

BOOL Window::IsWindowEnabled() const
{
    return platform::IsWindowEnabled(m_handle);
}

void Window::MoveWindow(int x, int y, int width, int height, BOOL repaint)
{
    platform::MoveWindow(m_handle, x, y, width, height, repaint);
}

void Window::MoveWindow(const RECT& rect, BOOL repaint)
{
    platform::MoveWindow(m_handle, rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top, repaint);
}

void Window::GetClientRect(RECT* rect) const
{
    // If the call fails, a non-null output is zeroed so callers never read a stale rectangle.
    if (!platform::GetClientRect(m_handle, rect) && rect != nullptr) {
        *rect = RECT{};
    }
}

void Window::GetWindowRect(RECT* rect) const
{
    if (!platform::GetWindowRect(m_handle, rect) && rect != nullptr) {
        *rect = RECT{};
    }
}

void Window::ClientToScreen(POINT* point) const
{
    platform::ClientToScreen(m_handle, point);
}

void Window::ScreenToClient(POINT* point) const
{
    platform::ScreenToClient(m_handle, point);
}

void Window::CenterWindow(Window* over)
{
    platform::CenterWindow(m_handle, over == nullptr ? nullptr : over->GetSafeHwnd());
}

DWORD Window::GetStyle() const
{
    return platform::GetWindowStyle(m_handle);
}

DWORD Window::GetExStyle() const
{
    return platform::GetWindowExStyle(m_handle);
}

BOOL Window::ModifyStyle(DWORD remove, DWORD add)
{
    const DWORD style = platform::GetWindowStyle(m_handle);
    // For example, style 0x3 with remove 0x1 and add 0x4 gives 0x6. When nothing changes, FALSE is
    // returned and nothing is written.
    const DWORD next = (style & ~remove) | add;
    if (next == style) {
        return FALSE;
    }
    platform::SetWindowStyle(m_handle, next);
    return TRUE;
}

BOOL Window::ModifyStyleEx(DWORD remove, DWORD add)
{
    const DWORD style = platform::GetWindowExStyle(m_handle);
    const DWORD next = (style & ~remove) | add;
    if (next == style) {
        return FALSE;
    }
    platform::SetWindowExStyle(m_handle, next);
    return TRUE;
}

int Window::SetWindowRgn(HRGN region, BOOL redraw)
{
    return platform::SetWindowRgn(m_handle, region, redraw);
}

void Window::SetWindowText(const std::u16string& text)
{
    platform::SetWindowText(m_handle, text);
}

std::u16string Window::GetWindowText() const
{
    return platform::GetWindowText(m_handle);
}

int Window::GetDlgCtrlID() const
{
    return platform::GetDlgCtrlID(m_handle);
}

void Window::Invalidate(BOOL erase)
{
    platform::InvalidateRect(m_handle, nullptr, erase);
}

void Window::InvalidateRect(const RECT* rect, BOOL erase)
{
    platform::InvalidateRect(m_handle, rect, erase);
}

void Window::UpdateWindow()
{
    platform::UpdateWindow(m_handle);
}

HDC Window::GetDC()
{
    return platform::GetDC(m_handle);
}

int Window::ReleaseDC(HDC dc)
{
    return platform::ReleaseDC(m_handle, dc);
}

HDC Window::BeginPaint(PAINTSTRUCT* paint)
{
    return platform::BeginPaint(m_handle, paint);
}

void Window::EndPaint(const PAINTSTRUCT* paint)
{
    platform::EndPaint(m_handle, paint);
}

Window* Window::SetCapture()
{
    return FromHandle(platform::SetCapture(m_handle));
}

Window* Window::SetFocus()
{
    return FromHandle(platform::SetFocus(m_handle));
}

UINT_PTR Window::SetTimer(UINT_PTR timerId, UINT elapseMs, platform::TIMERPROC procedure)
{
    return platform::SetTimer(m_handle, timerId, elapseMs, procedure);
}

BOOL Window::KillTimer(UINT_PTR timerId)
{
    return platform::KillTimer(m_handle, timerId);
}

void Window::RestTimer(UINT_PTR timerId)
{
    platform::RestTimer(m_handle, timerId);
}

BOOL Window::PostMessage(UINT message, WPARAM wParam, LPARAM lParam)
{
    return platform::PostMessage(m_handle, message, wParam, lParam);
}

LRESULT Window::SendMessage(UINT message, WPARAM wParam, LPARAM lParam)
{
    return platform::SendMessage(m_handle, message, wParam, lParam);
}

BOOL Window::PreTranslateMessage(const platform::MSG&)
{
    return FALSE;
}

BOOL Window::PreCreateWindow(platform::CREATESTRUCT&)
{
    return TRUE;
}

LRESULT Window::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    // Before the handle exists, default processing yields 0.
    return m_handle == nullptr ? 0 : platform::DefWindowProc(m_handle, message, wParam, lParam);
}

LRESULT Window::Default()
{
    // The base On handlers forward the message actually being dispatched, not their own arguments.
    // Outside a dispatch, m_current is null and the result is 0.
    return m_current == nullptr ? 0 : DefWindowProc(m_current->message, m_current->wParam, m_current->lParam);
}

void Window::DeleteWhenIdle()
{
    m_deleteWhenIdle = true;
}

void Window::OnTimer(UINT_PTR)
{
    Default();
}

void Window::OnPaint()
{
    Default();
}

BOOL Window::OnEraseBkgnd(HDC)
{
    return static_cast<BOOL>(Default());
}

void Window::OnSize(UINT, int, int)
{
    Default();
}

void Window::OnMouseMove(UINT, POINT)
{
    Default();
}

void Window::OnLButtonDown(UINT, POINT)
{
    Default();
}

void Window::OnLButtonUp(UINT, POINT)
{
    Default();
}

void Window::OnRButtonDown(UINT, POINT)
{
    Default();
}

void Window::OnRButtonUp(UINT, POINT)
{
    Default();
}

BOOL Window::OnMouseWheel(UINT, short, POINT)
{
    return static_cast<BOOL>(Default());
}

int Window::OnMouseActivate(Window*, UINT, UINT)
{
    return static_cast<int>(Default());
}

void Window::OnSetFocus(Window*)
{
    Default();
}

void Window::OnKillFocus(Window*)
{
    Default();
}

void Window::OnKeyDown(UINT, UINT, UINT)
{
    Default();
}

void Window::OnClose()
{
    Default();
}

void Window::OnShowWindow(BOOL, UINT)
{
    Default();
}

BOOL Window::OnCommand(WPARAM, LPARAM)
{
    return FALSE;
}

LRESULT Window::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    return Dispatch(message, wParam, lParam);
}

LRESULT Window::Dispatch(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_CREATE:
        return OnCreate();
    case WM_DESTROY:
        OnDestroy();
        return 0;
    case WM_TIMER:
        OnTimer(static_cast<UINT_PTR>(wParam));
        return 0;
    case WM_PAINT:
        OnPaint();
        return 0;
    case WM_ERASEBKGND:
        return OnEraseBkgnd(reinterpret_cast<HDC>(wParam));
    case WM_SIZE:
        // Width and height are masked to their low 16 bits, so the handler receives them as
        // unsigned 16-bit values.
        OnSize(static_cast<UINT>(wParam), PointParamX(lParam) & 0xFFFF, PointParamY(lParam) & 0xFFFF);
        return 0;
    case WM_MOUSEMOVE:
        OnMouseMove(static_cast<UINT>(wParam), PointOf(lParam));
        return 0;
    case WM_LBUTTONDOWN:
        OnLButtonDown(static_cast<UINT>(wParam), PointOf(lParam));
        return 0;
    case WM_LBUTTONUP:
        OnLButtonUp(static_cast<UINT>(wParam), PointOf(lParam));
        return 0;
    case WM_RBUTTONDOWN:
        OnRButtonDown(static_cast<UINT>(wParam), PointOf(lParam));
        return 0;
    case WM_RBUTTONUP:
        OnRButtonUp(static_cast<UINT>(wParam), PointOf(lParam));
        return 0;
    case WM_MOUSEWHEEL:
        return OnMouseWheel(static_cast<UINT>(wParam & 0xFFFF),
                            static_cast<short>(platform::WheelDeltaOf(wParam)), PointOf(lParam));
    case WM_MOUSEACTIVATE:
        // wParam carries the top-level window, the low word of lParam the hit-test code, and the
        // high word the message that caused activation.
        return OnMouseActivate(FromHandle(reinterpret_cast<HWND>(wParam)), static_cast<UINT>(lParam & 0xFFFF),
                               static_cast<UINT>((lParam >> 16) & 0xFFFF));
    case WM_SETFOCUS:
        OnSetFocus(FromHandle(reinterpret_cast<HWND>(wParam)));
        return 0;
    case WM_KILLFOCUS:
        OnKillFocus(FromHandle(reinterpret_cast<HWND>(wParam)));
        return 0;
    case WM_KEYDOWN:
        OnKeyDown(static_cast<UINT>(wParam), static_cast<UINT>(lParam & 0xFFFF),
                  static_cast<UINT>((lParam >> 16) & 0xFFFF));
        return 0;
    case WM_CLOSE:
        OnClose();
        return 0;
    case WM_SHOWWINDOW:
        OnShowWindow(static_cast<BOOL>(wParam), static_cast<UINT>(lParam));
        return 0;
    case WM_COMMAND:
        // A nonzero OnCommand result means the command was handled, which returns 0; otherwise the
        // command gets default processing.
        return OnCommand(wParam, lParam) ? 0 : DefWindowProc(message, wParam, lParam);
    default:
        return DefWindowProc(message, wParam, lParam);
    }
}

void Window::AfterDestruction()
{
    m_handle = nullptr;
    // This check runs before PostNcDestroy, which may mark the object for deletion.
    if (AfxGetMainWnd() == this) {
        platform::PostQuitMessage(0); // the end of the main window ends the program
    }
    PostNcDestroy();
}

LRESULT Window::HandleMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    // The handle is recorded at WM_CREATE. Until then m_handle is null, so default processing of
    // any earlier message returns 0.
    if (m_handle == nullptr && message == WM_CREATE) {
        m_handle = window;
    }
    // The depth counts nested dispatches, such as a handler's SendMessage back into this window.
    // Deletion waits until the depth returns to 0.
    ++m_dispatchDepth;
    LRESULT result = 0;
    if (message == WM_NCDESTROY) {
        AfterDestruction();
    } else {
        if (message == WM_LBUTTONDOWN || message == WM_RBUTTONDOWN) {
            // Clicks activate, as the display's activation message does.
            Dispatch(WM_MOUSEACTIVATE, reinterpret_cast<WPARAM>(platform::GetTopLevelWindow(window)),
                     static_cast<LPARAM>(platform::HTCLIENT | (static_cast<LPARAM>(message) << 16)));
        }
        const CurrentMessage current{message, wParam, lParam};
        // The outer message is saved and restored, so Default keeps working after a nested message
        // returns.
        const CurrentMessage* outer = m_current;
        m_current = &current;
        result = WindowProc(message, wParam, lParam);
        m_current = outer;
    }
    if (--m_dispatchDepth == 0 && m_deleteWhenIdle) {
        // No member may be touched after this point, which is why the result is held in a local
        // variable.
        delete this;
    }
    return result;
}

} // namespace fw
