/*
 * Tracks pointer and keyboard state for the window layer and routes raw input addressed to
 * top-level windows, in that window's client coordinates, to the window that should get it. One
 * static InputState holds capture, focus, the last cursor in screen coordinates, the left-button
 * state and any caption drag; RouteInput rewrites a message's hwnd and lParam, or returns false to
 * drop it. Simulation calls post messages in that same top-level form through PostPointerInput and
 * PostKeyInput. The Forget functions clear state that refers to windows going away.
 */
#include "platform/Input.h"

#include "../BackendTable.h"
#include "../QueueHooks.h"
#include "NativeEvents.h"
#include "WindowRecords.h"
#include "platform/WindowTree.h"

namespace platform {

using namespace detail;

namespace {

// A caption drag: the grabbed top-level window plus cursor and window positions at its start; a
// null window means no drag.
struct Mover {
    HWND window = nullptr;
    POINT startCursor{};
    POINT startWindow{};
};

struct InputState {
    HWND capture = nullptr;
    HWND focus = nullptr;
    POINT cursor{};
    bool leftButtonDown = false;
    Mover mover;
};

InputState& State()
{
    // Created on first use and shared by every function here.
    static InputState state;
    return state;
}

bool IsPointerMessage(UINT message)
{
    return message == WM_MOUSEMOVE || message == WM_LBUTTONDOWN || message == WM_LBUTTONUP ||
           message == WM_LBUTTONDBLCLK || message == WM_RBUTTONDOWN || message == WM_RBUTTONUP;
}

bool Deliverable(HWND window)
{
    const WindowRecord* record = FindWindowRecord(window);
    // Both the target's and its top-level window's enabled chains must hold, and a window being
    // destroyed gets nothing.
    return record != nullptr && !record->destroying && EnabledChain(*record) &&
           EnabledChain(*TopLevelRecordOf(window));
}

POINT LiveCursor()
{
    POINT point{};
    // The backend's live position wins; otherwise the last position seen in routed pointer
    // messages or set by SetCursorPos.
    if (ActiveBackend().cursorPosition(point)) {
        return point;
    }
    return State().cursor;
}

// Moves the window that a caption press grabbed; consumes the pointer
// messages while it lasts.
bool FollowMover(UINT message)
{
    InputState& state = State();
    Mover& mover = state.mover;
    if (mover.window == nullptr) {
        return false;
    }
    const WindowRecord* record = FindWindowRecord(mover.window);
    if (record == nullptr) {
        mover = Mover{};
        return false;
    }
    if (message == WM_MOUSEMOVE || message == WM_LBUTTONUP) {
        const POINT cursor = LiveCursor();
        // The window moves by the cursor's displacement: window at (100, 50), drag begun at (120,
        // 60), cursor at (150, 90) gives (130, 80); the size is kept.
        MoveWindow(mover.window, mover.startWindow.x + cursor.x - mover.startCursor.x,
                   mover.startWindow.y + cursor.y - mover.startCursor.y, record->Width(), record->Height(), FALSE);
    }
    if (message == WM_LBUTTONUP) {
        mover = Mover{};
        // Backend capture stays on after the drag only if a window still holds capture.
        ActiveBackend().captureMouse(state.capture != nullptr);
    }
    // While a drag lasts every pointer message is consumed, including presses.
    return true;
}

bool RoutePointer(MSG& message, const WindowRecord& topLevel)
{
    InputState& state = State();
    const POINT client{PointParamX(message.lParam), PointParamY(message.lParam)};
    // The screen cursor is the top-level rect's origin plus the client point.
    state.cursor = POINT{topLevel.rect.left + client.x, topLevel.rect.top + client.y};
    if (message.message == WM_LBUTTONDOWN) {
        // The button state is recorded before the drag check, so StartMovingWindow can tell
        // whether the press is still held.
        state.leftButtonDown = true;
    } else if (message.message == WM_LBUTTONUP) {
        state.leftButtonDown = false;
    }
    if (FollowMover(message.message)) {
        return false;
    }
    // With capture set the captured window gets the message whatever is under the pointer and
    // whether or not the top-level window is visible.
    HWND target = state.capture;
    if (target == nullptr) {
        if (topLevel.iconic || (topLevel.style & WS_VISIBLE) == 0) {
            return false;
        }
        target = HitTest(topLevel, client);
    }
    if (target == nullptr || !Deliverable(target)) {
        return false;
    }
    POINT local = state.cursor;
    // The point is rewritten into the target's own client space.
    ScreenToClient(target, &local);
    message.hwnd = target;
    message.lParam = MakePointParam(local.x, local.y);
    return true;
}

HWND KeyboardTarget(const WindowRecord& topLevel)
{
    const HWND focus = State().focus;
    // Focus counts only when it lies inside this top-level window; otherwise keys go to the
    // top-level window itself.
    if (focus != nullptr && IsInside(focus, topLevel.handle)) {
        return focus;
    }
    return topLevel.handle;
}

void PostSimulated(HWND window, UINT message, WPARAM wParam, int x, int y)
{
    const WindowRecord* record = FindWindowRecord(window);
    const WindowRecord* topLevel = TopLevelRecordOf(window);
    if (record == nullptr || topLevel == nullptr) {
        return;
    }
    // The point is shifted by the window's surface origin before being posted to its top-level
    // window.
    const POINT origin = SurfaceOrigin(*record);
    PostPointerInput(topLevel->handle, message, wParam, origin.x + x, origin.y + y);
}

} // namespace

bool detail::RouteInput(MSG& message)
{
    const WindowRecord* topLevel = FindWindowRecord(message.hwnd);
    // Only known top-level windows are routed; false drops the message.
    if (topLevel == nullptr || topLevel->IsChild()) {
        return false;
    }
    if (IsPointerMessage(message.message)) {
        return RoutePointer(message, *topLevel);
    }
    if (message.message == WM_MOUSEWHEEL) {
        const POINT client{PointParamX(message.lParam), PointParamY(message.lParam)};
        // Wheel messages go to the focus target, not the window under the pointer, and carry
        // screen coordinates after routing.
        const POINT screen{topLevel->rect.left + client.x, topLevel->rect.top + client.y};
        HWND target = KeyboardTarget(*topLevel);
        if (!Deliverable(target)) {
            return false;
        }
        message.hwnd = target;
        message.lParam = MakePointParam(screen.x, screen.y);
        return true;
    }
    if (message.message == WM_KEYDOWN || message.message == WM_KEYUP || message.message == WM_CHAR) {
        // The display may still name the owner of a modal window as the
        // one with the keyboard: the keys are the modal window's.
        if (const HWND modal = ModalWindowOf(topLevel->handle); modal != nullptr) {
            topLevel = FindWindowRecord(modal);
        }
        HWND target = KeyboardTarget(*topLevel);
        if (!Deliverable(target)) {
            return false;
        }
        message.hwnd = target;
        return true;
    }
    return false;
}

void detail::StartMovingWindow(HWND topLevel)
{
    InputState& state = State();
    const WindowRecord* record = FindWindowRecord(topLevel);
    if (record == nullptr || record->IsChild() || !state.leftButtonDown) {
        return; // the button was released before the press reached us
    }
    // Backend capture is turned on for the drag; FollowMover turns it off on release unless a
    // window holds capture.
    state.mover = Mover{topLevel, LiveCursor(), POINT{record->rect.left, record->rect.top}};
    ActiveBackend().captureMouse(true);
}

bool detail::CaptionAt(HWND topLevel, POINT point)
{
    const WindowRecord* record = FindWindowRecord(topLevel);
    // No caption while capture or a drag is active, or for hidden or minimized windows.
    if (record == nullptr || record->IsChild() || record->iconic || (record->style & WS_VISIBLE) == 0 ||
        State().capture != nullptr || State().mover.window != nullptr) {
        return false;
    }
    const HWND target = HitTest(*record, point);
    if (target == nullptr || !Deliverable(target)) {
        return false;
    }
    const LPARAM screen = MakePointParam(record->rect.left + point.x, record->rect.top + point.y);
    // The hit window decides through WM_NCHITTEST with screen coordinates; only HTCAPTION counts.
    return SendMessage(target, WM_NCHITTEST, 0, screen) == static_cast<LRESULT>(HTCAPTION);
}

void detail::ForgetInputStateOf(HWND window)
{
    InputState& state = State();
    // Capture, focus or a drag held by this window or a window inside it is cleared; releasing
    // capture also sends WM_CAPTURECHANGED.
    if (state.capture != nullptr && IsInside(state.capture, window)) {
        ReleaseCapture();
    }
    if (state.focus != nullptr && IsInside(state.focus, window)) {
        state.focus = nullptr;
    }
    if (state.mover.window != nullptr && IsInside(state.mover.window, window)) {
        state.mover = Mover{};
    }
}

void detail::ForgetAllInputState()
{
    InputState& state = State();
    // Everything resets except the last cursor position.
    const POINT cursor = state.cursor;
    state = InputState{};
    state.cursor = cursor;
}

HWND SetCapture(HWND window)
{
    InputState& state = State();
    if (FindWindowRecord(window) == nullptr) {
        return nullptr;
    }
    const HWND previous = state.capture;
    state.capture = window;
    // The old holder learns the new holder's handle; setting the same window again sends nothing.
    if (previous != nullptr && previous != window) {
        SendMessage(previous, WM_CAPTURECHANGED, 0, reinterpret_cast<LPARAM>(window));
    }
    ActiveBackend().captureMouse(true);
    return previous;
}

BOOL ReleaseCapture()
{
    InputState& state = State();
    const HWND previous = state.capture;
    state.capture = nullptr;
    // Backend capture stays on while a drag is active.
    ActiveBackend().captureMouse(state.mover.window != nullptr);
    if (previous != nullptr) {
        SendMessage(previous, WM_CAPTURECHANGED, 0, 0);
    }
    return TRUE;
}

HWND GetCapture()
{
    return State().capture;
}

HWND SetFocus(HWND window)
{
    InputState& state = State();
    const HWND previous = state.focus;
    if (window == previous) {
        return previous;
    }
    // Focus can't go to a window that can't take input; null is returned and focus is unchanged.
    if (window != nullptr && !Deliverable(window)) {
        return nullptr;
    }
    state.focus = window;
    // The old focus window is told only if it still exists.
    if (previous != nullptr && IsWindow(previous)) {
        SendMessage(previous, WM_KILLFOCUS, reinterpret_cast<WPARAM>(window), 0);
    }
    // The WM_KILLFOCUS handler may have moved focus; if so the window isn't sent WM_SETFOCUS.
    if (window != nullptr && state.focus == window) {
        SendMessage(window, WM_SETFOCUS, reinterpret_cast<WPARAM>(previous), 0);
    }
    return previous;
}

HWND GetFocus()
{
    return State().focus;
}

BOOL GetCursorPos(POINT* point)
{
    if (point == nullptr) {
        return FALSE;
    }
    *point = LiveCursor();
    return TRUE;
}

BOOL SetCursorPos(int x, int y)
{
    // Only the stored position changes; GetCursorPos still prefers the backend's live position.
    State().cursor = POINT{x, y};
    return TRUE;
}

void SimulateMouseMove(HWND window, int x, int y)
{
    // Simulated moves carry MK_LBUTTON while the tracked left button is down.
    PostSimulated(window, WM_MOUSEMOVE, State().leftButtonDown ? MK_LBUTTON : 0, x, y);
}

void SimulateMouseButton(HWND window, UINT message, int x, int y)
{
    // Only a left press carries MK_LBUTTON; releases and right-button messages carry no flags.
    PostSimulated(window, message, message == WM_LBUTTONDOWN ? MK_LBUTTON : 0, x, y);
}

void SimulateClick(HWND window, int x, int y)
{
    SimulateMouseButton(window, WM_LBUTTONDOWN, x, y);
    SimulateMouseButton(window, WM_LBUTTONUP, x, y);
}

void SimulateMouseWheel(HWND window, int delta)
{
    const WindowRecord* topLevel = TopLevelRecordOf(window);
    if (topLevel == nullptr) {
        return;
    }
    // The stored screen cursor is made relative to the top-level rect; RouteInput turns it back
    // into screen coordinates.
    POINT cursor = State().cursor;
    cursor.x -= topLevel->rect.left;
    cursor.y -= topLevel->rect.top;
    // The delta sits in wParam's high word: -120 becomes 0xFF88 << 16.
    PostPointerInput(topLevel->handle, WM_MOUSEWHEEL, static_cast<WPARAM>((delta & 0xFFFF) << 16), cursor.x,
                     cursor.y);
}

void SimulateKey(HWND window, UINT virtualKey)
{
    const WindowRecord* topLevel = TopLevelRecordOf(window);
    if (topLevel == nullptr) {
        return;
    }
    // Down then up, both to the top-level window; routing then picks the focus target.
    PostKeyInput(topLevel->handle, WM_KEYDOWN, virtualKey);
    PostKeyInput(topLevel->handle, WM_KEYUP, virtualKey);
}

void PostPointerInput(HWND topLevel, UINT message, WPARAM wParam, int x, int y)
{
    PostRawInput(MSG{topLevel, message, wParam, MakePointParam(x, y), 0});
}

void PostKeyInput(HWND topLevel, UINT message, WPARAM virtualKey)
{
    PostRawInput(MSG{topLevel, message, virtualKey, 0, 0});
}

} // namespace platform
