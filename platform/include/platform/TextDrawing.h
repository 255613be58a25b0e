#pragma once

#include <string_view>

#include "platform/Export.h"
#include "platform/GraphicsTypes.h"

// Fonts and text. Face names are matched to installed fonts through
// fontconfig: "Arial" to Liberation Sans, "宋体"/"SimSun" to a CJK font,
// "Tahoma" and "MS Shell Dlg" to DejaVu Sans. A character the face lacks
// (Chinese in "Arial") is drawn from the CJK font at the same size, as the
// original platform's font linking did. Text is laid out from whole-pixel
// glyph advances without kerning, so measuring and drawing always agree.
// GUI thread only.
namespace platform {

inline constexpr UINT DT_TOP = 0x0000;
inline constexpr UINT DT_LEFT = 0x0000;
inline constexpr UINT DT_CENTER = 0x0001;
inline constexpr UINT DT_RIGHT = 0x0002;
inline constexpr UINT DT_VCENTER = 0x0004;
inline constexpr UINT DT_BOTTOM = 0x0008;
inline constexpr UINT DT_WORDBREAK = 0x0010;
inline constexpr UINT DT_SINGLELINE = 0x0020;
inline constexpr UINT DT_NOCLIP = 0x0100;
inline constexpr UINT DT_CALCRECT = 0x0400;
inline constexpr UINT DT_END_ELLIPSIS = 0x8000;

inline constexpr int FW_NORMAL = 400;
inline constexpr int FW_BOLD = 700;

// Null when no font at all can be opened (no fonts installed).
QUORVELLAN_EXPORT HFONT CreateFontIndirect(const LOGFONT& font);

// Draws or measures `count` units of `text` (-1: up to the NUL) in the
// rectangle with the context's font, text colour and background mode.
//  - DT_SINGLELINE: one line; line ends are not honoured. DT_VCENTER and
//    DT_BOTTOM place it vertically (single line only).
//  - otherwise line ends start new lines, and DT_WORDBREAK wraps lines at
//    spaces and between CJK characters so they fit the rectangle's width; a
//    word wider than the rectangle stands alone on its line.
//  - DT_CENTER / DT_RIGHT align each line horizontally.
//  - DT_END_ELLIPSIS cuts a line that is too wide and ends it with "...".
//  - DT_CALCRECT draws nothing: it keeps left and top, sets right to left
//    plus the widest line and bottom to top plus the height of all lines.
//  - DT_NOCLIP: drawing is not clipped to the rectangle.
//  - OPAQUE background mode fills each line's box with the background
//    colour before the glyphs.
// Returns the height of the text (0 for an empty text); with DT_VCENTER or
// DT_BOTTOM the offset from the rectangle's top to the bottom of the text.
QUORVELLAN_EXPORT int DrawText(HDC dc, const char16_t* text, int count, RECT* rect, UINT format);
QUORVELLAN_EXPORT int DrawText(HDC dc, std::u16string_view text, RECT* rect, UINT format);

// Draws one line with its top-left corner at (x, y), no clipping to a box.
QUORVELLAN_EXPORT BOOL TextOut(HDC dc, int x, int y, const char16_t* text, int count);

// Width and height (the font's line height) of one line of text.
QUORVELLAN_EXPORT BOOL GetTextExtentPoint32(HDC dc, const char16_t* text, int count, SIZE* size);
// The same for 8-bit text, which is UTF-8 on this platform.
QUORVELLAN_EXPORT BOOL GetTextExtentPoint32A(HDC dc, const char* text, int count, SIZE* size);
QUORVELLAN_EXPORT BOOL GetTextMetrics(HDC dc, TEXTMETRIC* metrics);

// The installed file that a face name resolves to (for diagnostics and
// tests); empty when none.
QUORVELLAN_EXPORT std::string ResolvedFontFile(const LOGFONT& font);

} // namespace platform
