#pragma once

#include <string>
#include <vector>

#include "FontFace.h"
#include "platform/Types.h"

// Internal: breaking text into lines the way DrawText does. Pure layout, no
// drawing; widths come from the face's whole-pixel advances.
namespace platform::detail {

struct TextLine {
    std::u32string text;
    int width = 0;
};

// Lines of `text` for the given DrawText format within `width` pixels.
std::vector<TextLine> LayOutLines(FontFace& face, const std::u32string& text, int width, UINT format);
int LineWidth(FontFace& face, const std::u32string& text);

std::u32string DecodeUtf16(const char16_t* text, std::size_t length);

} // namespace platform::detail
