/*
 * Implements the painting side of the window layer. Invalidation grows one bounding rectangle per
 * window in `invalid`. ProvidePaint, installed by EnsureWindowLayerHooks, walks TopLevelOrder with
 * parents before children and moves the first pending area into `handedOut`. BeginPaint takes both
 * areas, clears them and re-invalidates the children it covers. It then returns a context drawing
 * onto the top-level surface, clipped to the window's visible part. EndPaint and ReleaseDC mark
 * the drawn part as unpresented so PresentPendingWindows can show it. Pixel reads and image saving
 * read that same surface.
 */
#include "platform/Painting.h"

#include "../QueueHooks.h"
#include "../drawing/DeviceContext.h"
#include "../drawing/ImageWriter.h"
#include "NativeEvents.h"
#include "WindowRecords.h"
#include "platform/Drawing.h"
#include "platform/WindowTree.h"

namespace platform {

using namespace detail;

namespace {

// The first window, parents before children and top-level windows in
// z-order, that waits for a paint.
WindowRecord* NextToPaint(WindowRecord& record)
{
    // A hidden or minimized window hides its whole subtree; their invalid areas wait until it
    // shows again.
    if ((record.style & WS_VISIBLE) == 0 || record.iconic) {
        return nullptr;
    }
    if (!IsEmpty(record.invalid)) {
        return &record;
    }
    // Children are searched, in their stored bottom-to-top order, only when the parent itself has
    // nothing invalid.
    for (HWND child : record.children) {
        if (WindowRecord* childRecord = FindWindowRecord(child); childRecord != nullptr) {
            if (WindowRecord* found = NextToPaint(*childRecord); found != nullptr) {
                return found;
            }
        }
    }
    return nullptr;
}

// Moves the collected update area to the one a paint takes.
void HandOut(WindowRecord& record)
{
    // The union keeps any area handed out earlier but not yet painted, and the erase flags combine
    // by OR.
    record.handedOut = Union(record.handedOut, record.invalid);
    record.eraseHandedOut = record.eraseHandedOut || record.eraseInvalid;
    record.invalid = RECT{};
    record.eraseInvalid = false;
}

HWND ProvidePaint()
{
    // TopLevelOrder runs bottom to top, so lower top-level windows are offered first.
    for (HWND topLevel : TopLevelOrder()) {
        WindowRecord* record = FindWindowRecord(topLevel);
        if (record == nullptr) {
            continue;
        }
        if (WindowRecord* found = NextToPaint(*record); found != nullptr) {
            HandOut(*found);
            return found->handle;
        }
    }
    return nullptr;
}

bool HasUpdateArea(const WindowRecord& record)
{
    return !IsEmpty(record.invalid) || !IsEmpty(record.handedOut);
}

void ClearUpdateArea(WindowRecord& record)
{
    record.invalid = RECT{};
    record.handedOut = RECT{};
    record.eraseInvalid = false;
    record.eraseHandedOut = false;
}

HDC ContextFor(WindowRecord& record, const RECT& clientClip)
{
    WindowRecord* topLevel = TopLevelRecordOf(record.handle);
    const POINT origin = SurfaceOrigin(record);
    // Example: a child whose client origin is (10,40) on the surface, with clip {0,0,50,20}, draws
    // within {10,40,60,60} cut to its visible rectangle.
    const RECT clip = Intersect(Offset(clientClip, origin.x, origin.y), VisibleSurfaceRect(record));
    return CreateWindowContext(record.handle, topLevel->surface, origin, clip);
}

void FinishContext(HWND window, HDC dc)
{
    // Only what the context reports as drawn is marked; if the top-level record is gone, nothing
    // is marked.
    const RECT drawn = FinishWindowContext(dc);
    if (WindowRecord* topLevel = TopLevelRecordOf(window); topLevel != nullptr) {
        MarkUnpresented(*topLevel, drawn);
    }
}

} // namespace

void detail::InvalidateChildrenUnder(WindowRecord& record, const RECT& area)
{
    if (IsEmpty(area)) {
        return;
    }
    // Iterates over a copy of the child list, so the loop does not depend on record.children
    // staying unchanged during the calls.
    const std::vector<HWND> children = record.children;
    for (HWND child : children) {
        WindowRecord* childRecord = FindWindowRecord(child);
        if (childRecord == nullptr || (childRecord->style & WS_VISIBLE) == 0) {
            continue;
        }
        const RECT overlap = Intersect(area, childRecord->rect);
        if (!IsEmpty(overlap)) {
            // The overlap is converted from the parent's client coordinates to the child's.
            // Example: area {0,0,100,100} and child rect {80,10,120,40} give overlap
            // {80,10,100,40}, which becomes {0,0,20,30} in the child. Children are always
            // invalidated with erase.
            InvalidateWithChildren(*childRecord, Offset(overlap, -childRecord->rect.left, -childRecord->rect.top), true);
        }
    }
}

void detail::InvalidateWithChildren(WindowRecord& record, const RECT& rect, bool erase)
{
    // Nothing is recorded for a window with a hidden or destroying ancestor, so invalidating it
    // while hidden has no effect.
    if (!VisibleChain(record)) {
        return;
    }
    const RECT area = Intersect(rect, record.ClientRect());
    if (IsEmpty(area)) {
        return;
    }
    record.invalid = Union(record.invalid, area);
    record.eraseInvalid = record.eraseInvalid || erase;
    // Visible children under the area are invalidated recursively with erase set, whatever `erase`
    // was.
    for (HWND child : record.children) {
        WindowRecord* childRecord = FindWindowRecord(child);
        if (childRecord == nullptr || (childRecord->style & WS_VISIBLE) == 0) {
            continue;
        }
        const RECT overlap = Intersect(area, childRecord->rect);
        if (!IsEmpty(overlap)) {
            InvalidateWithChildren(*childRecord, Offset(overlap, -childRecord->rect.left, -childRecord->rect.top),
                                   true);
        }
    }
}

void detail::EnsureWindowLayerHooks()
{
    SetPaintProvider(ProvidePaint);
    SetInputRouter(RouteInput);
    SetShutdownListener(ForgetAllWindows);
}

BOOL InvalidateRect(HWND window, const RECT* rect, BOOL erase)
{
    WindowRecord* record = FindWindowRecord(window);
    if (record == nullptr) {
        return FALSE;
    }
    // A null rect means the whole client area.
    InvalidateWithChildren(*record, rect == nullptr ? record->ClientRect() : *rect, erase != FALSE);
    return TRUE;
}

BOOL ValidateRect(HWND window, const RECT* rect)
{
    WindowRecord* record = FindWindowRecord(window);
    if (record == nullptr) {
        return FALSE;
    }
    // The update area is kept as a box: validating part of it keeps the box
    // unless the validated rectangle covers it.
    const RECT pending = Union(record->invalid, record->handedOut);
    const RECT covered = rect == nullptr ? pending : *rect;
    // Example: pending {0,0,100,50} is cleared by {0,0,100,60} but kept whole by {0,0,50,50}.
    if (rect == nullptr || (covered.left <= pending.left && covered.top <= pending.top &&
                            covered.right >= pending.right && covered.bottom >= pending.bottom)) {
        ClearUpdateArea(*record);
    }
    return TRUE;
}

BOOL GetUpdateRect(HWND window, RECT* rect)
{
    const WindowRecord* record = FindWindowRecord(window);
    if (record == nullptr) {
        return FALSE;
    }
    // Both the collected and the handed-out area count; `rect` is filled even when the area is
    // empty and the result is FALSE.
    const RECT area = Union(record->invalid, record->handedOut);
    if (rect != nullptr) {
        *rect = area;
    }
    return IsEmpty(area) ? FALSE : TRUE;
}

BOOL UpdateWindow(HWND window)
{
    WindowRecord* record = FindWindowRecord(window);
    if (record == nullptr) {
        return FALSE;
    }
    // A hidden or minimized tree is not painted, yet the call still reports success.
    if (!VisibleChain(*record) || TopLevelRecordOf(window)->iconic) {
        return TRUE;
    }
    if (HasUpdateArea(*record) && record->handler != nullptr) {
        // Paints synchronously through the handler, bypassing the queue. HandOut runs first so
        // BeginPaint finds the area.
        HandOut(*record);
        record->handler->HandleMessage(window, WM_PAINT, 0, 0);
        // The record is looked up again because the handler may have destroyed the window.
        if ((record = FindWindowRecord(window)) == nullptr) {
            return TRUE;
        }
        // A handler that did not validate is not asked again; what it
        // invalidated while it painted stays for the next paint.
        record->handedOut = RECT{};
        record->eraseHandedOut = false;
    }
    // Children are updated after their parent so they draw over it, iterating a copy in case a
    // paint changes the list.
    const std::vector<HWND> children = record->children;
    for (HWND child : children) {
        UpdateWindow(child);
    }
    return TRUE;
}

HDC BeginPaint(HWND window, PAINTSTRUCT* ps)
{
    WindowRecord* record = FindWindowRecord(window);
    if (record == nullptr || ps == nullptr) {
        return nullptr;
    }
    // The area is cut to the client rectangle, and erase holds if either part was flagged.
    const RECT area = Intersect(Union(record->invalid, record->handedOut), record->ClientRect());
    const bool erase = record->eraseInvalid || record->eraseHandedOut;
    ClearUpdateArea(*record);
    // A parent's paint is not clipped to spare its children, so whatever of
    // them it covers paints again after it, also a child painted at once
    // (UpdateWindow) since the parent was invalidated.
    InvalidateChildrenUnder(*record, area);
    *ps = PAINTSTRUCT{};
    ps->hdc = ContextFor(*record, area);
    ps->rcPaint = area;
    if (erase && !IsEmpty(area) && record->handler != nullptr) {
        // The background is erased only when erase was requested and the area is nonempty. fErase
        // is TRUE when the handler returns 0, meaning it did not erase; BoxWindow returns 1.
        const LRESULT erased = record->handler->HandleMessage(window, WM_ERASEBKGND,
                                                              reinterpret_cast<WPARAM>(ps->hdc), 0);
        ps->fErase = erased == 0 ? TRUE : FALSE;
    }
    return ps->hdc;
}

BOOL EndPaint(HWND window, const PAINTSTRUCT* ps)
{
    if (ps == nullptr) {
        return FALSE;
    }
    // The window's record is not looked up here; FinishContext skips marking when no top-level
    // record exists.
    FinishContext(window, ps->hdc);
    return TRUE;
}

HDC GetDC(HWND window)
{
    WindowRecord* record = FindWindowRecord(window);
    if (record == nullptr) {
        return nullptr;
    }
    // The whole client area is the clip, and the update area is left untouched.
    return ContextFor(*record, record->ClientRect());
}

int ReleaseDC(HWND window, HDC dc)
{
    // Contexts FindContext does not know are refused before anything is finished.
    if (FindContext(dc) == nullptr) {
        return 0;
    }
    FinishContext(window, dc);
    return 1;
}

void FlushPaintingToDisplay()
{
    PresentPendingWindows();
}

// x and y are client coordinates. CLR_INVALID is returned when the window or an ancestor is
// hidden, or when the point falls outside the part its ancestors leave visible.
COLORREF GetWindowPixel(HWND window, int x, int y)
{
    const WindowRecord* record = FindWindowRecord(window);
    if (record == nullptr || !VisibleChain(*record)) {
        return CLR_INVALID;
    }
    const WindowRecord* topLevel = TopLevelRecordOf(window);
    const POINT origin = SurfaceOrigin(*record);
    const RECT visible = VisibleSurfaceRect(*record);
    const int surfaceX = origin.x + x;
    const int surfaceY = origin.y + y;
    if (surfaceX < visible.left || surfaceX >= visible.right || surfaceY < visible.top ||
        surfaceY >= visible.bottom) {
        return CLR_INVALID;
    }
    return ToColour(topLevel->surface->Row(surfaceY)[surfaceX]);
}

bool SaveWindowImage(HWND window, const std::string& path)
{
    const WindowRecord* record = FindWindowRecord(window);
    if (record == nullptr) {
        return false;
    }
    const WindowRecord* topLevel = TopLevelRecordOf(window);
    const POINT origin = SurfaceOrigin(*record);
    // Unlike GetWindowPixel, the copied area is cut only to the surface bounds, not to the
    // ancestors' client areas.
    const RECT area = Intersect(Offset(record->ClientRect(), origin.x, origin.y), topLevel->surface->Bounds());
    Surface picture(area.Width(), area.Height());
    for (int y = 0; y < picture.height; ++y) {
        std::copy_n(topLevel->surface->Row(area.top + y) + area.left, picture.width, picture.Row(y));
    }
    // The window's shape, when set, goes to the writer along with the pixels.
    const Region* shape = record->shape ? &*record->shape : nullptr;
    return WriteImageFile(picture, path, shape);
}

} // namespace platform
