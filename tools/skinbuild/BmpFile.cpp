/*
 * Writes a picture as an uncompressed 24-bit Windows bitmap. The 14-byte file header and the
 * 40-byte info header are built field by field in little-endian order. The rows follow from the
 * bottom one up, each pixel's three bytes reversed and each row padded to a multiple of four
 * bytes.
 */
#include "BmpFile.h"

#include <cstdint>

namespace skinbuild {

namespace {

// Appends the low `size` bytes of value, least significant first; only 2 and 4 are used here.
void PutLittleEndian(std::string& bytes, std::uint32_t value, int size)
{
    for (int i = 0; i < size; ++i) {
        bytes.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
    }
}

constexpr std::uint32_t kFileHeaderSize = 14;
constexpr std::uint32_t kInfoHeaderSize = 40;
constexpr std::uint32_t kPixelsPerMetreAt96Dpi = 3780;

} // namespace

std::string EncodeBmp(const Raster& picture)
{
    // Three bytes a pixel, rounded up to a multiple of four: width 5 gives 15, and (15 + 3) & ~3 =
    // 16, so each row gets one pad byte.
    const std::uint32_t rowSize = (static_cast<std::uint32_t>(picture.width) * 3 + 3) & ~3u;
    const std::uint32_t imageSize = rowSize * static_cast<std::uint32_t>(picture.height);
    const std::uint32_t offset = kFileHeaderSize + kInfoHeaderSize;

    std::string bytes;
    bytes.reserve(offset + imageSize);
    bytes += "BM";
    PutLittleEndian(bytes, offset + imageSize, 4);
    PutLittleEndian(bytes, 0, 4); // two reserved words
    PutLittleEndian(bytes, offset, 4);

    PutLittleEndian(bytes, kInfoHeaderSize, 4);
    PutLittleEndian(bytes, static_cast<std::uint32_t>(picture.width), 4);
    PutLittleEndian(bytes, static_cast<std::uint32_t>(picture.height), 4);
    PutLittleEndian(bytes, 1, 2);  // planes
    PutLittleEndian(bytes, 24, 2); // bits per pixel
    PutLittleEndian(bytes, 0, 4);  // BI_RGB
    PutLittleEndian(bytes, imageSize, 4);
    PutLittleEndian(bytes, kPixelsPerMetreAt96Dpi, 4);
    PutLittleEndian(bytes, kPixelsPerMetreAt96Dpi, 4);
    PutLittleEndian(bytes, 0, 4); // colours used
    PutLittleEndian(bytes, 0, 4); // important colours

    const std::string padding(rowSize - static_cast<std::uint32_t>(picture.width) * 3, '\0');
    for (int y = picture.height - 1; y >= 0; --y) {
        for (int x = 0; x < picture.width; ++x) {
            // The raster holds red, green, blue in that order, and the file wants blue first.
            const std::uint8_t* pixel = picture.At(x, y);
            bytes.push_back(static_cast<char>(pixel[2]));
            bytes.push_back(static_cast<char>(pixel[1]));
            bytes.push_back(static_cast<char>(pixel[0]));
        }
        bytes += padding;
    }
    return bytes;
}

} // namespace skinbuild
