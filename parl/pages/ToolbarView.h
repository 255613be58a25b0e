#pragma once

#include <array>

#include "platform/framework/View.h"

class CCommandButton;
class CCheckButton;

// The vertical toolbar along the right edge: course list and feedback, the
// five mode buttons and the show-Chinese, role and hint buttons. Each
// button's command becomes its event for the current controller; the main
// frame shows the buttons a mode needs and sets their states. GUI thread.
class CToolbarView : public fw::View {
public:
    CToolbarView();
    ~CToolbarView() override;

    // The button of a toolbar command, or null.
    fw::View* Button(int command) const;
    // The ten buttons, null where missing.
    std::array<fw::View*, 10> Buttons() const;

    CCommandButton* m_pHomeButton = nullptr;
    CCommandButton* m_pFeedbackButton = nullptr;
    CCheckButton* m_pKeySentenceButton = nullptr;
    CCheckButton* m_pDialogTrainingButton = nullptr;
    CCheckButton* m_pFreeDialogButton = nullptr;
    CCheckButton* m_pKeySentenceTestButton = nullptr;
    CCheckButton* m_pDialogTestButton = nullptr;
    CCheckButton* m_pShowChineseButton = nullptr;
    CCheckButton* m_pRoleButton = nullptr;
    CCheckButton* m_pHintCheckButton = nullptr;

protected:
    int OnCreate() override;
    void OnDestroy() override;
    void OnDraw(HDC dc) override;
    BOOL OnEraseBkgnd(HDC dc) override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    void DeleteButtons();

    HBITMAP m_hBackground = nullptr;
};
