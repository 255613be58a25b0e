/*
 * Tests platform's bitmap loading and saving on BMP bytes that are built here. EncodeBmp writes
 * the same 3 x 2 kPicture at a chosen depth, row order, compression, mask set, palette and info
 * header size, so every encoding can be compared pixel by pixel. Loaded bitmaps are read back
 * through PixelOf, which uses a memory device context. Other tests check that damaged, foreign,
 * missing and oversized files load as null, and that a saved bitmap reads back the same. LargeBmp,
 * together with a count of the bytes the process has read, checks that the loader reads only as
 * far as a file's header says.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "DamagedFiles.h"
#include "TempFolder.h"
#include "platform/Drawing.h"

using namespace platform;

namespace {

// The picture every encoding below holds: 3 x 2 pixels, top row first.
const COLORREF kPicture[2][3] = {{RGB(255, 0, 0), RGB(0, 255, 0), RGB(0, 0, 255)},
                                 {RGB(255, 255, 255), RGB(0, 0, 0), RGB(128, 64, 32)}};

// Writes `value` low byte first: Put(out, 0x1234, 2) appends 0x34 and then 0x12.
void Put(std::string& out, std::uint32_t value, int bytes)
{
    for (int i = 0; i < bytes; ++i) {
        out.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
    }
}

struct BmpLayout {
    int bits = 24;
    bool topDown = false;
    // The tests use 0 for no compression, 3 for bit-field masks and, when patching bytes, 1 for
    // run-length coding.
    std::uint32_t compression = 0;
    std::vector<std::uint32_t> masks;   // after a 40-byte header, else inside it
    std::vector<COLORREF> palette;
    // The size written into the info header. Masks are added after the 40 standard fields, and the
    // rest is padded with zeros up to this size.
    std::uint32_t infoSize = 40;
};

// Encodes kPicture; `pixel` writes one pixel's bits into a row.
std::string EncodeBmp(const BmpLayout& layout)
{
    const int width = 3;
    const int height = 2;
    // Each row is rounded up to a multiple of 32 bits. At 24 bits, 3 pixels take 72 bits, which
    // becomes 96 bits or 12 bytes. At 4 bits, 12 bits becomes 4 bytes.
    const int stride = ((width * layout.bits + 31) / 32) * 4;
    std::string header;
    std::string pixels;
    for (int fileRow = 0; fileRow < height; ++fileRow) {
        // Unless the picture is top-down, the file's first row is the picture's bottom row, y = 1.
        const int y = layout.topDown ? fileRow : height - 1 - fileRow;
        std::string row(static_cast<std::size_t>(stride), '\0');
        for (int x = 0; x < width; ++x) {
            const COLORREF colour = kPicture[y][x];
            const std::uint32_t r = GetRValue(colour), g = GetGValue(colour), b = GetBValue(colour);
            switch (layout.bits) {
            case 8:
            case 4:
            case 1: {
                std::uint32_t index = 0;
                // The search relies on every picture colour being in the palette, as it is in
                // PaletteOfPicture.
                while (layout.palette[index] != colour) {
                    ++index;
                }
                // Indexes are packed from the high bits down. At 4 bits, x = 0 is shifted by 4
                // into the high nibble and x = 1 is shifted by 0 into the low nibble.
                const int bit = x * layout.bits;
                row[static_cast<std::size_t>(bit / 8)] = static_cast<char>(
                    static_cast<unsigned char>(row[static_cast<std::size_t>(bit / 8)]) |
                    (index << (8 - layout.bits - bit % 8)));
                break;
            }
            case 16: { // 5-6-5
                // Worked example: RGB(128, 64, 32) gives 16 << 11 | 16 << 5 | 4 = 0x8204. The
                // dropped low bits lose up to 7 of red and blue, which is why these cases allow a
                // tolerance of 8.
                const std::uint32_t value = ((r >> 3) << 11) | ((g >> 2) << 5) | (b >> 3);
                row[static_cast<std::size_t>(x * 2)] = static_cast<char>(value & 0xFF);
                row[static_cast<std::size_t>(x * 2 + 1)] = static_cast<char>(value >> 8);
                break;
            }
            case 24:
                // Pixels are stored blue, green, red.
                row[static_cast<std::size_t>(x * 3)] = static_cast<char>(b);
                row[static_cast<std::size_t>(x * 3 + 1)] = static_cast<char>(g);
                row[static_cast<std::size_t>(x * 3 + 2)] = static_cast<char>(r);
                break;
            case 32:
                row[static_cast<std::size_t>(x * 4)] = static_cast<char>(b);
                row[static_cast<std::size_t>(x * 4 + 1)] = static_cast<char>(g);
                row[static_cast<std::size_t>(x * 4 + 2)] = static_cast<char>(r);
                row[static_cast<std::size_t>(x * 4 + 3)] = static_cast<char>(0x80); // alpha is ignored
                break;
            default:
                break;
            }
        }
        pixels += row;
    }
    std::string info;
    Put(info, layout.infoSize, 4);
    Put(info, width, 4);
    // A negative height marks a top-down file, so -2 is stored as 0xFFFFFFFE.
    Put(info, static_cast<std::uint32_t>(layout.topDown ? -height : height), 4);
    Put(info, 1, 2);
    Put(info, static_cast<std::uint32_t>(layout.bits), 2);
    Put(info, layout.compression, 4);
    Put(info, static_cast<std::uint32_t>(pixels.size()), 4);
    Put(info, 2835, 4);
    Put(info, 2835, 4);
    // The colours-used count is the palette length, and 0 when there is no palette.
    Put(info, static_cast<std::uint32_t>(layout.palette.size()), 4);
    Put(info, 0, 4);
    for (std::uint32_t mask : layout.masks) {
        Put(info, mask, 4);
    }
    // With a 40-byte size the three masks are left after the header, giving 52 bytes. With 56,
    // four masks fill it exactly. With 108, it is zero-padded from 56 to 108.
    info.resize(std::max<std::size_t>(info.size(), layout.infoSize), '\0');
    for (COLORREF colour : layout.palette) {
        // Each palette entry takes four bytes, blue, green, red and a zero, after the info header.
        Put(info, GetBValue(colour) | (GetGValue(colour) << 8) | (GetRValue(colour) << 16), 4);
    }
    header = "BM";
    // The 14-byte file header holds "BM", the total size, a reserved zero, and the offset of the
    // pixels, which is 14 plus the info size.
    Put(header, static_cast<std::uint32_t>(14 + info.size() + pixels.size()), 4);
    Put(header, 0, 4);
    Put(header, static_cast<std::uint32_t>(14 + info.size()), 4);
    return header + info + pixels;
}

std::vector<COLORREF> PaletteOfPicture()
{
    return {RGB(0, 0, 0), RGB(255, 0, 0), RGB(0, 255, 0), RGB(0, 0, 255), RGB(255, 255, 255), RGB(128, 64, 32)};
}

COLORREF PixelOf(HBITMAP bitmap, int x, int y)
{
    HDC dc = CreateCompatibleDC(nullptr);
    // The bitmap has to be selected into a device context before GetPixel can read it, and the
    // previous object is put back before the context is deleted.
    HBITMAP previous = SelectObject(dc, bitmap);
    const COLORREF colour = GetPixel(dc, x, y);
    SelectObject(dc, previous);
    DeleteDC(dc);
    return colour;
}

class BitmapFileTest : public ::testing::Test {
protected:
    HBITMAP Load(const std::string& bytes)
    {
        const auto path = folder.File("picture.bmp");
        testsupport::WriteWholeFile(path, bytes);
        // Every call overwrites the same picture.bmp.
        return LoadBitmapFile(path);
    }
    testsupport::TempFolder folder;
};

} // namespace

TEST_F(BitmapFileTest, EveryDepthASkinUsesLoadsTheSamePicture)
{
    struct Case {
        const char* name;
        BmpLayout layout;
        COLORREF tolerance; // 16-bit loses low bits
    };
    const Case cases[] = {
        {"24 bit", BmpLayout{24, false, 0, {}, {}}, 0},
        {"24 bit top-down", BmpLayout{24, true, 0, {}, {}}, 0},
        {"32 bit", BmpLayout{32, false, 0, {}, {}}, 0},
        {"32 bit with bit fields", BmpLayout{32, false, 3, {0x00FF0000, 0x0000FF00, 0x000000FF}, {}}, 0},
        {"8 bit palettised", BmpLayout{8, false, 0, {}, PaletteOfPicture()}, 0},
        {"4 bit palettised", BmpLayout{4, false, 0, {}, PaletteOfPicture()}, 0},
        {"16 bit 5-6-5", BmpLayout{16, false, 3, {0xF800, 0x07E0, 0x001F}, {}}, 8},
        {"16 bit 5-6-5, masks in a 56-byte header", BmpLayout{16, false, 3, {0xF800, 0x07E0, 0x001F, 0}, {}, 56}, 8},
        {"32 bit, masks in a 108-byte header",
         BmpLayout{32, false, 3, {0x00FF0000, 0x0000FF00, 0x000000FF, 0}, {}, 108}, 0},
    };
    for (const Case& c : cases) {
        HBITMAP bitmap = Load(EncodeBmp(c.layout));
        ASSERT_NE(bitmap, nullptr) << c.name;
        EXPECT_EQ(GetBitmapSize(bitmap).cx, 3) << c.name;
        EXPECT_EQ(GetBitmapSize(bitmap).cy, 2) << c.name;
        for (int y = 0; y < 2; ++y) {
            for (int x = 0; x < 3; ++x) {
                const COLORREF got = PixelOf(bitmap, x, y);
                const COLORREF want = kPicture[y][x];
                EXPECT_NEAR(GetRValue(got), GetRValue(want), static_cast<int>(c.tolerance)) << c.name << " " << x << "," << y;
                EXPECT_NEAR(GetGValue(got), GetGValue(want), static_cast<int>(c.tolerance)) << c.name << " " << x << "," << y;
                EXPECT_NEAR(GetBValue(got), GetBValue(want), static_cast<int>(c.tolerance)) << c.name << " " << x << "," << y;
            }
        }
        DeleteObject(bitmap);
    }
}

TEST_F(BitmapFileTest, DamagedOrForeignFilesLoadAsNothing)
{
    const std::string good = EncodeBmp(BmpLayout{24, false, 0, {}, {}});
    std::string hugeWidth = good;
    // The width field, from byte 18, becomes 0x7FFFFFFF.
    hugeWidth[18] = '\xFF';
    hugeWidth[19] = '\xFF';
    hugeWidth[20] = '\xFF';
    hugeWidth[21] = '\x7F';
    std::string paletteBeyondEnd = EncodeBmp(BmpLayout{8, false, 0, {}, PaletteOfPicture()});
    // Byte 46 is the colours-used field of the info header.
    paletteBeyondEnd[46] = '\x00'; // colours used: 0 means 256 entries, far past the file's end
    std::string runLength = good;
    // Byte 30 is the compression field.
    runLength[30] = 1; // RLE8
    std::string pixelsBeyondEnd = good;
    // Byte 10 is the pixel offset: 0x70 is 112, past the end of the 78-byte file (14 + 40 + two
    // 12-byte rows).
    pixelsBeyondEnd[10] = '\x70';
    // A 41-byte info header claiming bit fields: the masks it would hold lie
    // past the header, and here past the end of the file.
    std::string masksPastShortHeader = "BM";
    Put(masksPastShortHeader, 55, 4);
    Put(masksPastShortHeader, 0, 4);
    Put(masksPastShortHeader, 0, 4); // pixels from byte 0: the file is long enough for them
    Put(masksPastShortHeader, 41, 4);
    Put(masksPastShortHeader, 1, 4);
    Put(masksPastShortHeader, 1, 4);
    Put(masksPastShortHeader, 1, 2);
    Put(masksPastShortHeader, 16, 2);
    Put(masksPastShortHeader, 3, 4);
    // 55 bytes are 14 for the file header plus the 41-byte info header, and nothing more.
    masksPastShortHeader.resize(55, '\0');
    const std::pair<const char*, std::string> cases[] = {
        {"empty", ""},
        {"not a bitmap", "GIF89a........................................................"},
        {"truncated pixels", good.substr(0, good.size() - 4)},
        {"truncated header", good.substr(0, 30)},
        {"huge width", hugeWidth},
        {"palette past the end", paletteBeyondEnd},
        {"run-length coded", runLength},
        {"pixel offset past the end", pixelsBeyondEnd},
        {"bit-field masks past a short info header", masksPastShortHeader},
    };
    for (const auto& [name, bytes] : cases) {
        EXPECT_EQ(Load(bytes), nullptr) << name;
    }
}

TEST_F(BitmapFileTest, MissingFileAndFolderLoadAsNothing)
{
    EXPECT_EQ(LoadBitmapFile(folder.File("missing.bmp")), nullptr);
    // The path is the temporary folder itself, not a file.
    EXPECT_EQ(LoadBitmapFile(folder.Path().string()), nullptr);
    EXPECT_EQ(LoadBitmapFile(std::u16string(u"..\\NoSuchFolder\\Background.bmp")), nullptr);
}

TEST_F(BitmapFileTest, SavedBitmapReadsBackTheSame)
{
    HBITMAP bitmap = Load(EncodeBmp(BmpLayout{24, false, 0, {}, {}}));
    ASSERT_NE(bitmap, nullptr);
    const std::string copy = folder.File("copy.bmp");
    ASSERT_TRUE(SaveBitmapImage(bitmap, copy));
    HBITMAP again = LoadBitmapFile(copy);
    ASSERT_NE(again, nullptr);
    // The bottom-right pixel, RGB(128, 64, 32), has to survive saving and reloading.
    EXPECT_EQ(PixelOf(again, 2, 1), kPicture[1][2]);
    EXPECT_TRUE(SaveBitmapImage(bitmap, folder.File("copy.png")));
    EXPECT_GT(testsupport::ReadWholeFile(folder.File("copy.png")).size(), 8u);
    DeleteObject(bitmap);
    DeleteObject(again);
}

namespace {

// A 24-bit picture as large as a skin's background, each pixel's colour
// made of its position.
std::string LargeBmp(int width, int height)
{
    // For width 400, a row is 1200 bytes, already a multiple of 4. A 400 x 300 file is therefore
    // 54 + 360000 bytes.
    const int stride = ((width * 24 + 31) / 32) * 4;
    std::string bytes = "BM";
    Put(bytes, static_cast<std::uint32_t>(54 + stride * height), 4);
    Put(bytes, 0, 4);
    Put(bytes, 54, 4);
    Put(bytes, 40, 4);
    Put(bytes, static_cast<std::uint32_t>(width), 4);
    Put(bytes, static_cast<std::uint32_t>(height), 4);
    Put(bytes, 1, 2);
    Put(bytes, 24, 2);
    // The remaining header fields, including compression and the colours-used count, are left at
    // zero.
    bytes.resize(54, '\0');
    for (int fileRow = 0; fileRow < height; ++fileRow) {
        std::string row(static_cast<std::size_t>(stride), '\0');
        for (int x = 0; x < width; ++x) {
            // Blue is the low byte of x, green is the low byte of the file row, and red stays 0.
            row[static_cast<std::size_t>(x * 3)] = static_cast<char>(x & 0xFF);
            row[static_cast<std::size_t>(x * 3 + 1)] = static_cast<char>(fileRow & 0xFF);
        }
        bytes += row;
    }
    return bytes;
}

} // namespace

TEST_F(BitmapFileTest, ADamagedFileIsLeftOutAndAHugeOneReadOnlyAsFarAsItsHeaderSays)
{
    using testsupport::Damage;
    const std::string intact = LargeBmp(400, 300);
    for (const Damage damage : testsupport::kAllDamages) {
        SCOPED_TRACE(testsupport::DamageName(damage));
        const std::string path = folder.File("Background.bmp");
        // A damage kind that the helper does not produce for this file is skipped.
        if (!testsupport::PutDamagedFileForRow(path, intact, damage)) {
            continue;
        }
        const std::uint64_t before = testsupport::BytesReadByProcess();
        HBITMAP bitmap = LoadBitmapFile(path);
        const std::uint64_t read = testsupport::BytesReadByProcess() - before;
        // The allowance is the intact file's size plus 128 KiB, whatever the damage adds to the
        // file.
        EXPECT_LT(read, intact.size() + 128 * 1024) << "what the header names, and no more";
        if (damage == Damage::HugeSparse) {
            ASSERT_NE(bitmap, nullptr) << "the picture its header describes is whole";
            // Pixel (399, 299) comes from file row 0, so green is 0 and blue is 399 & 0xFF, which
            // is 143.
            EXPECT_EQ(PixelOf(bitmap, 399, 299), RGB(0, 0, 399 & 0xFF)); // bottom row is the file's first
            DeleteObject(bitmap);
        } else {
            EXPECT_EQ(bitmap, nullptr);
        }
    }
}

TEST_F(BitmapFileTest, AHeaderThatAsksForMorePixelsThanASkinHoldsIsRefusedUnread)
{
    std::string header = LargeBmp(1, 1).substr(0, 54);
    header.replace(18, 4, std::string{'\x88', '\x13', '\0', '\0'}); // 5000
    header.replace(22, 4, std::string{'\x88', '\x13', '\0', '\0'}); // x 5000, 75 MB of pixels
    const std::string path = folder.File("Background.bmp");
    testsupport::WriteWholeFile(path, header);
    // Rows of 5000 three-byte pixels are 15000 bytes, already a multiple of 4. The file is made
    // long enough to hold every pixel the header names, so only the size check can refuse it.
    std::filesystem::resize_file(path, 54 + std::uint64_t{15000} * 5000);
    const std::uint64_t before = testsupport::BytesReadByProcess();
    EXPECT_EQ(LoadBitmapFile(path), nullptr);
    // The refusal has to come from the header alone, after less than 128 KiB has been read.
    EXPECT_LT(testsupport::BytesReadByProcess() - before, 128u * 1024);
}
