#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace skintest {

// A bitmap file read the way the platform's loader reads skin files: a
// BITMAPFILEHEADER and a BITMAPINFOHEADER (40 bytes or longer), 24 or 32
// bits per pixel, BI_RGB, a positive width and a height whose sign gives the
// row order. Anything else is refused with a reason.
class BitmapFile {
public:
    using Colour = std::array<std::uint8_t, 3>; // red, green, blue

    static std::optional<BitmapFile> Parse(const std::string& bytes, std::string& reason);
    static std::optional<BitmapFile> Load(const std::filesystem::path& path, std::string& reason);

    int Width() const { return m_width; }
    int Height() const { return m_height; }
    int BitsPerPixel() const { return m_bitsPerPixel; }
    bool BottomUp() const { return m_bottomUp; }
    // (0, 0) is the top-left pixel, whatever the row order in the file.
    Colour At(int x, int y) const;
    bool IsWhite(int x, int y) const;
    bool SamePixels(const BitmapFile& other) const;

private:
    int m_width = 0;
    int m_height = 0;
    int m_bitsPerPixel = 0;
    bool m_bottomUp = true;
    std::vector<Colour> m_pixels; // rows from the top
};

} // namespace skintest
