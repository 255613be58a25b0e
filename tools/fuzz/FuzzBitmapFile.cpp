// Fuzz target of the BMP reader: the input is a skin bitmap file, loaded by
// LoadBitmapFile as the skin loads it (read as far as its headers say, then
// decoded). A picture it accepts has a size the layer allows, and is the
// picture the decoder makes of the whole file: nothing the picture needs
// lies beyond what was read. Every offset in the file is checked against
// its length, which AddressSanitizer holds the decoder to (the input is an
// exact heap copy).
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>

#include "BmpReader.h"
#include "FuzzSupport.h"
#include "GdiObjects.h"
#include "platform/Drawing.h"

// The handle table (and the fonts behind it) is not linked: the picture
// LoadBitmapFile hands over is kept here instead.
namespace platform::detail {

std::shared_ptr<Surface> g_registeredSurface;

HBITMAP RegisterBitmap(std::shared_ptr<Surface> surface)
{
    g_registeredSurface = std::move(surface);
    return reinterpret_cast<HBITMAP>(&g_registeredSurface);
}

} // namespace platform::detail

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using platform::detail::g_registeredSurface;
    fuzz::WriteInputFile("skin.bmp", data, size);
    g_registeredSurface.reset();
    const HBITMAP loaded = platform::LoadBitmapFile("skin.bmp");
    const auto decoded =
        platform::detail::DecodeBmp(std::string_view(reinterpret_cast<const char*>(data), size));
    fuzz::Require((loaded != nullptr) == (g_registeredSurface != nullptr));
    if (!loaded) {
        fuzz::Require(decoded == nullptr || static_cast<std::uint64_t>(decoded->width) * decoded->height >
                                                platform::detail::kLargestBitmapPixels);
        return 0;
    }
    fuzz::Reached();
    const platform::detail::Surface& surface = *g_registeredSurface;
    fuzz::Require(surface.width >= 1 && surface.height >= 1 && surface.width <= 16384 && surface.height <= 16384);
    fuzz::Require(static_cast<std::uint64_t>(surface.width) * surface.height <= platform::detail::kLargestBitmapPixels);
    fuzz::Require(surface.pixels.size() == static_cast<std::size_t>(surface.width) * surface.height);
    fuzz::Require(decoded != nullptr && decoded->width == surface.width && decoded->height == surface.height &&
                  decoded->pixels == surface.pixels);
    return 0;
}
