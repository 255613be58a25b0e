#pragma once

#include <array>
#include <string>

#include "platform/framework/View.h"
#include "platform/framework/Window.h"

class CCommandButton;
class CCheckButton;

// The bars and small pages of the main window as the main frame drives
// them: their buttons (created by the bars themselves) and the operations
// the frame calls. Until a bar creates its buttons the pointers stay null
// and the frame leaves them alone.

// Title bar: title text, goal, logo, minimise and close buttons.
class CTitleView : public fw::View {
public:
    static constexpr std::size_t kTitleCapacity = 260;

    // Sets (or with a null or empty title clears) the title and shows or
    // hides the goal button; a non-null tooltip becomes the goal button's.
    void SetTitle(const char16_t* title, const char16_t* goalToolTip);
    const std::u16string& GetTitle() const { return m_szTitle; }

    CCommandButton* m_pCloseButton = nullptr;
    CCommandButton* m_pMinButton = nullptr;
    CCommandButton* m_pLogoButton = nullptr;
    CCommandButton* m_pGoalButton = nullptr;

protected:
    BOOL OnEraseBkgnd(HDC dc) override;

private:
    std::u16string m_szTitle;
};

// Toolbar along the right edge.
class CToolbarView : public fw::View {
public:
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
    BOOL OnEraseBkgnd(HDC dc) override;
};

// State bar with the play/pause button.
class CStateView : public fw::View {
public:
    CCheckButton* m_pPlayButton = nullptr;

protected:
    BOOL OnEraseBkgnd(HDC dc) override;
};

// Dialog selector: four check buttons for dialogs 1 to 4.
class SelectDialogView : public fw::View {
public:
    std::array<CCheckButton*, 4> m_pButtons{};

protected:
    BOOL OnEraseBkgnd(HDC dc) override;
};

// Test counter "%d / %d"; recounts and repaints on its timer.
class CTestButtonWnd : public fw::Window {
public:
    static constexpr UINT_PTR TIMER_TEST_COUNTER = 5139;
    static constexpr UINT kCountMs = 5;

protected:
    int OnCreate() override;
    void OnTimer(UINT_PTR timerId) override;
    BOOL OnEraseBkgnd(HDC dc) override;
};

// Welcome page of the introduction.
class CWelcomeWnd : public fw::Window {
protected:
    BOOL OnEraseBkgnd(HDC dc) override;
};
