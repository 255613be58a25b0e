/*
 * A top-level frame that remembers an active view and passes keyboard focus on to it. It gives its
 * window the system window colour when no background was chosen, and after its window is gone it
 * marks itself for deletion.
 */
#include "platform/framework/FrameWindow.h"

#include "platform/Drawing.h"
#include "platform/framework/View.h"

namespace fw {

FrameWindow::FrameWindow() = default;

FrameWindow::~FrameWindow()
{
    DestroyWindow();
}

BOOL FrameWindow::LoadFrame(const std::u16string& title, DWORD style)
{
    platform::CREATESTRUCT create;
    create.title = title;
    create.style = style;
    return CreateEx(std::move(create));
}

void FrameWindow::SetActiveView(View* view, BOOL notify)
{
    m_activeView = view;
    // With notify FALSE the view is only recorded and focus does not move; View::OnDestroy relies
    // on this when it clears the active view.
    if (view != nullptr && notify && view->IsCreated()) {
        view->SetFocus();
    }
}

BOOL FrameWindow::PreCreateWindow(platform::CREATESTRUCT& create)
{
    if (create.background == nullptr) {
        create.background = platform::GetSysColorBrush(platform::COLOR_WINDOW);
    }
    return TRUE;
}

void FrameWindow::OnSetFocus(Window* previous)
{
    if (m_activeView != nullptr && m_activeView->IsCreated()) {
        m_activeView->SetFocus();
        return;
    }
    Window::OnSetFocus(previous);
}

void FrameWindow::PostNcDestroy()
{
    m_activeView = nullptr;
    // Deletion is deferred until the outermost message dispatch for this object returns, so the
    // handler still on the stack never runs on a freed object.
    DeleteWhenIdle();
}

} // namespace fw
