#pragma once

#include <string>

#include "frame/MainFrameOperations.h"
#include "platform/framework/Window.h"

// The program's only top-level window. It turns the messages that workers,
// the no-microphone substitute and the title bar post to it into events for
// the current controller, shows each mode's pages, and drives shut-down.
class CMainFrame : public fw::Window, public MainFrameOperations {
public:
    CMainFrame();
    ~CMainFrame() override;

    void ShowPage(int mode) override;
    int ShownPage() const { return m_shownPage; }
    void SetTitle(const char16_t* title, const char16_t* goalToolTip) override;
    const std::u16string& TitleText() const { return m_titleText; }
    void SetButtonState(int command, int checked, const char16_t* toolTip) override;
    void DisableButton(int command) override;
    void RefreshKeySentenceList(int index) override;
    void ClearKeySentenceResult() override;
    KeySentencePage* KeySentenceWindow() override;

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    int OnCreate() override;
    void OnDestroy() override;

private:
    void OnQuit();

    int m_shownPage = 0;
    std::u16string m_titleText;
    std::u16string m_titleTooltip;
};

// The application's main window as the frame, or null before it exists.
CMainFrame* GetMainFrame();
