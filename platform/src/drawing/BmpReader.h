#pragma once

#include <memory>
#include <string_view>

#include "Surface.h"

// Internal: decoding of BMP files. Every size and offset in the file is
// checked against the file's length before use.
namespace platform::detail {

// Null when the bytes are not a bitmap this layer reads.
std::shared_ptr<Surface> DecodeBmp(std::string_view bytes);

} // namespace platform::detail
