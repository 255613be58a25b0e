/*
 * Reads and decodes BMP files into drawing surfaces. ReadBitmapFileBytes first reads only the
 * headers, checks them and the stated size limits, then reads only up to the end of the pixel
 * rows. DecodeBmp parses the same headers again from those bytes and writes each pixel as red <<
 * 16 | green << 8 | blue on a Surface. LoadBitmapFile joins the two steps and registers the result
 * as a bitmap handle. Accepted are uncompressed 1-, 4-, 8- and 24-bit images, and 16- and 32-bit
 * images either uncompressed or with colour masks.
 */
#include "BmpReader.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <string>

#include "GdiObjects.h"
#include "platform/Drawing.h"
#include "platform/FileReading.h"
#include "platform/Text.h"

namespace platform::detail {

namespace {

constexpr int kLargestSide = 16384;
constexpr std::uint32_t kUncompressed = 0;
constexpr std::uint32_t kBitFields = 3;
constexpr std::uint32_t kAlphaBitFields = 6;
// Info headers longer than the basic 40 bytes hold the colour masks at 40..51.
constexpr std::uint32_t kInfoSizeWithMasks = 52;

struct Reader {
    std::string_view bytes;

    bool Has(std::size_t offset, std::size_t length) const
    {
        // Written as a subtraction so a large offset plus length cannot wrap. Byte, U16 and U32 do
        // not check bounds, so callers check with Has first.
        return offset <= bytes.size() && length <= bytes.size() - offset;
    }
    std::uint32_t U32(std::size_t offset) const
    {
        return static_cast<std::uint32_t>(Byte(offset)) | (static_cast<std::uint32_t>(Byte(offset + 1)) << 8) |
               (static_cast<std::uint32_t>(Byte(offset + 2)) << 16) |
               (static_cast<std::uint32_t>(Byte(offset + 3)) << 24);
    }
    std::uint16_t U16(std::size_t offset) const
    {
        return static_cast<std::uint16_t>(Byte(offset) | (Byte(offset + 1) << 8));
    }
    std::uint8_t Byte(std::size_t offset) const { return static_cast<std::uint8_t>(bytes[offset]); }
};

// A channel described by a bit mask, scaled to 0..255.
struct Channel {
    std::uint32_t mask = 0;
    int shift = 0;
    std::uint32_t maximum = 0;

