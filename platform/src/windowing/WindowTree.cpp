/*
 * Keeps a tree of window records that stands in for a Win32-style windowing API on top of a native
 * backend. Top-level windows own a Surface and get a native window only when first shown, while
 * children have no surface of their own and keep rects relative to their parent. Calls that change
 * visibility, geometry or shape invalidate the affected areas and forward the change to the
 * backend. Messages reach the record's handler synchronously through Send, and because a handler
 * may destroy its window, records are looked up again after each send. Native events come back
 * through the NativeWindow* functions, and PresentPendingWindows pushes only the pixels that
 * changed since the last present.
 */
#include "platform/WindowTree.h"

#include <algorithm>
#include <utility>

#include "../BackendTable.h"
#include "../drawing/DeviceContext.h"
#include "NativeEvents.h"
#include "WindowRecords.h"
#include "platform/Input.h"
#include "platform/Painting.h"
#include "platform/Regions.h"

namespace platform {

using namespace detail;

namespace {

// Delivers the message synchronously to the window's handler; returns 0 for an unknown window or a
// detached handler, which a caller cannot tell apart from a handler's own 0.
LRESULT Send(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    WindowRecord* record = FindWindowRecord(window);
    if (record == nullptr || record->handler == nullptr) {
        return 0;
    }
    return record->handler->HandleMessage(window, message, wParam, lParam);
}

// A window with an owner is always made a popup, even without WS_POPUP; WS_EX_NOACTIVATE maps to a
// tool window.
NativeWindowSpec SpecOf(const WindowRecord& record)
{
    NativeWindowSpec spec;
    spec.screenRect = record.rect;
    spec.title = record.title;
    spec.owner = record.owner;
    spec.popup = (record.style & WS_POPUP) != 0 || record.owner != nullptr;
    spec.topmost = (record.exStyle & WS_EX_TOPMOST) != 0;
    spec.tool = (record.exStyle & WS_EX_NOACTIVATE) != 0;
    return spec;
}

// Creates the native window once, and only for top-level records. A shape set before creation is
// applied here because SetWindowRgn forwards shapes only to windows already created.
void EnsureNative(WindowRecord& record)
{
    if (record.IsChild() || record.nativeCreated) {
        return;
    }
    const auto& backend = ActiveBackend();
    backend.createWindow(record.handle, SpecOf(record));
    record.nativeCreated = true;
    if (record.shape) {
        backend.setShape(record.handle, &*record.shape, record.Width(), record.Height());
    }
}

void InvalidateWhole(WindowRecord& record)
{
    InvalidateWithChildren(record, record.ClientRect(), true);
}

// Repaints what a child covered in its parent (after it was hidden, moved
// or destroyed).
void ExposeParentArea(const WindowRecord& child, const RECT& area)
{
    // Only repaints when the parent's whole chain is visible. `area` is in the parent's client
    // coordinates, like every child rect.
    if (WindowRecord* parent = FindWindowRecord(child.parent); parent != nullptr && VisibleChain(*parent)) {
        InvalidateWithChildren(*parent, area, true);
    }
}

// Unlinks the handle from its parent's child list, or from the top-level order; the record itself
// stays in WindowRecords.
void RemoveFromTree(WindowRecord& record)
{
    if (record.parent != nullptr) {
        if (WindowRecord* parent = FindWindowRecord(record.parent); parent != nullptr) {
            std::erase(parent->children, record.handle);
        }
    } else {
        std::erase(TopLevelOrder(), record.handle);
    }
}

} // namespace

// Finds the deepest visible window under `point`, given in this record's coordinates. Children are
// tried last-added first, so the topmost wins, and hidden or WS_EX_TRANSPARENT children are passed
// over. A point in a hole of the shape yields null, which lets the caller try lower siblings. For
// example, a child at {10,10,50,50} hit at (20,30) is searched with (10,20). The record itself is
// returned when no child takes the point, and callers check its box first.
HWND detail::HitTest(const WindowRecord& record, POINT point)
{
    if (record.shape && !record.shape->Contains(point.x, point.y)) {
        return nullptr;
    }
    for (auto child = record.children.rbegin(); child != record.children.rend(); ++child) {
        const WindowRecord* childRecord = FindWindowRecord(*child);
        if (childRecord == nullptr || (childRecord->style & WS_VISIBLE) == 0 ||
            (childRecord->exStyle & WS_EX_TRANSPARENT) != 0) {
            continue;
        }
        const RECT& box = childRecord->rect;
        if (point.x < box.left || point.x >= box.right || point.y < box.top || point.y >= box.bottom) {
            continue;
        }
        if (HWND hit = HitTest(*childRecord, POINT{point.x - box.left, point.y - box.top}); hit != nullptr) {
            return hit;
        }
    }
    return record.handle;
}

// Native windows are destroyed without sending any message to the handlers, then records, z-order
// and input state are dropped.
void detail::ForgetAllWindows()
{
    const auto& backend = ActiveBackend();
    for (auto& [handle, record] : WindowRecords()) {
        if (record.nativeCreated) {
            backend.destroyWindow(handle);
        }
    }
    WindowRecords().clear();
    TopLevelOrder().clear();
    ForgetAllInputState();
}

// Records and links the window, then sends WM_CREATE and WM_SIZE, and shows it last if WS_VISIBLE
// was asked. The style is stored without WS_VISIBLE so that the closing ShowWindow sees a hidden
// window and runs the full show path. A non-child given a parent is owned by that parent's
// top-level window. Null on a null handler, a child without a known parent, WM_CREATE returning
// -1, or a handler that destroys the window while it is being created.
HWND CreateWindowEx(const CREATESTRUCT& create, MessageHandler* handler)
{
    if (handler == nullptr) {
        return nullptr;
    }
    EnsureWindowLayerHooks();
    WindowRecord* parent = create.parent == nullptr ? nullptr : FindWindowRecord(create.parent);
    const bool child = (create.style & WS_CHILD) != 0;
    if (child && parent == nullptr) {
        return nullptr;
    }
    const HWND handle = RegisterWindowHandle(handler);
    WindowRecord record;
    record.handle = handle;
    record.handler = handler;
    record.style = create.style & ~WS_VISIBLE;
    record.exStyle = create.exStyle;
    record.classStyle = create.classStyle;
    record.controlId = create.controlId;
    record.title = create.title;
    record.background = FindObjectAs<BrushObject>(create.background);
    // Negative sizes are clamped to 0, so right and bottom never come before left and top.
    record.rect = RECT{create.x, create.y, create.x + std::max(0, create.cx), create.y + std::max(0, create.cy)};
    if (child) {
        record.parent = create.parent;
        // Appended last, so the new child is topmost among its siblings for HitTest.
        parent->children.push_back(handle);
    } else {
        if (parent != nullptr) {
            record.owner = TopLevelRecordOf(create.parent)->handle;
        }
        record.surface = std::make_shared<Surface>(record.Width(), record.Height());
        // The newest top-level goes to the end of TopLevelOrder, which WindowFromPoint treats as
        // topmost.
        TopLevelOrder().push_back(handle);
    }
    WindowRecords().emplace(handle, std::move(record));

    // The handler gets a copy, so anything it changes leaves the caller's structure and the
    // WS_VISIBLE check below untouched.
    CREATESTRUCT copy = create;
    if (Send(handle, WM_CREATE, 0, reinterpret_cast<LPARAM>(&copy)) == -1) {
        DestroyWindow(handle);
        return nullptr;
    }
    WindowRecord* created = FindWindowRecord(handle);
    if (created == nullptr) {
        return nullptr; // it destroyed itself while being created
    }
    // WM_SIZE is sent once at creation with the clamped size, e.g. cx -5 gives width 0.
    Send(handle, WM_SIZE, SIZE_RESTORED, MakePointParam(created->Width(), created->Height()));
    if ((create.style & WS_VISIBLE) != 0 && IsWindow(handle)) {
        ShowWindow(handle, SW_SHOW);
    }
    return IsWindow(handle) ? handle : nullptr;
}

// Order: repaint the area a visible child leaves, hide the native window, mark the record as
// destroying so re-entrant DestroyWindow and ShowWindow calls are refused, send WM_DESTROY,
// destroy owned top-levels and then children, unlink and destroy natively, and send WM_NCDESTROY
// only after the record is gone. FALSE for an unknown handle or a re-entrant call.
BOOL DestroyWindow(HWND window)
{
    WindowRecord* record = FindWindowRecord(window);
    if (record == nullptr || record->destroying) {
        return FALSE;
    }
    if (record->IsChild() && VisibleChain(*record)) {
        ExposeParentArea(*record, record->rect);
    }
    if (record->nativeCreated) {
        ActiveBackend().showWindow(window, SW_HIDE);
    }
    record->destroying = true;
    ForgetInputStateOf(window);
    Send(window, WM_DESTROY, 0, 0);

    // Collected first because each recursive DestroyWindow erases from TopLevelOrder while it
    // would be iterated.
    std::vector<HWND> owned;
    for (HWND topLevel : TopLevelOrder()) {
        if (const WindowRecord* other = FindWindowRecord(topLevel); other != nullptr && other->owner == window) {
            owned.push_back(topLevel);
        }
    }
    for (HWND other : owned) {
        DestroyWindow(other);
    }
    record = FindWindowRecord(window);
    // Copied for the same reason: each child's destruction removes it from this list.
    const std::vector<HWND> children = record->children;
    for (HWND child : children) {
        DestroyWindow(child);
    }

    record = FindWindowRecord(window);
    RemoveFromTree(*record);
    if (record->nativeCreated) {
        ActiveBackend().destroyWindow(window);
    }
    // Read before the record is erased, since WM_NCDESTROY is delivered after the handle is
    // unregistered.
    MessageHandler* handler = record->handler;
    UnregisterWindowHandle(window);
    WindowRecords().erase(window);
    if (handler != nullptr) {
        handler->HandleMessage(window, WM_NCDESTROY, 0, 0); // the handler may delete itself here
    }
    return TRUE;
}

BOOL IsWindow(HWND window)
{
    const WindowRecord* record = FindWindowRecord(window);
    return record != nullptr ? TRUE : FALSE;
}

// Later sends to this window return 0 without calling anything.
void DetachWindowHandler(HWND window)
{
    if (WindowRecord* record = FindWindowRecord(window); record != nullptr) {
        record->handler = nullptr;
    }
}

HWND GetParent(HWND window)
{
    const WindowRecord* record = FindWindowRecord(window);
    return record == nullptr ? nullptr : record->parent;
}

HWND GetOwner(HWND window)
{
    const WindowRecord* record = FindWindowRecord(window);
    return record == nullptr ? nullptr : record->owner;
}

HWND GetTopLevelWindow(HWND window)
{
    const WindowRecord* record = TopLevelRecordOf(window);
    return record == nullptr ? nullptr : record->handle;
}

// A copy, in z-order with the bottom child first; empty for an unknown window.
std::vector<HWND> GetChildWindows(HWND window)
{
    const WindowRecord* record = FindWindowRecord(window);
    return record == nullptr ? std::vector<HWND>{} : record->children;
}

// A copy, bottom-most top-level first.
std::vector<HWND> GetTopLevelWindows()
{
    return TopLevelOrder();
}

int GetDlgCtrlID(HWND window)
{
    const WindowRecord* record = FindWindowRecord(window);
    return record == nullptr ? 0 : record->controlId;
}

// Returns whether the window was visible before. SW_HIDE clears WS_VISIBLE, drops input state,
// hides natively and sends WM_SHOWWINDOW FALSE. SW_MINIMIZE applies to top-levels only; iconic is
// set later by NativeWindowMinimized. Every other command first restores an iconic window for
// SW_RESTORE or SW_SHOWNORMAL and then shows a hidden one; SW_SHOWNA and SW_SHOWNOACTIVATE show
// natively without activating.
BOOL ShowWindow(HWND window, int command)
{
    WindowRecord* record = FindWindowRecord(window);
    if (record == nullptr || record->destroying) {
        return FALSE;
    }
    const bool wasVisible = (record->style & WS_VISIBLE) != 0;
    const auto& backend = ActiveBackend();
    switch (command) {
    case SW_HIDE:
        if (!wasVisible) {
            break;
        }
        if (record->IsChild() && VisibleChain(*record)) {
            // Cleared before the parent is exposed, so the parent's repaint no longer counts this
            // child.
            record->style &= ~WS_VISIBLE;
            ExposeParentArea(*record, record->rect);
        }
        record->style &= ~WS_VISIBLE;
        ForgetInputStateOf(window);
        if (record->nativeCreated) {
            backend.showWindow(window, SW_HIDE);
        }
        Send(window, WM_SHOWWINDOW, FALSE, 0);
        break;
    case SW_MINIMIZE:
        if (record->IsChild()) {
            break;
        }
        record->style |= WS_VISIBLE;
        EnsureNative(*record);
        // Only the display can say the window went away: it reports that
        // through NativeWindowMinimized. A window manager may ignore the
        // request, and a window still on screen must keep its input.
        if (!record->iconic) {
            backend.showWindow(window, SW_MINIMIZE);
        }
        break;
    default: {
        const bool restore = command == SW_RESTORE || command == SW_SHOWNORMAL;
        if (restore && record->iconic) {
            record->iconic = false;
            backend.showWindow(window, SW_RESTORE);
            Send(window, WM_SIZE, SIZE_RESTORED, MakePointParam(record->Width(), record->Height()));
            // The WM_SIZE handler may have destroyed the window.
            if ((record = FindWindowRecord(window)) == nullptr) {
                return FALSE;
            }
            InvalidateWhole(*record);
        }
        if (!wasVisible) {
            record->style |= WS_VISIBLE;
            if (!record->IsChild()) {
                EnsureNative(*record);
                // Only top-levels are shown natively; a child becomes visible only through its
                // style bit.
                backend.showWindow(window, command == SW_SHOWNA || command == SW_SHOWNOACTIVATE ? SW_SHOWNA : SW_SHOW);
            }
            Send(window, WM_SHOWWINDOW, TRUE, 0);
            // Looked up again after WM_SHOWWINDOW, and repainted only when every ancestor is
            // visible too; a child shown inside a hidden parent is painted when the parent's own
            // show invalidates its children.
            if ((record = FindWindowRecord(window)) != nullptr && VisibleChain(*record)) {
                InvalidateWhole(*record);
            }
        }
        break;
    }
    }
    return wasVisible ? TRUE : FALSE;
}

BOOL IsWindowVisible(HWND window)
{
    const WindowRecord* record = FindWindowRecord(window);
    return record != nullptr && VisibleChain(*record) ? TRUE : FALSE;
}

BOOL IsIconic(HWND window)
{
    const WindowRecord* record = FindWindowRecord(window);
    return record != nullptr && record->iconic ? TRUE : FALSE;
}

// Returns TRUE when the window was disabled before. WM_ENABLE is sent only on a real change, and
// disabling also drops the window's input state.
BOOL EnableWindow(HWND window, BOOL enable)
{
    WindowRecord* record = FindWindowRecord(window);
    if (record == nullptr) {
        return FALSE;
    }
    const bool wasDisabled = (record->style & WS_DISABLED) != 0;
    if (enable != FALSE && wasDisabled) {
        record->style &= ~WS_DISABLED;
        Send(window, WM_ENABLE, TRUE, 0);
    } else if (enable == FALSE && !wasDisabled) {
        record->style |= WS_DISABLED;
        ForgetInputStateOf(window);
        Send(window, WM_ENABLE, FALSE, 0);
    }
    return wasDisabled ? TRUE : FALSE;
}

BOOL IsWindowEnabled(HWND window)
{
    const WindowRecord* record = FindWindowRecord(window);
    return record != nullptr && (record->style & WS_DISABLED) == 0 ? TRUE : FALSE;
}

// Coordinates are parent-relative for children and screen coordinates for top-levels. Unchanged
// geometry only repaints when `repaint` is set. Resizing a top-level replaces its surface with a
// new one and drops its pending present area. WM_SIZE goes before WM_MOVE. Afterwards the window
// repaints when asked, when resized, or always for a child. For example, moving a 100x50 child
// from (0,0) to (10,0) exposes {0,0,100,50} in the parent and invalidates the child.
BOOL MoveWindow(HWND window, int x, int y, int width, int height, BOOL repaint)
{
    WindowRecord* record = FindWindowRecord(window);
    if (record == nullptr) {
        return FALSE;
    }
    width = std::max(0, width);
    height = std::max(0, height);
    const RECT previous = record->rect;
    const RECT next{x, y, x + width, y + height};
    const bool resized = previous.Width() != width || previous.Height() != height;
    const bool moved = previous.left != x || previous.top != y;
    if (!resized && !moved) {
        if (repaint != FALSE && VisibleChain(*record)) {
            InvalidateWhole(*record);
        }
        return TRUE;
    }
    if (record->IsChild() && VisibleChain(*record)) {
        ExposeParentArea(*record, previous);
    }
    record->rect = next;
    if (!record->IsChild()) {
        if (resized) {
            record->surface = std::make_shared<Surface>(width, height);
            record->unpresented = RECT{};
        }
        if (record->nativeCreated) {
            ActiveBackend().moveWindow(window, next);
        }
    }
    if (resized) {
        Send(window, WM_SIZE, SIZE_RESTORED, MakePointParam(width, height));
    }
    if (moved) {
        Send(window, WM_MOVE, 0, MakePointParam(x, y));
    }
    // Either message handler may have destroyed the window.
    record = FindWindowRecord(window);
    if (record != nullptr && VisibleChain(*record) && (repaint != FALSE || resized || record->IsChild())) {
        InvalidateWhole(*record);
    }
    return TRUE;
}

BOOL GetWindowRect(HWND window, RECT* rect)
{
    const WindowRecord* record = FindWindowRecord(window);
    if (record == nullptr || rect == nullptr) {
        return FALSE;
    }
    // Screen position comes from ScreenOrigin; the size comes from the record's own rect.
    const POINT origin = ScreenOrigin(*record);
    *rect = RECT{origin.x, origin.y, origin.x + record->Width(), origin.y + record->Height()};
    return TRUE;
}

BOOL GetClientRect(HWND window, RECT* rect)
{
    const WindowRecord* record = FindWindowRecord(window);
    if (record == nullptr || rect == nullptr) {
        return FALSE;
    }
    *rect = record->ClientRect();
    return TRUE;
}

BOOL ClientToScreen(HWND window, POINT* point)
{
    const WindowRecord* record = FindWindowRecord(window);
    if (record == nullptr || point == nullptr) {
        return FALSE;
    }
    const POINT origin = ScreenOrigin(*record);
    point->x += origin.x;
    point->y += origin.y;
    return TRUE;
}

BOOL ScreenToClient(HWND window, POINT* point)
{
    const WindowRecord* record = FindWindowRecord(window);
    if (record == nullptr || point == nullptr) {
        return FALSE;
    }
    const POINT origin = ScreenOrigin(*record);
    point->x -= origin.x;
    point->y -= origin.y;
    return TRUE;
}

// A child is centred in its parent, with a negative offset when it is larger. A top-level is
// centred over `over`, else its owner, else the screen, then clamped to the screen. Example:
// screen width 1920, owner at left 1800 and width 400, window width 300: x = 1800 + 50 = 1850,
// clamped to 1920 - 300 = 1620. A window wider than the screen ends up at the screen's left edge,
// because max is applied last.
BOOL CenterWindow(HWND window, HWND over)
{
    WindowRecord* record = FindWindowRecord(window);
    if (record == nullptr) {
        return FALSE;
    }
    if (record->IsChild()) {
        const WindowRecord* parent = FindWindowRecord(record->parent);
        return MoveWindow(window, (parent->Width() - record->Width()) / 2, (parent->Height() - record->Height()) / 2,
                          record->Width(), record->Height(), FALSE);
    }
    if (over == nullptr) {
        over = record->owner;
    }
    RECT area{0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
    const RECT screen = area;
    if (over != nullptr && IsWindow(over)) {
        GetWindowRect(over, &area);
    }
    int x = area.left + (area.Width() - record->Width()) / 2;
    int y = area.top + (area.Height() - record->Height()) / 2;
    x = std::max(static_cast<int>(screen.left), std::min(x, static_cast<int>(screen.right) - record->Width()));
    y = std::max(static_cast<int>(screen.top), std::min(y, static_cast<int>(screen.bottom) - record->Height()));
    return MoveWindow(window, x, y, record->Width(), record->Height(), FALSE);
}

DWORD GetWindowStyle(HWND window)
{
    const WindowRecord* record = FindWindowRecord(window);
    return record == nullptr ? 0 : record->style;
}

// Returns the full previous style. Bits outside kFixed are taken from `style`; the kFixed bits
// keep their old values, and nothing is repainted or sent.
DWORD SetWindowStyle(HWND window, DWORD style)
{
    WindowRecord* record = FindWindowRecord(window);
    if (record == nullptr) {
        return 0;
    }
    // Visibility, enabling and the kind of window change only through their
    // own calls.
    constexpr DWORD kFixed = WS_VISIBLE | WS_DISABLED | WS_CHILD | WS_POPUP;
    const DWORD previous = record->style;
    record->style = (previous & kFixed) | (style & ~kFixed);
    return previous;
}

DWORD GetWindowExStyle(HWND window)
{
    const WindowRecord* record = FindWindowRecord(window);
    return record == nullptr ? 0 : record->exStyle;
}

DWORD SetWindowExStyle(HWND window, DWORD exStyle)
{
    WindowRecord* record = FindWindowRecord(window);
    // Returns the previous extended style; the backend and painting are not told of the change.
    return record == nullptr ? 0 : std::exchange(record->exStyle, exStyle);
}

BOOL SetWindowText(HWND window, const std::u16string& text)
{
    WindowRecord* record = FindWindowRecord(window);
    if (record == nullptr) {
        return FALSE;
    }
    // Also used by SpecOf when the native window is created later.
    record->title = text;
    if (record->nativeCreated) {
        ActiveBackend().setTitle(window, text);
    }
    return TRUE;
}

std::u16string GetWindowText(HWND window)
{
    const WindowRecord* record = FindWindowRecord(window);
    return record == nullptr ? std::u16string{} : record->title;
}

// On success the region handle is consumed: its region is copied into the record and the handle
// deleted. A null region clears the shape. Returns 0 for an unknown window or region, else 1.
int SetWindowRgn(HWND window, HRGN region, BOOL redraw)
{
    WindowRecord* record = FindWindowRecord(window);
    if (record == nullptr) {
        return 0;
    }
    if (region == nullptr) {
        record->shape.reset();
    } else {
        auto object = FindRegion(region);
        if (!object) {
            return 0;
        }
        record->shape = object->region;
        DeleteObject(region);
    }
    if (record->nativeCreated) {
        ActiveBackend().setShape(window, record->shape ? &*record->shape : nullptr, record->Width(),
                                 record->Height());
    }
    if (redraw != FALSE && VisibleChain(*record)) {
        InvalidateWhole(*record);
    }
    return 1;
}

// x and y are in the window's own coordinates; anything outside its rect is FALSE even without a
// shape.
BOOL WindowShapeContains(HWND window, int x, int y)
{
    const WindowRecord* record = FindWindowRecord(window);
    if (record == nullptr || x < 0 || y < 0 || x >= record->Width() || y >= record->Height()) {
        return FALSE;
    }
    return !record->shape || record->shape->Contains(x, y) ? TRUE : FALSE;
}

// Searches topmost first, skipping hidden, minimised and transparent top-levels. A point in a
// shape hole falls through to the windows below; null when no window takes it.
HWND WindowFromPoint(POINT screenPoint)
{
    const auto& order = TopLevelOrder();
    for (auto topLevel = order.rbegin(); topLevel != order.rend(); ++topLevel) {
        const WindowRecord* record = FindWindowRecord(*topLevel);
        if (record == nullptr || (record->style & WS_VISIBLE) == 0 || record->iconic ||
            (record->exStyle & WS_EX_TRANSPARENT) != 0) {
            continue;
        }
        const RECT& box = record->rect;
        if (screenPoint.x < box.left || screenPoint.x >= box.right || screenPoint.y < box.top ||
            screenPoint.y >= box.bottom) {
            continue;
        }
        if (HWND hit = HitTest(*record, POINT{screenPoint.x - box.left, screenPoint.y - box.top}); hit != nullptr) {
            return hit;
        }
    }
    return nullptr;
}

// Only the screen size is known, read from the backend on each call; every other index gives 0.
int GetSystemMetrics(int index)
{
    const SIZE screen = ActiveBackend().screenSize();
    switch (index) {
    case SM_CXSCREEN:
        return screen.cx;
    case SM_CYSCREEN:
        return screen.cy;
    default:
        return 0;
    }
}

// WM_PAINT validates through a BeginPaint/EndPaint pair. WM_ERASEBKGND fills the client area with
// the background brush through the context in wParam, and returns 1 only when it filled. WM_CLOSE
// destroys the window. System commands act on the top-level window, and pressing the caption
// starts moving it.
LRESULT DefWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM)
{
    switch (message) {
    case WM_PAINT: {
        PAINTSTRUCT paint;
        BeginPaint(window, &paint);
        EndPaint(window, &paint);
        return 0;
    }
    case WM_ERASEBKGND: {
        const WindowRecord* record = FindWindowRecord(window);
        DeviceContext* context = FindContext(reinterpret_cast<HDC>(wParam));
        if (record == nullptr || context == nullptr || !record->background || !context->surface) {
            return 0;
        }
        // The client rect is mapped into the coordinates of the context's surface before filling.
        const RECT area = context->ToSurface(record->ClientRect());
        FillSurface(*context->surface, area, ToPixel(record->background->colour));
        context->MarkDrawn(area);
        return 1;
    }
    case WM_CLOSE:
        DestroyWindow(window);
        return 0;
    case WM_SYSCOMMAND:
        // The low four bits are masked off, as Win32 does for SC_ values.
        switch (wParam & 0xFFF0) {
        case SC_MINIMIZE:
            ShowWindow(GetTopLevelWindow(window), SW_MINIMIZE);
            break;
        case SC_RESTORE:
            ShowWindow(GetTopLevelWindow(window), SW_RESTORE);
            break;
        case SC_CLOSE:
            // Sent rather than destroyed directly, so the top-level's own WM_CLOSE handling
            // decides.
            SendMessage(GetTopLevelWindow(window), WM_CLOSE, 0, 0);
            break;
        default:
            break;
        }
        return 0;
    case WM_NCHITTEST:
        return static_cast<LRESULT>(HTCLIENT);
    case WM_NCLBUTTONDOWN:
        if (wParam == HTCAPTION) {
            StartMovingWindow(GetTopLevelWindow(window));
        }
        return 0;
    case WM_MOUSEACTIVATE:
        return MA_ACTIVATE;
    default:
        return 0;
    }
}

// Follows a disabled top-level to the newest visible, non-minimised window it owns; if that one is
// disabled too, it repeats from there, so nested modal dialogs yield the innermost enabled one.
// Null for an enabled window, a child, or when no owned window qualifies.
HWND detail::ModalWindowOf(HWND topLevel)
{
    const WindowRecord* waiting = FindWindowRecord(topLevel);
    while (waiting != nullptr && !waiting->IsChild() && (waiting->style & WS_DISABLED) != 0) {
        const WindowRecord* owned = nullptr;
        for (HWND candidate : TopLevelOrder()) {
            const WindowRecord* record = FindWindowRecord(candidate);
            if (record != nullptr && record->owner == waiting->handle && !record->destroying &&
                (record->style & WS_VISIBLE) != 0 && !record->iconic) {
                owned = record; // the newest comes last
            }
        }
        if (owned == nullptr) {
            return nullptr;
        }
        if ((owned->style & WS_DISABLED) == 0) {
            return owned->handle;
        }
        waiting = owned;
    }
    return nullptr;
}

// Called when the backend reports a minimise; WM_SIZE SIZE_MINIMIZED, with size 0, is sent only on
// the transition.
void detail::NativeWindowMinimized(HWND window)
{
    WindowRecord* record = FindWindowRecord(window);
    if (record != nullptr && !record->iconic) {
        record->iconic = true;
        Send(window, WM_SIZE, SIZE_MINIMIZED, 0);
    }
}

// The window is treated as exposed even when it was not iconic.
void detail::NativeWindowRestored(HWND window)
{
    WindowRecord* record = FindWindowRecord(window);
    if (record != nullptr && record->iconic) {
        record->iconic = false;
        Send(window, WM_SIZE, SIZE_RESTORED, MakePointParam(record->Width(), record->Height()));
    }
    NativeWindowExposed(window);
}

void detail::NativeWindowExposed(HWND window)
{
    if (WindowRecord* record = FindWindowRecord(window); record != nullptr && record->surface) {
        // The emptied picture no longer matches the surface's size, so TakeChangedArea reports the
        // whole area at the next present.
        record->presented = Surface{}; // everything counts as changed
        MarkUnpresented(*record, record->surface->Bounds());
    }
}

// Keeps the size. Children and unchanged positions are ignored, so a position the backend echoes
// back after MoveWindow sends no second WM_MOVE.
void detail::NativeWindowMoved(HWND window, int x, int y)
{
    WindowRecord* record = FindWindowRecord(window);
    if (record == nullptr || record->IsChild() || (record->rect.left == x && record->rect.top == y)) {
        return;
    }
    record->rect = Offset(record->rect, x - record->rect.left, y - record->rect.top);
    Send(window, WM_MOVE, 0, MakePointParam(x, y));
}

void detail::NativeWindowCloseRequested(HWND window)
{
    // Posted, so it is handled later by the message loop; through DefWindowProc it becomes
    // WM_CLOSE.
    PostMessage(window, WM_SYSCOMMAND, SC_CLOSE, 0);
}

namespace {

// The part of `area` where the surface differs from what was presented,
// copied into the presented picture; empty when nothing changed.
RECT TakeChangedArea(WindowRecord& record, const RECT& area)
{
    const Surface& surface = *record.surface;
    Surface& presented = record.presented;
    // Differing sizes, as on a first present or after NativeWindowExposed, copy the whole surface
    // and report the whole area.
    if (presented.width != surface.width || presented.height != surface.height) {
        presented = surface;
        return area;
    }
    RECT changed{};
    // In each row that differs, the first and last differing pixels bound the span; equal rows are
    // skipped, and the union of the spans is returned. With area.left 2 and offsets 5 to 8
    // differing in row 3, the span is {7,3,11,4}. The inner loops stop because the row is known to
    // differ.
    for (int y = area.top; y < area.bottom; ++y) {
        const std::uint32_t* now = surface.Row(y) + area.left;
        std::uint32_t* before = presented.Row(y) + area.left;
        const int width = area.right - area.left;
        if (std::equal(now, now + width, before)) {
            continue;
        }
        int first = 0;
        while (now[first] == before[first]) {
            ++first;
        }
        int last = width - 1;
        while (now[last] == before[last]) {
            --last;
        }
        // Pixels between first and last are copied too, even where they were equal.
        std::copy(now + first, now + last + 1, before + first);
        changed = Union(changed, RECT{area.left + first, y, area.left + last + 1, y + 1});
    }
    return changed;
}

} // namespace

// Runs over native, visible, non-minimised top-levels that have a pending area, bottom first. Only
// the changed bounding rect is presented, and the pending area is cleared even when nothing
// changed.
void detail::PresentPendingWindows()
{
    const auto& backend = ActiveBackend();
    for (HWND window : TopLevelOrder()) {
        WindowRecord* record = FindWindowRecord(window);
        if (record == nullptr || !record->nativeCreated || record->iconic || (record->style & WS_VISIBLE) == 0 ||
            IsEmpty(record->unpresented)) {
            continue;
        }
        const RECT changed = TakeChangedArea(*record, record->unpresented);
        record->unpresented = RECT{};
        if (!IsEmpty(changed)) {
            backend.present(window, *record->surface, changed);
        }
    }
}

} // namespace platform
