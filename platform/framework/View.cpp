/*
 * A child view that paints through OnDraw and keeps its frame's active view in step. A click makes
 * it the active view, and destroying it clears the frame's pointer if the frame pointed at it.
 */
#include "platform/framework/View.h"

#include "platform/framework/FrameWindow.h"

namespace fw {

View::View() = default;

View::~View() = default;

FrameWindow* View::GetParentFrame() const
{
    // Walks up the parent chain, skipping windows that are not frames, and returns the nearest
    // frame.
    for (Window* window = GetParent(); window != nullptr; window = window->GetParent()) {
        if (auto* frame = dynamic_cast<FrameWindow*>(window); frame != nullptr) {
            return frame;
        }
    }
    return nullptr;
}

void View::OnDraw(HDC) {}

void View::OnPaint()
{
    PAINTSTRUCT paint;
    HDC dc = BeginPaint(&paint);
    OnDraw(dc);
    EndPaint(&paint);
}

int View::OnMouseActivate(Window* topLevel, UINT hitTest, UINT message)
{
    // The base result is computed first and returned unchanged; making the view active is only a
    // side effect.
    const int result = Window::OnMouseActivate(topLevel, hitTest, message);
    if (FrameWindow* frame = GetParentFrame(); frame != nullptr && frame->GetActiveView() != this) {
        frame->SetActiveView(this);
    }
    return result;
}

void View::OnDestroy()
{
    if (FrameWindow* frame = GetParentFrame(); frame != nullptr && frame->GetActiveView() == this) {
        // FALSE keeps focus from being moved onto anything while the view is being destroyed.
        frame->SetActiveView(nullptr, FALSE);
    }
    Window::OnDestroy();
}

} // namespace fw
