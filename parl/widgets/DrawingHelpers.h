#pragma once

#include "platform/GraphicsTypes.h"

// Drawing and geometry helpers that every window of the program shares.
// GUI thread.

// Copies the whole bitmap at its own size to (x, y). A null bitmap draws
// nothing and answers FALSE.
BOOL DrawBitmap(HBITMAP bitmap, HDC dc, int x, int y);
// The same, leaving out pure white, RGB(255, 255, 255).
BOOL DrawTransparentBitmap(HBITMAP bitmap, HDC dc, int x, int y);

// Edges count as inside.
bool RectContainsRect(const RECT& outer, const RECT& inner);
// Left and top edges inside, right and bottom edges outside.
bool RectContainsPoint(const RECT& rect, POINT point);

// A font `height` pixels high (character height), of the given weight (400
// normal, 700 bold), neither italic, underlined nor struck out; the face name
// is cut to 31 characters. The caller deletes it.
HFONT CreateUiFont(int height, const char16_t* faceName, int weight);

// The box that `text` (null counts as empty) takes word-wrapped from
// (left, top) within [left, right): DrawText's DT_CALCRECT answer.
RECT MeasureWrappedText(HDC dc, const char16_t* text, int left, int top, int right);

// Gives the window rounded corners (20 x 20 corner ellipses) over its whole
// outer rectangle; the window owns the region afterwards.
void SetRoundWindowRegion(HWND window);

// WM_ERASEBKGND of the windows that paint every pixel themselves: reports
// the background as erased and draws nothing.
BOOL SuppressEraseBackground(HDC dc);
