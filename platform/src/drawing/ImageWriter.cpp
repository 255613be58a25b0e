/*
 * Saves a Surface as an image file after mapping its path through MapPath. A path ending in .png,
 * in any letter case, is written through libpng's simplified API, and the optional shape sets each
 * pixel's alpha. Every other path gets an uncompressed 24-bit BMP that ignores the shape. Empty
 * surfaces are refused.
 */
#include "ImageWriter.h"

#include <png.h>

#include <cctype>
#include <cstdio>
#include <fstream>
#include <vector>

#include "GdiObjects.h"
#include "platform/Drawing.h"
#include "platform/Paths.h"

namespace platform::detail {

namespace {

bool EndsWithPng(const std::string& path)
{
    if (path.size() < 4) {
        return false;
    }
    std::string ending = path.substr(path.size() - 4);
    for (char& c : ending) {
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    return ending == ".png";
}

bool WritePng(const Surface& surface, const std::string& path, const Region* shape)
{
    // The surface pixel holds red in bits 16 to 23, green in 8 to 15 and blue in 0 to 7. They are
    // unpacked into top-down RGBA bytes.
    std::vector<std::uint8_t> rgba(static_cast<std::size_t>(surface.width) * surface.height * 4);
    for (int y = 0; y < surface.height; ++y) {
        const std::uint32_t* row = surface.Row(y);
        for (int x = 0; x < surface.width; ++x) {
            std::uint8_t* out = rgba.data() + (static_cast<std::size_t>(y) * surface.width + x) * 4;
            out[0] = static_cast<std::uint8_t>(row[x] >> 16);
            out[1] = static_cast<std::uint8_t>(row[x] >> 8);
            out[2] = static_cast<std::uint8_t>(row[x]);
            // Without a shape every pixel is opaque; with one, pixels outside it become fully
            // transparent.
            out[3] = shape == nullptr || shape->Contains(x, y) ? 255 : 0;
        }
    }
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = static_cast<png_uint_32>(surface.width);
    image.height = static_cast<png_uint_32>(surface.height);
    image.format = PNG_FORMAT_RGBA;
    // A row stride of 0 tells libpng the rows are packed, width * 4 bytes each.
    const bool written = png_image_write_to_file(&image, path.c_str(), 0, rgba.data(), 0, nullptr) != 0;
    png_image_free(&image);
    return written;
}

void PutU32(std::vector<char>& out, std::uint32_t value)
{
    for (int i = 0; i < 4; ++i) {
        out.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
    }
}

void PutU16(std::vector<char>& out, std::uint16_t value)
{
    out.push_back(static_cast<char>(value & 0xFF));
    out.push_back(static_cast<char>(value >> 8));
}

bool WriteBmp(const Surface& surface, const std::string& path)
{
    // BMP rows are padded to a multiple of four bytes: width 5 gives 15 bytes, rounded to a stride
    // of 16.
    const std::uint32_t stride = ((static_cast<std::uint32_t>(surface.width) * 3 + 3) / 4) * 4;
    const std::uint32_t pixelBytes = stride * static_cast<std::uint32_t>(surface.height);
    std::vector<char> out;
    out.reserve(54 + pixelBytes);
    // File header, 14 bytes: signature, total size, reserved, and pixel data offset 54. It is
    // followed by the 40-byte info header: size, width, and positive height (rows stored
    // bottom-up), one plane, 24 bits, no compression, image size, resolutions in pixels per metre
    // and two zero colour counts.
    out.push_back('B');
    out.push_back('M');
    PutU32(out, 54 + pixelBytes);
    PutU32(out, 0);
    PutU32(out, 54);
    PutU32(out, 40);
    PutU32(out, static_cast<std::uint32_t>(surface.width));
    PutU32(out, static_cast<std::uint32_t>(surface.height));
    PutU16(out, 1);
    PutU16(out, 24);
    PutU32(out, 0);
    PutU32(out, pixelBytes);
    PutU32(out, 2835);
    PutU32(out, 2835);
    PutU32(out, 0);
    PutU32(out, 0);
    // Rows are written from the bottom of the surface up, each pixel as blue, green, red bytes,
    // followed by zero padding to the stride.
    for (int y = surface.height - 1; y >= 0; --y) {
        const std::uint32_t* row = surface.Row(y);
        for (int x = 0; x < surface.width; ++x) {
            out.push_back(static_cast<char>(row[x] & 0xFF));
            out.push_back(static_cast<char>((row[x] >> 8) & 0xFF));
            out.push_back(static_cast<char>((row[x] >> 16) & 0xFF));
        }
        for (std::uint32_t pad = static_cast<std::uint32_t>(surface.width) * 3; pad < stride; ++pad) {
            out.push_back(0);
        }
    }
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file.write(out.data(), static_cast<std::streamsize>(out.size()));
    // False when the file could not be opened or the write failed.
    return static_cast<bool>(file);
}

} // namespace

bool WriteImageFile(const Surface& surface, const std::string& path, const Region* shape)
{
    if (surface.width < 1 || surface.height < 1) {
        return false;
    }
    const std::string mapped = MapPath(path);
    return EndsWithPng(mapped) ? WritePng(surface, mapped, shape) : WriteBmp(surface, mapped);
}

} // namespace platform::detail

namespace platform {

bool SaveBitmapImage(HBITMAP bitmap, const std::string& path)
{
    auto object = detail::FindBitmap(bitmap);
    // Unknown handles and bitmaps without a surface give false. No shape is passed, so a PNG is
    // fully opaque.
    return object && object->surface && detail::WriteImageFile(*object->surface, path);
}

} // namespace platform
