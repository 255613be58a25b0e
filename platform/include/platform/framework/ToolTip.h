#pragma once

#include <map>
#include <string>

#include "platform/framework/Window.h"

// A tooltip: a small pop-up with a text that appears when the pointer rests
// on a tool window. The owner relays the tool's messages (RelayEvent, from
// its PreTranslateMessage): a mouse move over a tool starts the delay, after
// which the tip shows below the pointer; a button press hides it; it hides
// when the pointer leaves the tool or after five seconds. GUI thread only.
namespace fw {

class QUORVELLAN_EXPORT ToolTip : public Window {
public:
    ToolTip();
    ~ToolTip() override;

    BOOL Create(Window* parent, DWORD style = 0);
    void Activate(BOOL active);
    // Registers (or re-registers) a tool by its window with a text.
    BOOL AddTool(Window* tool, const std::u16string& text);
    void UpdateTipText(const std::u16string& text, Window* tool);
    void SetDelayTime(UINT milliseconds);
    void SetTipTextColor(COLORREF colour);
    void RelayEvent(const platform::MSG& message);
    // Redraws a shown tip with its tool's current text; with none shown,
    // starts the delay for the tool under the pointer.
    void Update();
    // Hides a shown tip.
    void Pop();

    bool IsTipShown() const;
    std::u16string ShownText() const;

protected:
    void OnPaint() override;
    BOOL OnEraseBkgnd(HDC dc) override;
    void OnTimer(UINT_PTR timerId) override;
    void OnDestroy() override;

private:
    void ShowFor(HWND tool);
    bool CursorOver(HWND tool) const;

    std::map<HWND, std::u16string> m_tools;
    bool m_active = true;
    UINT m_delay = 500;
    COLORREF m_textColour = RGB(0, 0, 0);
    HWND m_pendingTool = nullptr;
    HWND m_shownTool = nullptr;
    HFONT m_font = nullptr;
    int m_watchTicks = 0;
};

} // namespace fw