    // The shift is the position of the mask's lowest set bit, and maximum is the field's largest
    // value; for example, 0x7C00 gives shift 10 and maximum 31.
    explicit Channel(std::uint32_t m) : mask(m)
    {
        if (mask != 0) {
            shift = std::countr_zero(mask);
            maximum = mask >> shift;
        }
    }
    std::uint32_t Of(std::uint32_t value) const
    {
        if (maximum == 0) {
            return 0;
        }
        // Scales the field to 0..255. With mask 0x7C00, a field value of 16 gives 16 * 255 / 31 =
        // 131, and 31 gives 255. A zero mask yields 0.
        return ((value & mask) >> shift) * 255 / maximum;
    }
};

struct Header {
    int width = 0;
    int height = 0;
    bool topDown = false;
    int bitCount = 0;
    std::uint32_t compression = kUncompressed;
    std::uint32_t masks[3] = {};
    // Byte offsets from the start of the file, as the headers give them.
    std::size_t paletteOffset = 0;
    std::size_t paletteEntrySize = 4;
    std::size_t paletteCount = 0;
    std::size_t pixelOffset = 0;
};

bool ReadHeader(const Reader& reader, Header& header)
{
    // The first 18 bytes reach the info header's size field at offset 14.
    if (!reader.Has(0, 18) || reader.bytes[0] != 'B' || reader.bytes[1] != 'M') {
        return false;
    }
    header.pixelOffset = reader.U32(10);
    const std::uint32_t infoSize = reader.U32(14);
    if (infoSize < 12 || !reader.Has(14, infoSize)) {
        return false;
    }
    std::size_t afterInfo = 14 + infoSize;
    std::uint32_t colourCount = 0;
    if (infoSize == 12) { // the old core header: 16-bit sizes, 3-byte palette
        header.width = reader.U16(18);
        header.height = reader.U16(20);
        header.bitCount = reader.U16(24);
        header.paletteEntrySize = 3;
    } else {
        if (infoSize < 40) {
            return false;
        }
        header.width = static_cast<std::int32_t>(reader.U32(18));
        // A negative height means rows are stored top row first. INT32_MIN has no positive
        // counterpart, so it becomes 0 and fails the size check below.
        const auto height = static_cast<std::int32_t>(reader.U32(22));
        header.topDown = height < 0;
        header.height = height == INT32_MIN ? 0 : (height < 0 ? -height : height);
        header.bitCount = reader.U16(28);
        header.compression = reader.U32(30);
        // The number of palette entries in use, where 0 means the full palette.
        colourCount = reader.U32(46);
        if (header.compression == kBitFields || header.compression == kAlphaBitFields) {
            std::size_t maskOffset = 54;
            if (infoSize == 40) { // the masks follow the header
                if (!reader.Has(afterInfo, 12)) {
                    return false;
                }
                maskOffset = afterInfo;
                // With kAlphaBitFields an alpha mask follows as well; it is skipped, not read.
                afterInfo += header.compression == kAlphaBitFields ? 16 : 12;
            } else if (infoSize < kInfoSizeWithMasks) { // longer than the basic header, yet too short for its masks
                return false;
            }
            // Only the red, green and blue masks are read.
            for (int i = 0; i < 3; ++i) {
                header.masks[i] = reader.U32(maskOffset + 4 * static_cast<std::size_t>(i));
            }
        }
    }
    if (header.width < 1 || header.height < 1 || header.width > kLargestSide || header.height > kLargestSide) {
        return false;
    }
    header.paletteOffset = afterInfo;
    // An 8-bit file with a colour count of 0 needs 256 entries of 4 bytes (1024 bytes) after the
    // info header. The 12-byte core header uses 3-byte entries instead.
    if (header.bitCount <= 8) {
        const std::size_t maximum = std::size_t{1} << header.bitCount;
        header.paletteCount = colourCount == 0 ? maximum : std::min<std::size_t>(colourCount, maximum);
        if (!reader.Has(header.paletteOffset, header.paletteCount * header.paletteEntrySize)) {
            return false;
        }
    }
    return true;
}

std::uint32_t PaletteColour(const Reader& reader, const Header& header, std::size_t index)
{
    // An index past the palette gives black rather than a read beyond the palette.
    if (index >= header.paletteCount) {
        return 0;
    }
    const std::size_t offset = header.paletteOffset + index * header.paletteEntrySize;
    // Entries are stored blue, green, red, and the result is 0x00RRGGBB.
    return (static_cast<std::uint32_t>(reader.Byte(offset + 2)) << 16) |
           (static_cast<std::uint32_t>(reader.Byte(offset + 1)) << 8) | reader.Byte(offset);
}

bool SupportedLayout(const Header& header)
{
    switch (header.bitCount) {
    case 1:
    case 4:
    case 8:
    case 24:
        return header.compression == kUncompressed;
    case 16:
    case 32:
        return header.compression == kUncompressed || header.compression == kBitFields ||
               header.compression == kAlphaBitFields;
    default:
        return false;
    }
}

std::size_t RowStride(const Header& header)
{
    // Each row is padded to a multiple of 4 bytes. For example, width 3 at 24 bits is 72 bits, and
    // (72 + 31) / 32 = 3 words, which is 12 bytes.
    return ((static_cast<std::size_t>(header.width) * header.bitCount + 31) / 32) * 4;
}

} // namespace

BitmapFileResult ReadBitmapFileBytes(const std::string& path, std::string& bytes)
{
    bytes.clear();
    BoundedFile file;
    const FileReadResult opened = file.Open(path, UINT64_MAX);
    if (opened != FileReadResult::Ok) {
        return opened == FileReadResult::Missing ? BitmapFileResult::Missing : BitmapFileResult::Unreadable;
    }
    // Only the first kBitmapHeadersBytes are read, so the headers are parsed before any size they
    // state is acted on.
    bytes.resize(static_cast<std::size_t>(std::min<std::uint64_t>(file.Size(), kBitmapHeadersBytes)));
    bytes.resize(file.ReadAt(0, bytes.data(), bytes.size()));
    const Reader reader{bytes};
    Header header;
    if (!ReadHeader(reader, header) || !SupportedLayout(header)) {
        return BitmapFileResult::NotABitmap;
    }
    // Computed in 64 bits, so large widths times heights cannot wrap before the limits are
    // checked.
    const std::uint64_t pixelsEnd =
        std::uint64_t{header.pixelOffset} + std::uint64_t{RowStride(header)} * static_cast<std::uint64_t>(header.height);
    if (std::uint64_t(header.width) * std::uint64_t(header.height) > kLargestBitmapPixels ||
        pixelsEnd > kLargestBitmapFile) {
        return BitmapFileResult::TooLarge;
    }
    // Only what the headers say: whatever follows the pixels is not read.
    const std::size_t wanted = static_cast<std::size_t>(std::min(pixelsEnd, file.Size()));
    // A file shorter than its headers claim is read only to its end; DecodeBmp then rejects it
    // because the rows do not fit.
    if (wanted > bytes.size()) {
        const std::size_t had = bytes.size();
        bytes.resize(wanted);
        bytes.resize(had + file.ReadAt(had, bytes.data() + had, wanted - had));
    }
    return BitmapFileResult::Ok;
}

std::shared_ptr<Surface> DecodeBmp(std::string_view bytes)
{
    const Reader reader{bytes};
    Header header;
    if (!ReadHeader(reader, header) || !SupportedLayout(header)) {
        return nullptr;
    }
    const std::size_t stride = RowStride(header);
    // Every row must lie inside bytes, so the per-pixel reads below need no further bounds checks.
    if (!reader.Has(header.pixelOffset, stride * static_cast<std::size_t>(header.height))) {
        return nullptr;
    }
    // Uncompressed 16-bit pixels carry 5 bits each of red, green and blue.
    if (header.compression == kUncompressed && header.bitCount == 16) {
        header.masks[0] = 0x7C00;
        header.masks[1] = 0x03E0;
        header.masks[2] = 0x001F;
    }
    const Channel red(header.masks[0]);
    const Channel green(header.masks[1]);
    const Channel blue(header.masks[2]);
    auto surface = std::make_shared<Surface>(header.width, header.height);
    for (int y = 0; y < header.height; ++y) {
        // Rows are stored bottom row first unless the height was negative.
        const int fileRow = header.topDown ? y : header.height - 1 - y;
        const std::size_t rowStart = header.pixelOffset + static_cast<std::size_t>(fileRow) * stride;
        std::uint32_t* out = surface->Row(y);
        for (int x = 0; x < header.width; ++x) {
            const auto column = static_cast<std::size_t>(x);
            switch (header.bitCount) {
            case 1:
            case 4:
            case 8: {
                // Pixels narrower than 8 bits are packed from the high bits down. At 4 bits, x = 1
                // gives bit 4 and shift 8 - 4 - 4 = 0, which selects the low nibble.
                const std::size_t bit = column * header.bitCount;
                const std::uint8_t byte = reader.Byte(rowStart + bit / 8);
                const int shift = 8 - header.bitCount - static_cast<int>(bit % 8);
                const std::size_t index = (byte >> shift) & ((1u << header.bitCount) - 1);
                out[x] = PaletteColour(reader, header, index);
                break;
            }
            case 16: {
                const std::uint32_t value = reader.U16(rowStart + column * 2);
                out[x] = (red.Of(value) << 16) | (green.Of(value) << 8) | blue.Of(value);
                break;
            }
            case 24: {
                const std::size_t offset = rowStart + column * 3;
                out[x] = (static_cast<std::uint32_t>(reader.Byte(offset + 2)) << 16) |
                         (static_cast<std::uint32_t>(reader.Byte(offset + 1)) << 8) | reader.Byte(offset);
                break;
            }
            case 32: {
                const std::uint32_t value = reader.U32(rowStart + column * 4);
                if (header.compression == kUncompressed) {
                    // The top byte is discarded.
                    out[x] = value & 0x00FFFFFF;
                } else {
                    out[x] = (red.Of(value) << 16) | (green.Of(value) << 8) | blue.Of(value);
                }
                break;
            }
            default:
                break;
            }
        }
    }
    return surface;
}

} // namespace platform::detail

namespace platform {

HBITMAP LoadBitmapFile(const std::string& path)
{
    std::string bytes;
    if (detail::ReadBitmapFileBytes(path, bytes) != detail::BitmapFileResult::Ok) {
        return nullptr;
    }
    auto surface = detail::DecodeBmp(bytes);
    // Any failure to read, parse or decode gives a null handle.
    return surface ? detail::RegisterBitmap(std::move(surface)) : nullptr;
}

HBITMAP LoadBitmapFile(const std::u16string& path)
{
    // The UTF-16 path is converted to UTF-8 and loaded by the overload above.
    return LoadBitmapFile(Utf16ToUtf8(path));
}

} // namespace platform
