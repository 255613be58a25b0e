/*
 * Keeps the window records keyed by handle and the bottom-to-top order of top-level windows. It
 * answers tree questions by walking parent links: surface and screen origins, whether every
 * ancestor is visible or enabled, containment, and the visible part of a window. Each walk stops
 * at a record with no parent or when a parent has no record.
 */
#include "WindowRecords.h"

#include "platform/WindowTree.h"

namespace platform::detail {

std::unordered_map<HWND, WindowRecord>& WindowRecords()
{
    // Allocated once and never deleted, so the map stays usable while other static objects are
    // destroyed.
    static auto* records = new std::unordered_map<HWND, WindowRecord>;
    return *records;
}

std::vector<HWND>& TopLevelOrder()
{
    static auto* order = new std::vector<HWND>;
    return *order;
}

WindowRecord* FindWindowRecord(HWND window)
{
    auto& records = WindowRecords();
    auto found = records.find(window);
    return found == records.end() ? nullptr : &found->second;
}

WindowRecord* TopLevelRecordOf(HWND window)
{
    WindowRecord* record = FindWindowRecord(window);
    while (record != nullptr && record->parent != nullptr) {
        record = FindWindowRecord(record->parent);
    }
    return record;
}

// Sums the rect.left and rect.top of each child level, stopping at the top-level, whose rect is in
// screen coordinates. Example: a child at (10,5) inside a child at (20,30) has origin (30,35).
POINT SurfaceOrigin(const WindowRecord& record)
{
    POINT origin{};
    const WindowRecord* current = &record;
    while (current != nullptr && current->parent != nullptr) {
        origin.x += current->rect.left;
        origin.y += current->rect.top;
        current = FindWindowRecord(current->parent);
    }
    return origin;
}

POINT ScreenOrigin(const WindowRecord& record)
{
    // The top-level window's screen position is added on top of the surface origin.
    POINT origin = SurfaceOrigin(record);
    if (const WindowRecord* top = TopLevelRecordOf(record.handle); top != nullptr) {
        origin.x += top->rect.left;
        origin.y += top->rect.top;
    }
    return origin;
}

bool VisibleChain(const WindowRecord& record)
{
    const WindowRecord* current = &record;
    while (current != nullptr) {
        // A window being destroyed counts as hidden, as does any ancestor that is.
        if ((current->style & WS_VISIBLE) == 0 || current->destroying) {
            return false;
        }
        current = current->parent == nullptr ? nullptr : FindWindowRecord(current->parent);
    }
    return true;
}

bool EnabledChain(const WindowRecord& record)
{
    const WindowRecord* current = &record;
    while (current != nullptr) {
        if ((current->style & WS_DISABLED) != 0) {
            return false;
        }
        current = current->parent == nullptr ? nullptr : FindWindowRecord(current->parent);
    }
    return true;
}

bool IsInside(HWND window, HWND ancestor)
{
    const WindowRecord* current = FindWindowRecord(window);
    while (current != nullptr) {
        if (current->handle == ancestor) {
            return true;
        }
        current = current->parent == nullptr ? nullptr : FindWindowRecord(current->parent);
    }
    return false;
}

RECT VisibleSurfaceRect(const WindowRecord& record)
{
    if (!VisibleChain(record)) {
        return RECT{};
    }
    const POINT origin = SurfaceOrigin(record);
    RECT visible = Offset(record.ClientRect(), origin.x, origin.y);
    const WindowRecord* current = record.parent == nullptr ? nullptr : FindWindowRecord(record.parent);
    while (current != nullptr) {
        const POINT parentOrigin = SurfaceOrigin(*current);
        // Each ancestor's client rectangle, moved to surface coordinates, clips the result
        // further.
        visible = Intersect(visible, Offset(current->ClientRect(), parentOrigin.x, parentOrigin.y));
        current = current->parent == nullptr ? nullptr : FindWindowRecord(current->parent);
    }
    return visible;
}

void MarkUnpresented(WindowRecord& topLevel, const RECT& area)
{
    // Nothing is marked on a window without a surface, and the area is cut to the surface bounds.
    if (topLevel.surface) {
        topLevel.unpresented = Union(topLevel.unpresented, Intersect(area, topLevel.surface->Bounds()));
    }
}

} // namespace platform::detail
