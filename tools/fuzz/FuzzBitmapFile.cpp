// Fuzz target of the BMP reader: a picture it accepts has a size the layer
// allows; every offset in the file is checked against its length, which
// AddressSanitizer holds it to (the input is an exact heap copy).
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string_view>

#include "BmpReader.h"
#include "GdiObjects.h"
#include "FuzzSupport.h"

// The target calls the decoder, not LoadBitmapFile, which alone hands the
// picture to the handle table; that table (and the fonts behind it) is not
// linked, so its one entry point used here is a place-holder.
namespace platform::detail {
HBITMAP RegisterBitmap(std::shared_ptr<Surface>)
{
    std::abort();
}
} // namespace platform::detail

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const auto surface =
        platform::detail::DecodeBmp(std::string_view(reinterpret_cast<const char*>(data), size));
    if (surface) {
        fuzz::Reached();
        fuzz::Require(surface->width >= 1 && surface->height >= 1 && surface->width <= 16384 &&
                      surface->height <= 16384);
        fuzz::Require(surface->pixels.size() == static_cast<std::size_t>(surface->width) * surface->height);
    }
    return 0;
}
