/*
 * Runs the sdl2 backend's windows. Create records a spec for a handle; the SDL window is made only
 * by Realize, on the first showing command, and Move, SetTitle and SetShape keep the spec current
 * until then. Show tracks whether this layer has hidden the window, and defers raising and
 * focusing it until SDL reports it shown. Wait blocks on SDL events and turns them into posted
 * input and window notifications, using the window-id map to find each event's handle; Wake pushes
 * a registered event from any thread to end that wait. Start must succeed before any window can be
 * realized, and Stop destroys every SDL window.
 */
#include "Windows_sdl2.h"

#include <SDL.h>
#include <X11/extensions/shape.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <optional>
#include <vector>
#include <unordered_map>

#include "CaptionDrag_sdl2.h"
#include "Decorations_sdl2.h"
#include "DialogStacking_sdl2.h"
#include "Mapping_sdl2.h"
#include "NoDisplayReport_sdl2.h"
#include "X11Display_sdl2.h"
#include "../src/QueueHooks.h"
#include "../src/windowing/NativeEvents.h"
#include "platform/Input.h"
#include "platform/MessageQueue.h"
#include "platform/ShowCommands.h"
#include "platform/Text.h"
#include "platform/WindowTree.h"

namespace platform::Sdl2Windows {

namespace {

// One entry per handle. The spec is kept current even while no SDL window exists, so that Realize
// uses the latest rectangle and title; the region copy lets ApplyShape set the shape again after a
// resize.
struct NativeWindow {
    detail::NativeWindowSpec spec;
    std::optional<detail::Region> shape;
    SDL_Window* window = nullptr;
    bool hidden = true;            // by this layer, whatever SDL has heard yet
    bool activateWhenShown = false; // raise it and give it the keyboard then
};

// `video` says whether the SDL video subsystem is up. `wakeEvent` is the registered event type, or
// -1 (SDL_RegisterEvents's failure value). `windows` owns the entries, and `byId` maps SDL window
// ids back to handles for events.
struct DisplayState {
    bool video = false;
    Uint32 wakeEvent = static_cast<Uint32>(-1);
    std::unordered_map<HWND, NativeWindow> windows;
    std::unordered_map<Uint32, HWND> byId;
};

DisplayState& TheDisplay()
{
    // A function-local static is constructed on first use.
    static DisplayState state;
    return state;
}

// Wake reads this from any thread, so it is atomic; Start sets it only once a wake event type is
// registered.
std::atomic<bool> g_wakeEnabled{false};
// True only on the thread that is inside Wait translating events.
thread_local bool t_translating = false;

// Null for an id with no entry, such as that of a window already destroyed.
HWND WindowOfId(Uint32 id)
{
    auto& byId = TheDisplay().byId;
    auto found = byId.find(id);
    return found == byId.end() ? nullptr : found->second;
}

// A pointer to an unordered_map element stays valid until that entry is erased, rehashing
// included.
NativeWindow* Find(HWND window)
{
    auto& windows = TheDisplay().windows;
    auto found = windows.find(window);
    return found == windows.end() ? nullptr : &found->second;
}

// Null when there is no owner, the owner has no entry, or its SDL window is not made yet.
SDL_Window* OwnerWindowOf(const NativeWindow& native)
{
    const NativeWindow* owner = native.spec.owner == nullptr ? nullptr : Find(native.spec.owner);
    return owner == nullptr ? nullptr : owner->window;
}

// Clearing the flag first keeps a later SHOWN event from activating the window a second time.
void Activate(NativeWindow& native)
{
    native.activateWhenShown = false;
    BringForward(native.window, OwnerWindowOf(native));
}

// A press on, an exposure of or the focus given to a window that waits for
// a modal window of its own brings that window (and the chain of modal
// windows up to it) forward again: it must never stay under its owner
// without the keyboard.
void BringModalWindowsForward(HWND window)
{
    // The walk follows each modal window's own modal window and stops at the first one that is
    // missing, not made yet or hidden by this layer; one that SDL has not yet reported shown is
    // skipped, but the walk goes on past it.
    for (HWND modal = detail::ModalWindowOf(window); modal != nullptr; modal = detail::ModalWindowOf(modal)) {
        NativeWindow* native = Find(modal);
        if (native == nullptr || native->window == nullptr || native->hidden) {
            return;
        }
        if ((SDL_GetWindowFlags(native->window) & SDL_WINDOW_SHOWN) != 0) {
            Activate(*native);
        }
    }
}

// Maps SDL keycodes to Windows virtual keys. Letters become upper case, so SDLK_c gives 'A' + 2 =
// 'C'. SDL's digit keycodes are the ASCII digits, which are also the virtual keys for 0 to 9. Any
// other key gives 0 and is dropped.
UINT VirtualKeyOf(SDL_Keycode key)
{
    switch (key) {
    case SDLK_RETURN:
    case SDLK_KP_ENTER:
        return VK_RETURN;
    case SDLK_ESCAPE:
        return VK_ESCAPE;
    case SDLK_BACKSPACE:
        return VK_BACK;
    case SDLK_TAB:
        return VK_TAB;
    case SDLK_SPACE:
        return VK_SPACE;
    case SDLK_LEFT:
        return VK_LEFT;
    case SDLK_RIGHT:
        return VK_RIGHT;
    case SDLK_UP:
        return VK_UP;
    case SDLK_DOWN:
        return VK_DOWN;
    case SDLK_DELETE:
        return VK_DELETE;
    default:
        if (key >= SDLK_a && key <= SDLK_z) {
            return static_cast<UINT>('A' + (key - SDLK_a));
        }
        if (key >= SDLK_0 && key <= SDLK_9) {
            return static_cast<UINT>(key);
        }
        return 0;
    }
}

void TranslateWindowEvent(const SDL_WindowEvent& event)
{
    // Events for windows that have no handle are dropped.
    const HWND window = WindowOfId(event.windowID);
    if (window == nullptr) {
        return;
    }
    // `native` may be null; each case that uses it checks first.
    NativeWindow* native = Find(window);
    switch (event.event) {
    case SDL_WINDOWEVENT_CLOSE:
        detail::NativeWindowCloseRequested(window);
        break;
    case SDL_WINDOWEVENT_MINIMIZED:
        // SDL reports every unmap as minimised, a hide of our own as well.
        if (native != nullptr && !native->hidden) {
            detail::NativeWindowMinimized(window);
        }
        break;
    case SDL_WINDOWEVENT_RESTORED:
        detail::NativeWindowRestored(window);
        break;
    case SDL_WINDOWEVENT_SHOWN:
        // This is where Show's deferred activation happens, once the map arrives, unless the
        // window was hidden again in between.
        if (native != nullptr && native->activateWhenShown && !native->hidden) {
            Activate(*native);
        }
        detail::NativeWindowExposed(window);
        break;
    case SDL_WINDOWEVENT_EXPOSED:
        BringModalWindowsForward(window);
        detail::NativeWindowExposed(window);
        break;
    case SDL_WINDOWEVENT_SIZE_CHANGED:
        detail::NativeWindowExposed(window);
        break;
    case SDL_WINDOWEVENT_FOCUS_GAINED:
        BringModalWindowsForward(window);
        break;
    case SDL_WINDOWEVENT_MOVED:
        detail::NativeWindowMoved(window, event.data1, event.data2);
        break;
    case SDL_WINDOWEVENT_ENTER:
    case SDL_WINDOWEVENT_LEAVE:
        // The pointer left for or came from where no motion is reported: a
        // resting hover poll looks again.
        detail::NoteNativeActivity();
        break;
    default:
        break;
    }
}

void Translate(const SDL_Event& event)
{
    switch (event.type) {
    case SDL_MOUSEMOTION:
        if (HWND window = WindowOfId(event.motion.windowID); window != nullptr) {
            // Only the left button's state is carried in the key flags.
            const WPARAM keys = (event.motion.state & SDL_BUTTON_LMASK) != 0 ? MK_LBUTTON : 0;
            PostPointerInput(window, WM_MOUSEMOVE, keys, event.motion.x, event.motion.y);
        }
        break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
        if (HWND window = WindowOfId(event.button.windowID); window != nullptr) {
            const bool down = event.type == SDL_MOUSEBUTTONDOWN;
            if (down) {
                // The modal windows are brought forward before the press is posted.
                BringModalWindowsForward(window);
            }
            UINT message = 0;
            if (event.button.button == SDL_BUTTON_LEFT) {
                message = down ? WM_LBUTTONDOWN : WM_LBUTTONUP;
            } else if (event.button.button == SDL_BUTTON_RIGHT) {
                message = down ? WM_RBUTTONDOWN : WM_RBUTTONUP;
            }
            // Buttons other than left and right post nothing.
            if (message != 0) {
                // Every press, left or right, carries MK_LBUTTON, and every release carries 0.
                PostPointerInput(window, message, down ? MK_LBUTTON : 0, event.button.x, event.button.y);
            }
        }
        break;
    case SDL_MOUSEWHEEL:
        if (HWND window = WindowOfId(event.wheel.windowID); window != nullptr) {
            // A flipped wheel reports inverted values, so they are negated back.
            int notches = event.wheel.y;
            if (event.wheel.direction == SDL_MOUSEWHEEL_FLIPPED) {
                notches = -notches;
            }
            int x = 0;
            int y = 0;
            // The position comes from SDL's current mouse state, not from the wheel event.
            SDL_GetMouseState(&x, &y);
            // The delta is put in the high word of WPARAM, as WM_MOUSEWHEEL expects it: one notch
            // back gives -120, which as 16 bits is 0xFF88.
            const auto delta = static_cast<std::uint16_t>(static_cast<std::int16_t>(notches * 120));
            PostPointerInput(window, WM_MOUSEWHEEL, static_cast<WPARAM>(delta) << 16, x, y);
        }
        break;
    case SDL_KEYDOWN:
    case SDL_KEYUP:
        if (HWND window = WindowOfId(event.key.windowID); window != nullptr) {
            // Only keys that VirtualKeyOf maps are posted.
            if (const UINT key = VirtualKeyOf(event.key.keysym.sym); key != 0) {
                PostKeyInput(window, event.type == SDL_KEYDOWN ? WM_KEYDOWN : WM_KEYUP, key);
            }
        }
        break;
    case SDL_WINDOWEVENT:
        TranslateWindowEvent(event.window);
        break;
    default:
        break;
    }
}

void Wait(int timeoutMs)
{
    // Pending windows are presented before the wait, so that what is painted is on screen while
    // the program blocks.
    detail::PresentPendingWindows();
    SDL_Event event;
    // A return of 0 is a timeout or an error, and nothing is translated.
    if (SDL_WaitEventTimeout(&event, timeoutMs) == 0) {
        return;
    }
    // Every event already queued is translated in the same call. The flag makes Wake skip the push
    // for input posted meanwhile.
    t_translating = true;
    Translate(event);
    while (SDL_PollEvent(&event) != 0) {
        Translate(event);
    }
    t_translating = false;
}

// Any thread. Input translated inside Wait needs no wake: the loop looks at
// the queue as soon as Wait returns.
void Wake()
{
    // Disabled before Start has registered an event type and after Stop.
    if (!g_wakeEnabled.load() || t_translating) {
        return;
    }
    SDL_Event event{};
    // The event carries only its type; Translate ignores it in its default case, and its arrival
    // just ends SDL_WaitEventTimeout.
    event.type = TheDisplay().wakeEvent;
    SDL_PushEvent(&event);
}

// Shapes the window on the X server, one rectangle per row of the
// region. Other displays keep the window rectangular.
void ApplyShape(NativeWindow& native)
{
    // Not made yet: the shape stays in `native` and Realize applies it once it creates the window.
    if (native.window == nullptr) {
        return;
    }
    const auto x11 = X11WindowOf(native.window);
    if (!x11) {
        return;
    }
    Display* display = x11->display;
    const ::Window window = x11->window;
    int eventBase = 0;
    int errorBase = 0;
    // Without the SHAPE extension the window stays rectangular.
    if (XShapeQueryExtension(display, &eventBase, &errorBase) == False) {
        return;
    }
    if (!native.shape) {
        // A mask of None resets the bounding shape to the whole window.
        XShapeCombineMask(display, window, ShapeBounding, 0, 0, None, ShapeSet);
        XFlush(display);
        return;
    }
    std::vector<XRectangle> rows;
    const detail::Region& shape = *native.shape;
    // Row i of the region spans y = top + i. With top = 10, rows[2] = {4, 9} gives x 4, y 12,
    // width 5, height 1. Empty spans are skipped, and one rectangle per row in ascending y keeps
    // the YXBanded order.
    for (std::size_t index = 0; index < shape.rows.size(); ++index) {
        const detail::Span& span = shape.rows[index];
        if (span.right > span.left) {
            rows.push_back(XRectangle{static_cast<short>(span.left), static_cast<short>(shape.top + static_cast<int>(index)),
                                      static_cast<unsigned short>(span.right - span.left), 1});
        }
    }
    XShapeCombineRectangles(display, window, ShapeBounding, 0, 0, rows.data(), static_cast<int>(rows.size()),
                            ShapeSet, YXBanded);
    XFlush(display);
}

Uint32 FlagsOf(const detail::NativeWindowSpec& spec)
{
    // Every window is borderless because this layer draws its own frame, and is made hidden
    // because Show maps it.
    Uint32 flags = SDL_WINDOW_BORDERLESS | SDL_WINDOW_HIDDEN;
    if (spec.popup) {
        flags |= SDL_WINDOW_SKIP_TASKBAR;
    }
    if (spec.topmost) {
        flags |= SDL_WINDOW_ALWAYS_ON_TOP;
    }
    if (spec.tool) {
        flags |= SDL_WINDOW_TOOLTIP | SDL_WINDOW_SKIP_TASKBAR | SDL_WINDOW_ALWAYS_ON_TOP;
    }
    return flags;
}

// The SDL window is made when the window is first shown.
bool Realize(HWND handle, NativeWindow& native)
{
    // Each SDL window is made only once; later calls do nothing.
    if (native.window != nullptr) {
        return true;
    }
    // Without video, because Start failed or Stop has run, no window is made and Show does
    // nothing.
    if (!TheDisplay().video) {
        return false;
    }
    const RECT& box = native.spec.screenRect;
    // SDL needs positive sizes, so an empty rectangle gives a 1 by 1 window.
    const int width = std::max(1, static_cast<int>(box.right - box.left));
    const int height = std::max(1, static_cast<int>(box.bottom - box.top));
    const std::string title = Utf16ToUtf8(native.spec.title);
    native.window = SDL_CreateWindow(title.c_str(), box.left, box.top, width, height, FlagsOf(native.spec));
    if (native.window == nullptr) {
        std::fprintf(stderr, "SDL could not create a window: %s\n", SDL_GetError());
        return false;
    }
    // The id is registered before anything below can make the window report events, so they find
    // their handle.
    TheDisplay().byId[SDL_GetWindowID(native.window)] = handle;
    AskForNoDecorations(native.window);
    // Tool windows are never marked as dialogs.
    if (SDL_Window* owner = OwnerWindowOf(native); owner != nullptr && !native.spec.tool) {
        // Shown while its owner is disabled: the owner waits for it.
        MarkAsDialog(native.window, owner, IsWindowEnabled(native.spec.owner) == FALSE);
    }
    if (!native.spec.tool) {
        // Tool windows get no caption drag.
        LetCaptionDragWindow(native.window, handle);
    }
    ApplyShape(native);
    return true;
}

// SDL falls back to drivers that show nothing (offscreen, dummy) when no
// display answers; only a driver asked for by name may be one of those.
bool OnRealDisplay()
{
    const char* driver = SDL_GetCurrentVideoDriver();
    // Null when no video driver is initialised.
    if (driver == nullptr) {
        return false;
    }
    const std::string name = driver;
    const char* requested = std::getenv("SDL_VIDEODRIVER");
    // With SDL_VIDEODRIVER=offscreen, for example, the offscreen driver is accepted; a fallback
    // that SDL picked on its own is not.
    return name == "x11" || name == "wayland" || (requested != nullptr && name == requested);
}

} // namespace

bool Start()
{
    auto& display = TheDisplay();
    // A click that activates a window is also delivered to it as a press.
    SDL_SetHint(SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH, "1");
    // A window surface backed by a renderer makes SDL recreate the X window,
    // which would lose its shape; the plain framebuffer is also the cheaper.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    // The window does not ask the compositor to be bypassed.
    SDL_SetHint(SDL_HINT_VIDEO_X11_NET_WM_BYPASS_COMPOSITOR, "0");
    display.video = SDL_InitSubSystem(SDL_INIT_VIDEO) == 0;
    std::string fallbackDriver;
    if (display.video && !OnRealDisplay()) {
        // The driver name is copied so the report can still name it after the subsystem is shut
        // down.
        fallbackDriver = SDL_GetCurrentVideoDriver();
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        display.video = false;
    }
    if (!display.video) {
        ReportNoDisplay(fallbackDriver.empty() ? nullptr : fallbackDriver.c_str());
        return false;
    }
    // If no event type can be registered, Wake stays disabled and does nothing.
    display.wakeEvent = SDL_RegisterEvents(1);
    g_wakeEnabled = display.wakeEvent != static_cast<Uint32>(-1);
    SetLoopWaiter(LoopWaiter{Wait, Wake});
    return true;
}

void Stop()
{
    // Wakes stop and the loop waiter is removed before the windows go.
    g_wakeEnabled = false;
    SetLoopWaiter(LoopWaiter{});
    auto& display = TheDisplay();
    for (auto& [handle, native] : display.windows) {
        if (native.window != nullptr) {
            SDL_DestroyWindow(native.window);
        }
    }
    // Entries are cleared as well, so a later Show on an old handle finds nothing.
    display.windows.clear();
    display.byId.clear();
    if (display.video) {
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        display.video = false;
    }
}

void Create(HWND window, const detail::NativeWindowSpec& spec)
{
    // Only the spec is recorded; the window starts hidden, with no SDL window.
    NativeWindow native;
    native.spec = spec;
    TheDisplay().windows[window] = std::move(native);
}

void Destroy(HWND window)
{
    NativeWindow* native = Find(window);
    if (native == nullptr) {
        return;
    }
    if (native->window != nullptr) {
        // The id is removed from the map while the window still exists to report it.
        TheDisplay().byId.erase(SDL_GetWindowID(native->window));
        SDL_DestroyWindow(native->window);
    }
    TheDisplay().windows.erase(window);
}

void Show(HWND window, int command)
{
    NativeWindow* native = Find(window);
    if (native == nullptr) {
        return;
    }
    // Hiding never makes a window. The keyboard is handed back while this window still holds it,
    // before the unmap.
    if (command == SW_HIDE) {
        native->activateWhenShown = false;
        if (native->window != nullptr && !native->hidden) {
            native->hidden = true;
            HandKeyboardBack(native->window, OwnerWindowOf(*native));
            HideWithoutWaiting(native->window);
        }
        return;
    }
    // Every other command makes the window first and does nothing if that fails.
    if (!Realize(window, *native)) {
        return;
    }
    const bool wasHidden = native->hidden;
    native->hidden = false;
    switch (command) {
    case SW_MINIMIZE:
        // A newly shown window is mapped before it is iconified.
        if (wasHidden) {
            ShowWithoutWaiting(native->window);
        }
        SDL_MinimizeWindow(native->window);
        break;
    case SW_RESTORE:
        // Mapping an iconified window restores it.
        ShowWithoutWaiting(native->window);
        break;
    default:
        if (wasHidden) {
            ShowWithoutWaiting(native->window);
        }
        // The window is raised and takes the keyboard once the display has
        // shown it: a dialog or message box even where no window manager
        // hands the focus over.
        native->activateWhenShown = command != SW_SHOWNA && !native->spec.tool;
        // When SDL already reports the window shown, no further SHOWN event comes, so it is
        // activated now.
        if (native->activateWhenShown && (SDL_GetWindowFlags(native->window) & SDL_WINDOW_SHOWN) != 0) {
            Activate(*native);
        }
        break;
    }
    // Every showing command, minimise and restore included, marks the window exposed.
    detail::NativeWindowExposed(window);
}

void Move(HWND window, const RECT& screenRect)
{
    NativeWindow* native = Find(window);
    if (native == nullptr) {
        return;
    }
    // The size is compared with the stored spec before that is overwritten.
    const bool resized = screenRect.Width() != native->spec.screenRect.Width() ||
                         screenRect.Height() != native->spec.screenRect.Height();
    native->spec.screenRect = screenRect;
    // No SDL window yet: only the spec changes, for Realize to use.
    if (native->window == nullptr) {
        return;
    }
    if (resized) {
        SDL_SetWindowSize(native->window, std::max(1, screenRect.Width()), std::max(1, screenRect.Height()));
        // The shape is set again only when the size changes, not after a plain move.
        ApplyShape(*native);
    }
    SDL_SetWindowPosition(native->window, screenRect.left, screenRect.top);
}

void SetTitle(HWND window, const std::u16string& title)
{
    NativeWindow* native = Find(window);
    if (native == nullptr) {
        return;
    }
    native->spec.title = title;
    if (native->window != nullptr) {
        SDL_SetWindowTitle(native->window, Utf16ToUtf8(title).c_str());
    }
}

// The width and height are unused; the region is copied, so the caller's may go.
void SetShape(HWND window, const detail::Region* shape, int, int)
{
    NativeWindow* native = Find(window);
    if (native == nullptr) {
        return;
    }
    native->shape = shape == nullptr ? std::nullopt : std::optional<detail::Region>(*shape);
    ApplyShape(*native);
}

void Present(HWND window, const detail::Surface& surface, const RECT& area)
{
    NativeWindow* native = Find(window);
    // Windows without an SDL window and empty surfaces are skipped.
    if (native == nullptr || native->window == nullptr || surface.width < 1 || surface.height < 1) {
        return;
    }
    SDL_Surface* target = SDL_GetWindowSurface(native->window);
    if (target == nullptr) {
        return;
    }
    // The pixels are wrapped without a copy and the wrapper is freed right after the blit. Each
    // pixel takes 32 bits, so a 300-pixel row has a pitch of 1200; SDL only reads the source.
    SDL_Surface* source = SDL_CreateRGBSurfaceWithFormatFrom(
        const_cast<std::uint32_t*>(surface.pixels.data()), surface.width, surface.height, 32, surface.width * 4,
        SDL_PIXELFORMAT_RGB888);
    if (source == nullptr) {
        return;
    }
    SDL_Rect rect{area.left, area.top, area.right - area.left, area.bottom - area.top};
    // SDL_BlitSurface writes the clipped rectangle back into its destination, so a copy keeps
    // `rect` for the update below.
    SDL_Rect destination = rect;
    SDL_BlitSurface(source, &rect, target, &destination);
    SDL_FreeSurface(source);
    // Only the blitted area is pushed to the screen.
    SDL_UpdateWindowSurfaceRects(native->window, &rect, 1);
}

bool CursorPosition(POINT& point)
{
    if (!TheDisplay().video) {
        return false;
    }
    int x = 0;
    int y = 0;
    // Desktop coordinates, not relative to any window.
    SDL_GetGlobalMouseState(&x, &y);
    point = POINT{x, y};
    return true;
}

void CaptureMouse(bool captured)
{
    if (TheDisplay().video) {
        SDL_CaptureMouse(captured ? SDL_TRUE : SDL_FALSE);
    }
}

SIZE ScreenSize()
{
    SDL_Rect bounds{};
    // Uses display 0's usable bounds, which leave out panels and taskbars, and falls back to 1920
    // by 1080 without video or on failure.
    if (TheDisplay().video && SDL_GetDisplayUsableBounds(0, &bounds) == 0 && bounds.w > 0 && bounds.h > 0) {
        return SIZE{bounds.w, bounds.h};
    }
    return SIZE{1920, 1080};
}

} // namespace platform::Sdl2Windows
