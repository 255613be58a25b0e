#pragma once

#include <string>

#include "Region.h"
#include "Surface.h"

// Internal: writes a surface as PNG (a path ending in ".png") or as a 24-bit
// BMP. With a shape, pixels outside it are transparent in a PNG.
namespace platform::detail {

bool WriteImageFile(const Surface& surface, const std::string& path, const Region* shape = nullptr);

} // namespace platform::detail
