#pragma once

#include "platform/GraphicsTypes.h"

// What a list window does for the scroll view's pane: it paints the pane and
// takes its mouse input. Coordinates are the pane's client coordinates;
// content is drawn moved up by the bar's position.
class MScrollViewObserver {
public:
    virtual ~MScrollViewObserver() = default;
    // `dc` is the back buffer's context, `area` the pane's client rectangle.
    virtual void Draw(HDC dc, const RECT* area) = 0;
    virtual void OnMouseMove(int x, int y) = 0;
    virtual void OnLButtonDown(int x, int y) = 0;
    virtual void OnLButtonUp(int x, int y) = 0;
};

// The mouse slot of an observer that does not take that input: does nothing.
inline void ScrollViewObserverNoop(int, int) {}
