#pragma once

#include <string>

#include "platform/Export.h"
#include "platform/GraphicsTypes.h"
#include "platform/MessageQueue.h"
#include "platform/Types.h"
#include "platform/WindowTree.h"

// The application framework's window: a window of the tree with virtual
// message handlers. WindowProc dispatches the common messages to the On*
// handlers; a handler that wants the default behaviour calls Default(), and
// the handlers' own defaults do so. Derived classes override WindowProc for
// messages by number and call the base for the rest. GUI thread only.
//
// Lifetime: deleting the object destroys its window, but a base-class
// destructor can no longer reach the derived OnDestroy, so a class whose
// OnDestroy must run calls DestroyWindow() in its own destructor. A window
// that deletes itself after destruction (PostNcDestroy) is deleted only once
// none of its handlers is running.
namespace fw {

// A window class: class styles and the brush that WM_ERASEBKGND fills with
// by default (null: nothing is erased). The window keeps the brush alive.
struct WindowClass {
    UINT style = 0;
    HBRUSH background = nullptr;
};

// A window class with these styles and background.
QUORVELLAN_EXPORT WindowClass AfxRegisterWndClass(UINT classStyle, HBRUSH background);

class QUORVELLAN_EXPORT Window : public platform::MessageHandler {
public:
    Window();
    ~Window() override;
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    // Creates the window (PreCreateWindow may adjust the description first).
    // FALSE, with no handle left behind, when OnCreate answers -1.
    BOOL Create(const WindowClass& windowClass, const std::u16string& title, DWORD style, const RECT& rect,
                Window* parent, int controlId = 0);
    BOOL CreateEx(platform::CREATESTRUCT create);
    // A hidden top-level window without size: a receiver of messages only.
    bool CreateHandle();
    // Destroys the window (OnDestroy, then the children). Safe to call twice.
    BOOL DestroyWindow();

    HWND GetSafeHwnd() const { return m_handle; }
    bool IsCreated() const { return m_handle != nullptr; }
    static Window* FromHandle(HWND window);
    Window* GetParent() const;
    Window* GetTopLevelParent() const;

    BOOL ShowWindow(int command);
    BOOL IsWindowVisible() const;
    BOOL EnableWindow(BOOL enable = TRUE);
    BOOL IsWindowEnabled() const;
    void MoveWindow(int x, int y, int width, int height, BOOL repaint = TRUE);
    void MoveWindow(const RECT& rect, BOOL repaint = TRUE);
    void GetClientRect(RECT* rect) const;
    void GetWindowRect(RECT* rect) const;
    void ClientToScreen(POINT* point) const;
    void ScreenToClient(POINT* point) const;
    // Centres over `over`, else over the owner or parent, else the screen.
    void CenterWindow(Window* over = nullptr);
    DWORD GetStyle() const;
    DWORD GetExStyle() const;
    BOOL ModifyStyle(DWORD remove, DWORD add);
    BOOL ModifyStyleEx(DWORD remove, DWORD add);
    int SetWindowRgn(HRGN region, BOOL redraw);
    void SetWindowText(const std::u16string& text);
    std::u16string GetWindowText() const;
    int GetDlgCtrlID() const;

    void Invalidate(BOOL erase = TRUE);
    void InvalidateRect(const RECT* rect, BOOL erase = TRUE);
    void UpdateWindow();
    HDC GetDC();
    int ReleaseDC(HDC dc);
    HDC BeginPaint(PAINTSTRUCT* paint);
    void EndPaint(const PAINTSTRUCT* paint);

    Window* SetCapture();
    Window* SetFocus();

    UINT_PTR SetTimer(UINT_PTR timerId, UINT elapseMs, platform::TIMERPROC procedure = nullptr);
    BOOL KillTimer(UINT_PTR timerId);
    // platform::RestTimer for this window's timer.
    void RestTimer(UINT_PTR timerId);
    BOOL PostMessage(UINT message, WPARAM wParam = 0, LPARAM lParam = 0);
    LRESULT SendMessage(UINT message, WPARAM wParam = 0, LPARAM lParam = 0);

    // Called by the message loops for every message to this window or a
    // window inside it, innermost first; TRUE consumes the message.
    virtual BOOL PreTranslateMessage(const platform::MSG& message);

protected:
    virtual BOOL PreCreateWindow(platform::CREATESTRUCT& create);
    virtual LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam);
    LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam);
    // The default processing of the message being handled.
    LRESULT Default();
    // After the window is gone (WM_NCDESTROY); the handle is null then.
    virtual void PostNcDestroy() {}
    // Deletes this object once no handler of it runs any more.
    void DeleteWhenIdle();

    virtual int OnCreate() { return 0; }
    virtual void OnDestroy() {}
    virtual void OnTimer(UINT_PTR timerId);
    virtual void OnPaint();
    virtual BOOL OnEraseBkgnd(HDC dc);
    virtual void OnSize(UINT type, int width, int height);
    virtual void OnMouseMove(UINT flags, POINT point);
    virtual void OnLButtonDown(UINT flags, POINT point);
    virtual void OnLButtonUp(UINT flags, POINT point);
    virtual void OnRButtonDown(UINT flags, POINT point);
    virtual void OnRButtonUp(UINT flags, POINT point);
    virtual BOOL OnMouseWheel(UINT flags, short delta, POINT screenPoint);
    virtual int OnMouseActivate(Window* topLevel, UINT hitTest, UINT message);
    virtual void OnSetFocus(Window* previous);
    virtual void OnKillFocus(Window* next);
    virtual void OnKeyDown(UINT key, UINT repeatCount, UINT flags);
    virtual void OnClose();
    virtual void OnShowWindow(BOOL show, UINT status);
    // WM_COMMAND: TRUE when handled.
    virtual BOOL OnCommand(WPARAM wParam, LPARAM lParam);

private:
    struct CurrentMessage {
        UINT message;
        WPARAM wParam;
        LPARAM lParam;
    };

    LRESULT HandleMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) final;
    LRESULT Dispatch(UINT message, WPARAM wParam, LPARAM lParam);
    void AfterDestruction();

    HWND m_handle = nullptr;
    int m_dispatchDepth = 0;
    bool m_deleteWhenIdle = false;
    const CurrentMessage* m_current = nullptr;
};

// Installs the framework's part of the message loops (pre-translation).
// Window creation does it too; harmless to call again.
QUORVELLAN_EXPORT void InstallFrameworkHooks();

} // namespace fw
