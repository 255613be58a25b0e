#pragma once

#include <optional>
#include <string>

#include "Raster.h"

namespace skinbuild {

struct ComposedPicture {
    std::optional<Raster> picture;
    std::string error;
};

// Lays a drawing over its backdrop: the part of `backdrop` from (x, y) on,
// or plain white without one. For a white-keyed picture every pixel that the
// drawing covers at all and that would come out pure white becomes
// RGB(254, 254, 254), so only the untouched background is transparent. A
// backdrop region outside the backdrop, or a keyed picture with a backdrop,
// fails.
ComposedPicture ComposePicture(const CoverageImage& drawing, const Raster* backdrop, int x, int y, bool whiteKey);

} // namespace skinbuild
