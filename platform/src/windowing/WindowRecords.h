#pragma once

#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "../drawing/GdiObjects.h"
#include "../drawing/Region.h"
#include "../drawing/Surface.h"
#include "platform/MessageQueue.h"

// Internal: the window tree's records. GUI thread only.
namespace platform::detail {

struct WindowRecord {
    HWND handle = nullptr;
    MessageHandler* handler = nullptr;
    HWND parent = nullptr; // child windows
    HWND owner = nullptr;  // top-level windows
    std::vector<HWND> children; // bottom to top
    RECT rect{};                // parent client coordinates; screen for a top-level window
    DWORD style = 0;
    DWORD exStyle = 0;
    UINT classStyle = 0;
    int controlId = 0;
    std::u16string title;
    std::shared_ptr<BrushObject> background;
    std::optional<Region> shape; // window coordinates
    bool iconic = false;
    bool destroying = false;
    bool nativeCreated = false;

    // Painting: `invalid` collects invalidations; the paint provider moves it
    // to `handedOut` when it names the window, and BeginPaint takes both.
    RECT invalid{};
    bool eraseInvalid = false;
    RECT handedOut{};
    bool eraseHandedOut = false;

    // Top-level windows: the surface every window of the tree draws on, and
    // the part of it not yet shown on the display.
    std::shared_ptr<Surface> surface;
    RECT unpresented{};
    // What the display was last given: a repaint that changed nothing is
    // not shown again.
    Surface presented;

    bool IsChild() const { return parent != nullptr; }
    int Width() const { return rect.right - rect.left; }
    int Height() const { return rect.bottom - rect.top; }
    RECT ClientRect() const { return RECT{0, 0, Width(), Height()}; }
};

WindowRecord* FindWindowRecord(HWND window);
std::unordered_map<HWND, WindowRecord>& WindowRecords();
std::vector<HWND>& TopLevelOrder(); // bottom to top

WindowRecord* TopLevelRecordOf(HWND window);
// Where the window's client origin lies on its top-level surface.
POINT SurfaceOrigin(const WindowRecord& record);
// The part of the surface the window shows (its rectangle within every
// ancestor's); empty when it or an ancestor is hidden.
RECT VisibleSurfaceRect(const WindowRecord& record);
bool VisibleChain(const WindowRecord& record);
bool EnabledChain(const WindowRecord& record);
bool IsInside(HWND window, HWND ancestor); // window == ancestor counts
POINT ScreenOrigin(const WindowRecord& record);

// Marks part of a top-level surface (surface coordinates) for the display.
void MarkUnpresented(WindowRecord& topLevel, const RECT& area);

// Installs the paint provider, input router and pre-shutdown listener.
void EnsureWindowLayerHooks();

// Window layer parts that the tree calls when windows go or change.
void ForgetInputStateOf(HWND window); // capture, focus, mover
void InvalidateWithChildren(WindowRecord& record, const RECT& rect, bool erase);
// Invalidates, with erase, the visible children's parts of `area` (client
// coordinates of `record`), so they paint after and over the parent.
void InvalidateChildrenUnder(WindowRecord& record, const RECT& area);

} // namespace platform::detail

namespace platform::detail {

// The deepest visible window at a point in `record`'s client coordinates,
// within window shapes and passing WS_EX_TRANSPARENT windows by; `record`
// itself when no child is hit, null when the point is outside its shape.
HWND HitTest(const WindowRecord& record, POINT point);

// Drops every window without a message (the queue is shutting down).
void ForgetAllWindows();
void ForgetAllInputState();

// Moves a top-level window with the pointer until the left button is
// released (the default handling of a press on a caption).
void StartMovingWindow(HWND topLevel);
// The input router of the queue.
bool RouteInput(MSG& message);

} // namespace platform::detail
