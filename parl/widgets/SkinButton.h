#pragma once

#include <string>

#include "platform/framework/ToolTip.h"
#include "platform/framework/View.h"
#include "widgets/ButtonStateMachine.h"

// What the push and check buttons share: the window, the tooltip, the mouse
// handling and its state, the hover poll and the click message. A click (a
// press and a release over the button) posts the command id as a message to
// the parent, wParam = the button, lParam 0. The owner sets the enabled
// state (EnableWindow), the tooltip text and, for a check button, the
// checked flag, and repaints. GUI thread.
class CSkinButton : public fw::View {
public:
    static constexpr UINT_PTR TIMER_HOVER = 4097;
    static constexpr UINT kHoverPollMs = 100;
    static constexpr std::size_t kToolTipCapacity = 260; // with the terminator

    CSkinButton();
    ~CSkinButton() override;

    int GetCommandId() const { return m_commandId; }
    bool IsHover() const { return m_state.Hover(); }
    bool IsPressed() const { return m_state.Pressed(); }
    const std::u16string& GetToolTipText() const { return m_toolTipText; }
    // Cuts the text to 259 characters.
    void SetToolTipText(const char16_t* text);
    fw::ToolTip* GetToolTip() const { return m_pToolTip; }
    // The picture the button shows now.
    HBITMAP CurrentPicture() const;

    // Moves the button to (x, y) of its parent with the size of its first
    // picture; nothing when that picture is missing.
    void SizeToBitmap(int x, int y);
    // Invalidates the whole button with erase and paints it at once.
    void Repaint();

    BOOL PreTranslateMessage(const platform::MSG& message) override;

protected:
    // Creates the window and the tooltip; 0 when the window cannot be made.
    int CreateButtonWindow(int commandId, const char16_t* toolTipText, fw::Window* parent);
    virtual HBITMAP PictureFor(ButtonPicture picture) const = 0;
    virtual HBITMAP FirstPicture() const = 0;
    virtual void DeletePictures() = 0;
    // Whether a mouse move registers and shows the tooltip.
    virtual bool ShowsToolTipOnMove() const { return true; }

    void OnDraw(HDC dc) override;
    BOOL OnEraseBkgnd(HDC dc) override;
    void OnMouseMove(UINT flags, POINT point) override;
    void OnLButtonDown(UINT flags, POINT point) override;
    void OnLButtonUp(UINT flags, POINT point) override;
    void OnTimer(UINT_PTR timerId) override;
    void OnDestroy() override;

private:
    bool PointerInside() const;
    void DestroyToolTip();

    int m_commandId = 0;
    fw::ToolTip* m_pToolTip = nullptr;
    std::u16string m_toolTipText;
    ButtonStateMachine m_state;
};
