#pragma once

#include "platform/framework/View.h"

class CCheckButton;

// The state bar along the bottom with the play/pause button, which pauses
// or resumes the current mode. GUI thread.
class CStateView : public fw::View {
public:
    CStateView();
    ~CStateView() override;

    CCheckButton* m_pPlayButton = nullptr;

protected:
    int OnCreate() override;
    void OnDestroy() override;
    void OnDraw(HDC dc) override;
    BOOL OnEraseBkgnd(HDC dc) override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    HBITMAP m_hBackground = nullptr;
};
