#pragma once

#include "platform/framework/Window.h"

// The frame window: a top-level window that keeps an active view, hands
// the focus to it, and deletes itself when its window is destroyed (so the
// application creates it with new and never deletes it). GUI thread only.
namespace fw {

inline constexpr DWORD FWS_ADDTOTITLE = 0x00008000;

class View;

class QUORVELLAN_EXPORT FrameWindow : public Window {
public:
    FrameWindow();
    ~FrameWindow() override;

    // Creates the frame as a top-level window with the given title and
    // style; PreCreateWindow and OnCreate run as for any window.
    BOOL LoadFrame(const std::u16string& title, DWORD style = platform::WS_OVERLAPPEDWINDOW | FWS_ADDTOTITLE);

    View* GetActiveView() const { return m_activeView; }
    // Makes the view active and, with notify, gives it the focus; null
    // leaves the frame without an active view.
    void SetActiveView(View* view, BOOL notify = TRUE);

protected:
    BOOL PreCreateWindow(platform::CREATESTRUCT& create) override;
    void OnSetFocus(Window* previous) override;
    void PostNcDestroy() override;

private:
    View* m_activeView = nullptr;
};

} // namespace fw
