/*
 * Keeps the handle table that maps numeric handles to drawing objects and device contexts, and
 * builds the stock pens, brushes and the default font on first use. Objects are held by shared_ptr
 * in one map with a reverse map from object address to handle. Deleting a handle therefore only
 * drops the table's reference, and any context that still selects the object keeps it alive.
 * Device contexts are owned outright by the table and destroyed when forgotten. The public
 * GDI-style calls here create and delete contexts, swap objects in and out of them, and set or get
 * their text and background state.
 */
#include "GdiObjects.h"

#include <unordered_map>
#include <utility>

#include "DeviceContext.h"

namespace platform::detail {

namespace {

struct HandleTable {
    // One counter serves objects and contexts, so a given value is never both an HDC and an
    // HGDIOBJ. Take advances before returning, so the first handle is 0x10010 and zero is never
    // produced.
    std::uintptr_t next = 0x10000;
    std::unordered_map<std::uintptr_t, std::shared_ptr<GdiObject>> objects;
    // Reverse map from object address to handle, so a context can report which handle its selected
    // object was registered under.
    std::unordered_map<const GdiObject*, std::uintptr_t> handles;
    std::unordered_map<std::uintptr_t, std::unique_ptr<DeviceContext>> contexts;

    std::uintptr_t Take()
    {
        next += 0x10;
        return next;
    }
};

HandleTable& Table()
{
    // The table is allocated and never destroyed, so lookups keep working while static objects are
    // torn down at exit.
    static HandleTable* table = new HandleTable; // objects may be released during process exit
    return *table;
}

} // namespace

HGDIOBJ RegisterObject(std::shared_ptr<GdiObject> object)
{
    // A null object gets a null handle and no table entry.
    if (!object) {
        return nullptr;
    }
    auto& table = Table();
    const std::uintptr_t value = table.Take();
    table.handles[object.get()] = value;
    table.objects.emplace(value, std::move(object));
    return reinterpret_cast<HGDIOBJ>(value);
}

std::shared_ptr<GdiObject> FindObject(HGDIOBJ handle)
{
    auto& table = Table();
    auto found = table.objects.find(reinterpret_cast<std::uintptr_t>(handle));
    return found == table.objects.end() ? nullptr : found->second;
}

bool ForgetObject(HGDIOBJ handle)
{
    auto& table = Table();
    auto found = table.objects.find(reinterpret_cast<std::uintptr_t>(handle));
    if (found == table.objects.end()) {
        return false;
    }
    // The reverse entry is erased first, while found->second still holds the object. Erasing the
    // map entry may release the last reference.
    table.handles.erase(found->second.get());
    table.objects.erase(found);
    return true;
}

HGDIOBJ HandleOfObject(const GdiObject* object)
{
    auto& table = Table();
    auto found = table.handles.find(object);
    // Returns null once the object's handle has been forgotten, even if the object itself is still
    // alive in a context.
    return found == table.handles.end() ? nullptr : reinterpret_cast<HGDIOBJ>(found->second);
}

HBITMAP RegisterBitmap(std::shared_ptr<Surface> surface)
{
    auto bitmap = std::make_shared<BitmapObject>();
    bitmap->surface = std::move(surface);
    return static_cast<HBITMAP>(RegisterObject(std::move(bitmap)));
}

DeviceContext* FindContext(HDC dc)
{
    auto& table = Table();
    auto found = table.contexts.find(reinterpret_cast<std::uintptr_t>(dc));
    return found == table.contexts.end() ? nullptr : found->second.get();
}

namespace {

// Contexts share the object counter, so an HDC never equals a live object handle.
HDC RegisterContext(std::unique_ptr<DeviceContext> context)
{
    auto& table = Table();
    const std::uintptr_t value = table.Take();
    table.contexts.emplace(value, std::move(context));
    return reinterpret_cast<HDC>(value);
}

bool ForgetContext(HDC dc)
{
    return Table().contexts.erase(reinterpret_cast<std::uintptr_t>(dc)) > 0;
}

std::shared_ptr<PenObject> MakePen(int style, int width, COLORREF colour)
{
    auto pen = std::make_shared<PenObject>();
    pen->style = style;
    pen->width = width;
    pen->colour = colour;
    return pen;
}

std::shared_ptr<BrushObject> MakeBrush(bool hollow, COLORREF colour)
{
    auto brush = std::make_shared<BrushObject>();
    brush->hollow = hollow;
    brush->colour = colour;
    return brush;
}

struct StockObjects {
    // Indexed directly by the stock object constants; entries not filled below stay null.
    HGDIOBJ handles[18] = {};
};

StockObjects& Stock()
{
    // Built on first call; each stock object is marked stock so DeleteObject leaves it registered.
    static StockObjects* stock = [] {
        auto* objects = new StockObjects;
        auto remember = [&](int index, std::shared_ptr<GdiObject> object) {
            object->stock = true;
            objects->handles[index] = RegisterObject(std::move(object));
        };
        remember(WHITE_BRUSH, MakeBrush(false, RGB(255, 255, 255)));
        remember(LTGRAY_BRUSH, MakeBrush(false, RGB(192, 192, 192)));
        remember(GRAY_BRUSH, MakeBrush(false, RGB(128, 128, 128)));
        remember(DKGRAY_BRUSH, MakeBrush(false, RGB(64, 64, 64)));
        remember(BLACK_BRUSH, MakeBrush(false, RGB(0, 0, 0)));
        remember(NULL_BRUSH, MakeBrush(true, 0));
        remember(WHITE_PEN, MakePen(PS_SOLID, 1, RGB(255, 255, 255)));
        remember(BLACK_PEN, MakePen(PS_SOLID, 1, RGB(0, 0, 0)));
        remember(NULL_PEN, MakePen(PS_NULL, 1, 0));
        return objects;
    }();
    return *stock;
}

} // namespace

std::shared_ptr<FontObject> DefaultFont()
{
    // Created once and registered like any object, so GetStockObject(DEFAULT_GUI_FONT) can find
    // its handle. The face name is copied including its terminating null, since std::end covers
    // the whole array.
    static std::shared_ptr<FontObject> font = [] {
        auto object = std::make_shared<FontObject>();
        object->stock = true;
        object->request.lfHeight = -11;
        object->request.lfWeight = 400;
        const char16_t name[] = u"MS Shell Dlg";
        std::copy(std::begin(name), std::end(name), object->request.lfFaceName);
        object->face = OpenFontFace(object->request);
        RegisterObject(object);
        return object;
    }();
    return font;
}

RECT DeviceContext::ToSurface(const RECT& logical) const
{
    // No surface means nothing can show, so the result is empty.
    if (!surface) {
        return RECT{};
    }
    return Intersect(Offset(logical, origin.x, origin.y), clip);
}

void DeviceContext::MarkDrawn(const RECT& surfaceRect)
{
    // drawn grows to cover every area marked since creation; FinishWindowContext returns it.
    drawn = Union(drawn, surfaceRect);
}

HDC CreateWindowContext(HWND window, std::shared_ptr<Surface> surface, POINT origin, RECT clip)
{
    auto context = std::make_unique<DeviceContext>();
    // memory = false marks a window context. DeleteDC and bitmap selection refuse such contexts,
    // and only FinishWindowContext ends them.
    context->memory = false;
    context->window = window;
    if (surface) {
        // The clip is limited to the surface, and fullClip takes the same value, so SelectClipRgn
        // with a null region restores this limited clip.
        clip = Intersect(clip, surface->Bounds());
    }
    context->surface = std::move(surface);
    context->origin = origin;
    context->clip = clip;
    context->fullClip = clip;
    context->pen = std::static_pointer_cast<PenObject>(FindObject(Stock().handles[BLACK_PEN]));
    context->brush = std::static_pointer_cast<BrushObject>(FindObject(Stock().handles[WHITE_BRUSH]));
    context->font = DefaultFont();
    return RegisterContext(std::move(context));
}

RECT FinishWindowContext(HDC dc)
{
    DeviceContext* context = FindContext(dc);
    if (context == nullptr || context->memory) {
        return RECT{};
    }
    // The drawn area is copied out before ForgetContext destroys the context.
    const RECT drawn = context->drawn;
    ForgetContext(dc);
    return drawn;
}

void FillSurface(Surface& surface, const RECT& area, std::uint32_t pixel)
{
    // Clipping to the surface bounds keeps row and column writes inside the pixel buffer whatever
    // area is passed.
    const RECT clipped = Intersect(area, surface.Bounds());
    for (int y = clipped.top; y < clipped.bottom; ++y) {
        FillPixels(surface.Row(y) + clipped.left, clipped.right - clipped.left, pixel);
    }
}

} // namespace platform::detail

