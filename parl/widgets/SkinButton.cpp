/*
 * Drives the skinned buttons' window: mouse handlers feed each event into the button state
 * machine, which holds the hover and pressed flags and picks the picture OnDraw shows, and each
 * change ends in an immediate Repaint. A hover timer polls the cursor while the pointer may be
 * over the button, and a release that the state machine counts as a click posts the command
 * message to the parent.
 */
#include "widgets/SkinButton.h"

#include "platform/Drawing.h"
#include "platform/Input.h"
#include "platform/Text.h"
#include "widgets/DrawingHelpers.h"

CSkinButton::CSkinButton() = default;

CSkinButton::~CSkinButton()
{
    // DestroyToolTip clears the pointer, so running it here after OnDestroy already did is
    // harmless.
    DestroyToolTip();
}

void CSkinButton::SetToolTipText(const char16_t* text)
{
    // The text passes through a fixed buffer, so CopyUtf16 cuts it to the buffer's capacity; a
    // null text becomes empty.
    char16_t copy[kToolTipCapacity];
    platform::CopyUtf16(copy, kToolTipCapacity, text == nullptr ? u"" : text);
    m_toolTipText = copy;
}

HBITMAP CSkinButton::CurrentPicture() const
{
    // A button whose window is not created yet counts as not enabled for the picture choice.
    return PictureFor(m_state.Picture(IsCreated() && IsWindowEnabled()));
}

void CSkinButton::SizeToBitmap(int x, int y)
{
    HBITMAP first = FirstPicture();
    if (first == nullptr) {
        return;
    }
    const SIZE size = platform::GetBitmapSize(first);
    MoveWindow(x, y, size.cx, size.cy, TRUE);
}

void CSkinButton::Repaint()
{
    Invalidate(TRUE);
    UpdateWindow();
}

BOOL CSkinButton::PreTranslateMessage(const platform::MSG& message)
{
    if (m_pToolTip != nullptr) {
        m_pToolTip->RelayEvent(message);
    }
    return fw::View::PreTranslateMessage(message);
}

int CSkinButton::CreateButtonWindow(int commandId, const char16_t* toolTipText, fw::Window* parent)
{
    const fw::WindowClass windowClass = fw::AfxRegisterWndClass(
        platform::CS_DBLCLKS | platform::CS_HREDRAW | platform::CS_VREDRAW,
        platform::GetSysColorBrush(platform::COLOR_WINDOW));
    if (!Create(windowClass, u"", platform::WS_CHILD | platform::WS_VISIBLE, RECT{0, 0, 0, 0}, parent, 0)) {
        return 0;
    }
    m_pToolTip = new fw::ToolTip;
    if (m_pToolTip->Create(this)) {
        m_pToolTip->SetDelayTime(10);
    }
    SetToolTipText(toolTipText);
    m_commandId = commandId;
    return 1;
}

void CSkinButton::OnDraw(HDC dc)
{
    DrawBitmap(CurrentPicture(), dc, 0, 0);
}

BOOL CSkinButton::OnEraseBkgnd(HDC dc)
{
    return SuppressEraseBackground(dc);
}

bool CSkinButton::PointerInside() const
{
    POINT cursor;
    platform::GetCursorPos(&cursor);
    // The live cursor position is used rather than a message point, so the timer, which gets no
    // point, can ask as well.
    ScreenToClient(&cursor);
    RECT client;
    GetClientRect(&client);
    return RectContainsPoint(client, cursor);
}

void CSkinButton::OnMouseMove(UINT flags, POINT point)
{
    m_state.MouseMoved();
    // Each move sets the hover poll running again.
    SetTimer(TIMER_HOVER, kHoverPollMs);
    if (m_pToolTip != nullptr && ShowsToolTipOnMove()) {
        m_pToolTip->SetTipTextColor(RGB(0, 0, 0));
        m_pToolTip->Activate(TRUE);
        if (m_pToolTip->AddTool(this, m_toolTipText)) {
            m_pToolTip->Update();
        }
    }
    Repaint();
    fw::View::OnMouseMove(flags, point);
}

void CSkinButton::OnLButtonDown(UINT flags, POINT point)
{
    if (m_pToolTip != nullptr) {
        m_pToolTip->Activate(FALSE);
        m_pToolTip->Pop();
    }
    // Capture makes the release arrive here even when the pointer has left the button.
    SetCapture();
    m_state.ButtonPressed();
    Repaint();
    fw::View::OnLButtonDown(flags, point);
}

void CSkinButton::OnLButtonUp(UINT flags, POINT point)
{
    platform::ReleaseCapture();
    const bool inside = PointerInside();
    // The state machine decides from the release position whether this ends a click.
    const bool click = m_state.ButtonReleased(inside);
    if (!inside) {
        KillTimer(TIMER_HOVER);
    }
    Repaint();
    if (click) {
        if (fw::Window* parent = GetParent(); parent != nullptr) {
            // Posted, not sent, so the parent handles the command after this handler and the
            // repaint have finished.
            parent->PostMessage(static_cast<UINT>(m_commandId), reinterpret_cast<WPARAM>(this), 0);
        }
    }
    fw::View::OnLButtonUp(flags, point);
}

void CSkinButton::OnTimer(UINT_PTR timerId)
{
    if (timerId == TIMER_HOVER) {
        // Polling stops once HoverPolled returns true for the cursor's current position, and the
        // button repaints.
        if (m_state.HoverPolled(PointerInside())) {
            KillTimer(TIMER_HOVER);
            Repaint();
        } else {
            RestTimer(TIMER_HOVER); // the pointer can leave only with input
        }
    }
    fw::View::OnTimer(timerId);
}

void CSkinButton::DestroyToolTip()
{
    if (m_pToolTip != nullptr) {
        m_pToolTip->DestroyWindow();
        delete m_pToolTip;
        m_pToolTip = nullptr;
    }
}

void CSkinButton::OnDestroy()
{
    fw::View::OnDestroy();
    DestroyToolTip();
    // The subclass lets its pictures go once the window and the tooltip are gone.
    DeletePictures();
}
