#pragma once

#include <memory>

#include "FontFace.h"
#include "Region.h"
#include "Surface.h"
#include "platform/GraphicsTypes.h"

// Internal: the drawing objects behind the handles, and the handle table.
// Handles are numbers looked up in one table, so a stale or foreign handle
// finds nothing instead of memory. Objects are shared: a device context
// keeps what is selected into it alive after its handle was deleted.
namespace platform::detail {

enum class GdiKind { Bitmap, Pen, Brush, Font, Region };

struct GdiObject {
    explicit GdiObject(GdiKind k) : kind(k) {}
    virtual ~GdiObject() = default;
    GdiKind kind;
    bool stock = false;
};

struct BitmapObject final : GdiObject {
    BitmapObject() : GdiObject(GdiKind::Bitmap) {}
    std::shared_ptr<Surface> surface;
};

struct PenObject final : GdiObject {
    PenObject() : GdiObject(GdiKind::Pen) {}
    int style = 0;
    int width = 1;
    COLORREF colour = 0;
};

struct BrushObject final : GdiObject {
    BrushObject() : GdiObject(GdiKind::Brush) {}
    bool hollow = false;
    COLORREF colour = 0;
};

struct FontObject final : GdiObject {
    FontObject() : GdiObject(GdiKind::Font) {}
    std::shared_ptr<FontFace> face;
    LOGFONT request;
};

struct RegionObject final : GdiObject {
    RegionObject() : GdiObject(GdiKind::Region) {}
    Region region;
};

HGDIOBJ RegisterObject(std::shared_ptr<GdiObject> object);
std::shared_ptr<GdiObject> FindObject(HGDIOBJ handle);
// Drops the handle; false when it was unknown.
bool ForgetObject(HGDIOBJ handle);
HGDIOBJ HandleOfObject(const GdiObject* object); // null when it has none (deleted)

template <typename T>
std::shared_ptr<T> FindObjectAs(HGDIOBJ handle)
{
    return std::dynamic_pointer_cast<T>(FindObject(handle));
}

inline std::shared_ptr<BitmapObject> FindBitmap(HBITMAP handle)
{
    return FindObjectAs<BitmapObject>(handle);
}
inline std::shared_ptr<RegionObject> FindRegion(HRGN handle)
{
    return FindObjectAs<RegionObject>(handle);
}

// A bitmap handle around a surface (screenshots, tests).
HBITMAP RegisterBitmap(std::shared_ptr<Surface> surface);

// The font a new context starts with.
std::shared_ptr<FontObject> DefaultFont();

} // namespace platform::detail
