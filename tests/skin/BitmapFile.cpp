/*
 * Reads an uncompressed 24- or 32-bit BMP into a top-down, row-major array of RGB colours for skin
 * tests. Load reads the whole file into memory and hands it to Parse. Parse checks the headers and
 * the pixel extent, then converts each padded, BGR-ordered row into m_pixels. At, IsWhite and
 * SamePixels only read that array and its dimensions.
 */
#include "BitmapFile.h"

#include <fstream>
#include <sstream>

namespace skintest {

namespace {

// Little-endian: bytes are folded from the highest one down, so bytes 36 00 00 00 give 0x36, 54.
// There is no bounds check; Parse only reads offsets below 54 after its size check.
std::uint32_t ReadUnsigned(const std::string& bytes, std::size_t offset, int size)
{
    std::uint32_t value = 0;
    for (int i = size - 1; i >= 0; --i) {
        value = (value << 8) | static_cast<std::uint8_t>(bytes[offset + static_cast<std::size_t>(i)]);
    }
    return value;
}

} // namespace

std::optional<BitmapFile> BitmapFile::Parse(const std::string& bytes, std::string& reason)
{
    // 54 bytes is the 14-byte file header plus the smallest 40-byte info header.
    if (bytes.size() < 54 || bytes[0] != 'B' || bytes[1] != 'M') {
        reason = "not a bitmap file";
        return std::nullopt;
    }
    if (ReadUnsigned(bytes, 2, 4) != bytes.size()) {
        reason = "the file header's size is not the file's size";
        return std::nullopt;
    }
    const std::uint32_t pixelOffset = ReadUnsigned(bytes, 10, 4);
    const std::uint32_t headerSize = ReadUnsigned(bytes, 14, 4);
    const auto width = static_cast<std::int32_t>(ReadUnsigned(bytes, 18, 4));
    const auto height = static_cast<std::int32_t>(ReadUnsigned(bytes, 22, 4));
    const std::uint32_t planes = ReadUnsigned(bytes, 26, 2);
    const std::uint32_t bits = ReadUnsigned(bytes, 28, 2);
    const std::uint32_t compression = ReadUnsigned(bytes, 30, 4);
    // The pixel data must start at or after the end of both headers.
    if (headerSize < 40 || 14 + headerSize > pixelOffset) {
        reason = "unexpected info header size " + std::to_string(headerSize);
        return std::nullopt;
    }
    if (width <= 0 || height == 0 || planes != 1) {
        reason = "bad dimensions or planes";
        return std::nullopt;
    }
    if ((bits != 24 && bits != 32) || compression != 0) {
        reason = "not 24 or 32 bits per pixel with BI_RGB";
        return std::nullopt;
    }
    BitmapFile file;
    file.m_width = width;
    // A negative height marks top-down rows; the stored height is always positive.
    file.m_height = height > 0 ? height : -height;
    file.m_bitsPerPixel = static_cast<int>(bits);
    file.m_bottomUp = height > 0;
    const std::size_t bytesPerPixel = bits / 8;
    // Rows are padded to four bytes: width 5 at 24 bits is 15 bytes, rounded to 16.
    const std::size_t rowSize = (static_cast<std::size_t>(width) * bytesPerPixel + 3) & ~std::size_t{3};
    if (pixelOffset + rowSize * static_cast<std::size_t>(file.m_height) > bytes.size()) {
        reason = "the pixel rows run past the end of the file";
        return std::nullopt;
    }
    file.m_pixels.resize(static_cast<std::size_t>(width) * file.m_height);
    for (int row = 0; row < file.m_height; ++row) {
        // In a bottom-up file the first stored row is the image's last, so row 0 goes to y =
        // height - 1.
        const int y = file.m_bottomUp ? file.m_height - 1 - row : row;
        const std::size_t start = pixelOffset + rowSize * static_cast<std::size_t>(row);
        for (int x = 0; x < width; ++x) {
            const std::size_t at = start + static_cast<std::size_t>(x) * bytesPerPixel;
            // Stored as blue, green, red; reversed here to red, green, blue. The fourth byte of a
            // 32-bit pixel is skipped.
            file.m_pixels[static_cast<std::size_t>(y) * width + x] = {static_cast<std::uint8_t>(bytes[at + 2]),
                                                                      static_cast<std::uint8_t>(bytes[at + 1]),
                                                                      static_cast<std::uint8_t>(bytes[at])};
        }
    }
    return file;
}

std::optional<BitmapFile> BitmapFile::Load(const std::filesystem::path& path, std::string& reason)
{
    std::ifstream stream(path, std::ios::binary);
    if (!stream) {
        reason = "missing";
        return std::nullopt;
    }
    std::ostringstream buffer;
    buffer << stream.rdbuf();
    return Parse(buffer.str(), reason);
}

BitmapFile::Colour BitmapFile::At(int x, int y) const
{
    // No bounds check: x must lie in [0, width) and y in [0, height).
    return m_pixels[static_cast<std::size_t>(y) * m_width + x];
}

bool BitmapFile::IsWhite(int x, int y) const
{
    const Colour colour = At(x, y);
    return colour[0] == 255 && colour[1] == 255 && colour[2] == 255;
}

bool BitmapFile::SamePixels(const BitmapFile& other) const
{
    return m_width == other.m_width && m_height == other.m_height && m_pixels == other.m_pixels;
}

} // namespace skintest
