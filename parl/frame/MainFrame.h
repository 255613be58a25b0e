#pragma once

#include <memory>
#include <string>

#include "frame/MainFrameOperations.h"
#include "platform/Sync.h"
#include "platform/framework/FrameWindow.h"
#include "usage/UsageReport.h"

class CTitleView;
class CStateView;
class SelectDialogView;
class CToolbarView;
class CTestButtonWnd;
class CKeySentenceWnd;
class CKeySentenceTestWnd;
class CDialogTrainingWnd;
class CDialogTestWnd;
class CFreeParlWnd;
class CWelcomeWnd;
class CSelectCourseWnd;
class CListWindowBase;
class CUpgrade;
class CSkinButton;

// The program's only top-level window: borderless, 1024 x 576 with rounded
// corners, holding every page as a child window. It turns the messages that
// workers, the no-microphone substitute and the title bar post to it into
// events for the current controller, shows each mode's pages, carries out
// the quit command and drives shut-down. It deletes itself when destroyed.
// GUI thread.
class CMainFrame : public fw::FrameWindow, public MainFrameOperations {
public:
    static constexpr int kWidth = 1024;
    static constexpr int kHeight = 576;
    static constexpr UINT_PTR TIMER_REPAINT = 4097;
    static constexpr UINT kListRepaintMs = 20;

    CMainFrame();
    ~CMainFrame() override;

    // MainFrameOperations.
    void ShowPage(int mode) override;
    void SetTitle(const char16_t* title, const char16_t* goalToolTip) override;
    void SetButtonState(int command, int checked, const char16_t* toolTip) override;
    void DisableButton(int command) override;
    void RefreshKeySentenceList(int index) override;
    void ClearKeySentenceResult() override;
    KeySentencePage* KeySentenceWindow() override;
    DialogPage* DialogTrainingWindow() override;
    DialogPage* DialogTestWindow() override;
    KeySentenceTestPage* KeySentenceTestWindow() override;
    FreeParlPage* FreeParlWindow() override;
    int ShowMessageBox(const char16_t* text) override;

    void HideAllPages();
    void RefreshDialogTrainingList(int index);
    void RefreshDialogTestList(int index);
    void RefreshKeySentenceTestList(int index);
    void RestartDialogTestPointAnimation(int line);
    void ClearKeySentenceTestResult();
    void StopListTimers();
    void StartListTimers();
    void ShowGoalDialog();

    // The mode whose pages the last ShowPage showed (0: none).
    int ShownPage() const { return m_shownPage; }
    const std::u16string& TitleText() const;
    int GoalLesson() const { return m_goalLesson; }

    CTitleView* m_pTitleView = nullptr;
    CStateView* m_pStateView = nullptr;
    SelectDialogView* m_pSelectDialogView = nullptr;
    CToolbarView* m_pToolbarView = nullptr;
    CTestButtonWnd* m_pTestButtonWnd = nullptr;
    CKeySentenceWnd* m_pKeySentenceWnd = nullptr;
    CKeySentenceTestWnd* m_pKeySentenceTestWnd = nullptr;
    CDialogTrainingWnd* m_pDialogTrainingWnd = nullptr;
    CDialogTestWnd* m_pDialogTestWnd = nullptr;
    CFreeParlWnd* m_pFreeParlWnd = nullptr;
    CWelcomeWnd* m_pWelcomeWnd = nullptr;
    CSelectCourseWnd* m_pSelectCourseWnd = nullptr;

protected:
    BOOL PreCreateWindow(platform::CREATESTRUCT& create) override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    int OnCreate() override;
    void OnDestroy() override;
    void OnPaint() override;
    BOOL OnEraseBkgnd(HDC dc) override;
    void OnSetFocus(fw::Window* previous) override;

private:
    enum class VisibleArea { Pane, PaneMovedUp, Window, WindowMovedUp };

    void CreatePages();
    void DestroyPages();
    void StartUpgradeCheck();
    void StopUpgradeCheck();
    void OnQuit();
    void OnGoalClosed();
    void ShowModeButtons(int mode);
    CSkinButton* FindButton(int command) const;
    // The list's own layout pass on its context, without drawing, gives the
    // content's height; the range is what does not fit the visible area.
    void MeasureList(CListWindowBase* list, VisibleArea area, bool layoutGivesOverflow = false);
    void ShowList(CListWindowBase* list, VisibleArea area);

    std::shared_ptr<CUpgrade> m_pUpgrade;
    platform::Thread m_upgradeThread;
    UsageReport m_usageReport;
    HBITMAP m_hBackground = nullptr;
    int m_goalLesson = 0;
    int m_shownPage = 0;
};

// The application's main window as the frame, or null before it exists.
CMainFrame* GetMainFrame();
