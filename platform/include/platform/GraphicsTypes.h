#pragma once

#include "platform/Types.h"

// Handles of the drawing layer. They are opaque numbers, never pointers the
// caller may follow: a stale or foreign handle is refused by every call
// (a null result or FALSE), never a crash. Every bitmap, pen, brush, font and
// region handle converts to HGDIOBJ, so SelectObject and DeleteObject take
// any of them.
struct DeviceContextTag;
struct GdiObjectTag {};
struct BitmapTag : GdiObjectTag {};
struct PenTag : GdiObjectTag {};
struct BrushTag : GdiObjectTag {};
struct FontTag : GdiObjectTag {};
struct RegionTag : GdiObjectTag {};

using HDC = DeviceContextTag*;
using HGDIOBJ = GdiObjectTag*;
using HBITMAP = BitmapTag*;
using HPEN = PenTag*;
using HBRUSH = BrushTag*;
using HFONT = FontTag*;
using HRGN = RegionTag*;

// A font request: the logical font of the original platform, reduced to
// the fields this layer honours (height, weight, italic, face name). A
// negative height asks for that character (em) height in pixels, a positive
// one for that cell height (ascent plus descent), 0 for the default size.
struct LOGFONT {
    int lfHeight = 0;
    int lfWidth = 0;
    int lfEscapement = 0;
    int lfOrientation = 0;
    int lfWeight = 0;
    BYTE lfItalic = 0;
    BYTE lfUnderline = 0;
    BYTE lfStrikeOut = 0;
    BYTE lfCharSet = 0;
    BYTE lfOutPrecision = 0;
    BYTE lfClipPrecision = 0;
    BYTE lfQuality = 0;
    BYTE lfPitchAndFamily = 0;
    char16_t lfFaceName[32] = {};
};

struct TEXTMETRIC {
    int tmHeight = 0; // ascent + descent: the line height of DrawText
    int tmAscent = 0;
    int tmDescent = 0;
    int tmInternalLeading = 0;
    int tmExternalLeading = 0;
    int tmAveCharWidth = 0;
    int tmMaxCharWidth = 0;
    int tmWeight = 0;
};

struct PAINTSTRUCT {
    HDC hdc = nullptr;
    BOOL fErase = FALSE;
    RECT rcPaint;
};
