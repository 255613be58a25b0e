#pragma once

#include <optional>
#include <string>
#include <vector>

namespace skintest {

// How the windows draw a picture.
enum class Drawing {
    Opaque,           // DrawBitmap
    WhiteKey,         // DrawTransparentBitmap, pure white transparent
    WhiteKeyOrOpaque, // keyed in some windows, copied opaque in others
};

// A picture drawn at (x, y) over another skin picture, which it must blend
// into at its edges.
struct Placement {
    std::string backdrop;
    int x = 0;
    int y = 0;
};

struct ExpectedPicture {
    std::string fileName;
    int width = 0;
    int height = 0;
    Drawing drawing = Drawing::Opaque;
    std::optional<Placement> placement;
};

// Every file the windows load from the skin folder, named with the formats
// the windows use, with the size their layout gives it.
const std::vector<ExpectedPicture>& ExpectedSkin();

// The state suffixes of the two button kinds, in the windows' order.
const std::vector<std::string>& PushButtonSuffixes();
const std::vector<std::string>& CheckButtonSuffixes();

} // namespace skintest
