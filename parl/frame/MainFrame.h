#pragma once

#include <string>

#include "platform/framework/Window.h"

// The program's only top-level window. It turns the messages that workers,
// the no-microphone substitute and the title bar post to it into events for
// the current controller, shows each mode's pages, and drives shut-down.
class CMainFrame : public fw::Window {
public:
    CMainFrame();
    ~CMainFrame() override;

    // Shows the page set of a mode (1..7); any other value hides everything.
    void ShowPage(int mode);
    int ShownPage() const { return m_shownPage; }

    // Title bar text and the tooltip of its goal button; empty hides both.
    void ShowTitle(const std::u16string& text, const std::u16string& tooltip);
    const std::u16string& TitleText() const { return m_titleText; }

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
