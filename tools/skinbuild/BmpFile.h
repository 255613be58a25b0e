#pragma once

#include <string>

#include "Raster.h"

namespace skinbuild {

// The bytes of a Windows bitmap file as the platform's loader reads it:
// BITMAPFILEHEADER, a 40-byte BITMAPINFOHEADER, 24 bits per pixel, BI_RGB,
// positive height (rows bottom-up, blue-green-red), rows padded to 4 bytes.
std::string EncodeBmp(const Raster& picture);

} // namespace skinbuild
