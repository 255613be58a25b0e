#pragma once

#include "platform/Drawing.h"
#include "platform/Input.h"
#include "platform/Painting.h"
#include "platform/WindowTree.h"
#include "platform/framework/Window.h"

// Closes the study-goal dialog with a click in its close area from inside
// its modal loop, at the first tick of its timer that finds the dialog up;
// remembers what the dialog showed. Start it with Arm() before the dialog is
// asked for.
class GoalDialogCloser : public fw::Window {
public:
    static constexpr UINT_PTR kTimer = 1;
    bool closed = false;
    COLORREF pictureCorner = platform::CLR_INVALID;

    void Arm(UINT periodMs = 300)
    {
        if (GetSafeHwnd() == nullptr) {
            CreateHandle();
        }
        closed = false;
        SetTimer(kTimer, periodMs);
    }

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        if (message != WM_TIMER || wParam != kTimer) {
            return fw::Window::WindowProc(message, wParam, lParam);
        }
        for (HWND window : platform::GetTopLevelWindows()) {
            RECT rect;
            platform::GetWindowRect(window, &rect);
            if (platform::IsWindowVisible(window) && rect.Width() == 540 && rect.Height() == 330) {
                KillTimer(kTimer);
                platform::UpdateWindow(window);
                pictureCorner = platform::GetWindowPixel(window, 270, 15);
                platform::SimulateMouseMove(window, 510, 12);
                platform::SimulateClick(window, 510, 12);
                closed = true;
            }
        }
        return 0;
    }
};
