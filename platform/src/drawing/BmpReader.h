#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "Surface.h"

// Internal: reading and decoding of BMP files. Every size and offset in the
// file is checked against the file's length before use.
namespace platform::detail {

// A file is read as far as its headers say its pixels reach, and no further:
// first its headers (at most this many bytes from its start), then the rest
// of the pixels. A skin picture is a few megabytes at most.
inline constexpr std::size_t kBitmapHeadersBytes = 64 * 1024;
inline constexpr std::uint64_t kLargestBitmapFile = 64u << 20;
inline constexpr std::uint64_t kLargestBitmapPixels = 4096 * 4096;

enum class BitmapFileResult {
    Ok,
    Missing,
    Unreadable, // a folder, or a file that cannot be opened
    NotABitmap, // headers this layer does not read
    TooLarge,   // headers that ask for more pixels or bytes than a picture may hold
};

// The bytes of the bitmap file at `path` (through MapPath) up to the end of
// its pixels as its headers give it; fewer when the file is shorter, which
// DecodeBmp then refuses.
BitmapFileResult ReadBitmapFileBytes(const std::string& path, std::string& bytes);

// Null when the bytes are not a bitmap this layer reads.
std::shared_ptr<Surface> DecodeBmp(std::string_view bytes);

} // namespace platform::detail