namespace platform {

using namespace detail;

// The argument is ignored. The new context starts as a memory context with no surface, so drawing
// through it does nothing until a bitmap is selected.
HDC CreateCompatibleDC(HDC)
{
    auto context = std::make_unique<DeviceContext>();
    context->pen = std::static_pointer_cast<PenObject>(FindObject(Stock().handles[BLACK_PEN]));
    context->brush = std::static_pointer_cast<BrushObject>(FindObject(Stock().handles[WHITE_BRUSH]));
    context->font = DefaultFont();
    return RegisterContext(std::move(context));
}

BOOL DeleteDC(HDC dc)
{
    DeviceContext* context = FindContext(dc);
    // Window contexts are refused here; they end through FinishWindowContext.
    if (context == nullptr || !context->memory) {
        return FALSE;
    }
    return ForgetContext(dc) ? TRUE : FALSE;
}

HGDIOBJ GetStockObject(int which)
{
    if (which == DEFAULT_GUI_FONT) {
        return HandleOfObject(DefaultFont().get());
    }
    // Out-of-range indexes give null, as do in-range slots no stock object was built for.
    if (which < 0 || which >= static_cast<int>(std::size(Stock().handles))) {
        return nullptr;
    }
    return Stock().handles[which];
}

BOOL DeleteObject(HGDIOBJ object)
{
    auto found = FindObject(object);
    if (!found) {
        return FALSE;
    }
    // Stock objects report success but stay registered.
    if (found->stock) {
        return TRUE;
    }
    return ForgetObject(object) ? TRUE : FALSE;
}

HGDIOBJ SelectObject(HDC dc, HGDIOBJ object)
{
    DeviceContext* context = FindContext(dc);
    auto found = FindObject(object);
    if (context == nullptr || !found) {
        return nullptr;
    }
    switch (found->kind) {
    case GdiKind::Bitmap: {
        if (!context->memory) {
            return nullptr;
        }
        // Selecting a bitmap resets the origin and makes its full bounds the clip, dropping any
        // earlier narrowing. A bitmap without a surface leaves an empty clip.
        auto previous = std::exchange(context->bitmap, std::static_pointer_cast<BitmapObject>(found));
        context->surface = context->bitmap->surface;
        context->origin = POINT{};
        context->clip = context->surface ? context->surface->Bounds() : RECT{};
        context->fullClip = context->clip;
        // The previous object's handle is null when nothing was selected or when its handle has
        // since been deleted.
        return previous ? HandleOfObject(previous.get()) : nullptr;
    }
    case GdiKind::Pen: {
        auto previous = std::exchange(context->pen, std::static_pointer_cast<PenObject>(found));
        return previous ? HandleOfObject(previous.get()) : nullptr;
    }
    case GdiKind::Brush: {
        auto previous = std::exchange(context->brush, std::static_pointer_cast<BrushObject>(found));
        return previous ? HandleOfObject(previous.get()) : nullptr;
    }
    case GdiKind::Font: {
        auto previous = std::exchange(context->font, std::static_pointer_cast<FontObject>(found));
        return previous ? HandleOfObject(previous.get()) : nullptr;
    }
    // Regions cannot be selected; the call returns null and the context is unchanged.
    case GdiKind::Region:
        break;
    }
    return nullptr;
}

HGDIOBJ GetCurrentObject(HDC dc, int kind)
{
    DeviceContext* context = FindContext(dc);
    if (context == nullptr) {
        return nullptr;
    }
    switch (kind) {
    case OBJ_PEN:
        return context->pen ? HandleOfObject(context->pen.get()) : nullptr;
    case OBJ_BRUSH:
        return context->brush ? HandleOfObject(context->brush.get()) : nullptr;
    case OBJ_FONT:
        return context->font ? HandleOfObject(context->font.get()) : nullptr;
    case OBJ_BITMAP:
        return context->bitmap ? HandleOfObject(context->bitmap.get()) : nullptr;
    default:
        return nullptr;
    }
}

HPEN CreatePen(int style, int width, COLORREF colour)
{
    // Widths below 1, including zero and negatives, become 1.
    return static_cast<HPEN>(RegisterObject(MakePen(style, std::max(1, width), colour)));
}

HBRUSH CreateSolidBrush(COLORREF colour)
{
    return static_cast<HBRUSH>(RegisterObject(MakeBrush(false, colour)));
}

COLORREF GetSysColor(int index)
{
    switch (index) {
    case COLOR_WINDOW:
        return RGB(255, 255, 255);
    case COLOR_WINDOWTEXT:
    case COLOR_INFOTEXT:
        return RGB(0, 0, 0);
    case COLOR_BTNFACE:
        return RGB(240, 240, 240);
    case COLOR_INFOBK:
        return RGB(255, 255, 225);
    default:
        return RGB(255, 255, 255);
    }
}

HBRUSH GetSysColorBrush(int index)
{
    static std::unordered_map<int, HBRUSH> brushes;
    auto found = brushes.find(index);
    // The cached handle is reused while it is still registered; otherwise a new brush is made and
    // cached under the same index.
    if (found != brushes.end() && FindObject(found->second)) {
        return found->second;
    }
    auto brush = MakeBrush(false, GetSysColor(index));
    // Marked stock so DeleteObject on a system colour brush leaves it registered.
    brush->stock = true;
    const HBRUSH handle = static_cast<HBRUSH>(RegisterObject(std::move(brush)));
    brushes[index] = handle;
    return handle;
}

COLORREF SetTextColor(HDC dc, COLORREF colour)
{
    DeviceContext* context = FindContext(dc);
    return context == nullptr ? CLR_INVALID : std::exchange(context->textColour, colour);
}

COLORREF SetBkColor(HDC dc, COLORREF colour)
{
    DeviceContext* context = FindContext(dc);
    return context == nullptr ? CLR_INVALID : std::exchange(context->backgroundColour, colour);
}

int SetBkMode(HDC dc, int mode)
{
    DeviceContext* context = FindContext(dc);
    // Only TRANSPARENT and OPAQUE are accepted; others return 0 and leave the mode unchanged.
    if (context == nullptr || (mode != TRANSPARENT && mode != OPAQUE)) {
        return 0;
    }
    return std::exchange(context->backgroundMode, mode);
}

COLORREF GetTextColor(HDC dc)
{
    DeviceContext* context = FindContext(dc);
    return context == nullptr ? CLR_INVALID : context->textColour;
}

COLORREF GetBkColor(HDC dc)
{
    DeviceContext* context = FindContext(dc);
    return context == nullptr ? CLR_INVALID : context->backgroundColour;
}

int GetBkMode(HDC dc)
{
    DeviceContext* context = FindContext(dc);
    return context == nullptr ? 0 : context->backgroundMode;
}

} // namespace platform
