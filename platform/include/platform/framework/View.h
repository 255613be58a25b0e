#pragma once

#include "platform/framework/Window.h"

// The view: a child window that paints through OnDraw and becomes its
// frame's active view when clicked. GUI thread only.
namespace fw {

class FrameWindow;

class QUORVELLAN_EXPORT View : public Window {
public:
    View();
    ~View() override;

    FrameWindow* GetParentFrame() const;

protected:
    // Paints the view on the paint context.
    virtual void OnDraw(HDC dc);

    void OnPaint() override;
    int OnMouseActivate(Window* topLevel, UINT hitTest, UINT message) override;
    void OnDestroy() override;
};

} // namespace fw
