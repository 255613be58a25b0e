/*
 * Shows a single-line hint near the pointer for registered tool windows, which are keyed by their
 * handles. Mouse messages arrive through RelayEvent, which marks a tool as pending and arms a show
 * timer. When that timer fires and the cursor is still over the tool, ShowFor sizes and places the
 * popup and starts a watch timer. The watch timer hides the hint once the pointer leaves or a
 * fixed number of ticks pass. Pop clears both the pending and the shown state, and AddTool needs
 * the tip and the tool already created.
 */
#include "platform/framework/ToolTip.h"

#include <algorithm>

#include "platform/Drawing.h"
#include "platform/Input.h"
#include "platform/TextDrawing.h"

namespace fw {

namespace {

constexpr UINT_PTR kShowTimer = 1;
constexpr UINT_PTR kWatchTimer = 2;
constexpr UINT kWatchPeriod = 100;
constexpr int kAutoPopTicks = 50; // five seconds of watching
constexpr int kPaddingX = 4;
constexpr int kPaddingY = 2;
constexpr int kBelowPointer = 20;

} // namespace

ToolTip::ToolTip() = default;

ToolTip::~ToolTip()
{
    DestroyWindow();
}

// The flags argument is ignored. The tip is a topmost, non-activating tool-window popup.
BOOL ToolTip::Create(Window* parent, DWORD)
{
    platform::CREATESTRUCT create;
    create.parent = parent == nullptr ? nullptr : parent->GetSafeHwnd();
    create.style = platform::WS_POPUP;
    create.exStyle = platform::WS_EX_TOPMOST | platform::WS_EX_TRANSPARENT | platform::WS_EX_NOACTIVATE |
                     platform::WS_EX_TOOLWINDOW;
    if (!CreateEx(std::move(create))) {
        return FALSE;
    }
    LOGFONT request;
    request.lfHeight = -12;
    request.lfWeight = 400;
    const char16_t face[] = u"Tahoma";
    // The face array includes its terminating null, so the copied name is terminated.
    std::copy(std::begin(face), std::end(face), request.lfFaceName);
    m_font = platform::CreateFontIndirect(request);
    return TRUE;
}

void ToolTip::Activate(BOOL active)
{
    m_active = active != FALSE;
    if (!m_active) {
        Pop();
    }
}

BOOL ToolTip::AddTool(Window* tool, const std::u16string& text)
{
    if (!IsCreated() || tool == nullptr || !tool->IsCreated()) {
        return FALSE;
    }
    // Adding a tool that is already registered replaces its text.
    m_tools[tool->GetSafeHwnd()] = text;
    return TRUE;
}

void ToolTip::UpdateTipText(const std::u16string& text, Window* tool)
{
    // Unregistered tools are ignored. Update redraws the hint if one is showing.
    if (tool != nullptr && m_tools.contains(tool->GetSafeHwnd())) {
        m_tools[tool->GetSafeHwnd()] = text;
        Update();
    }
}

void ToolTip::SetDelayTime(UINT milliseconds)
{
    m_delay = milliseconds;
}

void ToolTip::SetTipTextColor(COLORREF colour)
{
    m_textColour = colour;
}

void ToolTip::RelayEvent(const platform::MSG& message)
{
    if (!IsCreated() || !m_active) {
        return;
    }
    switch (message.message) {
    case WM_MOUSEMOVE:
        // Moving over the tool already shown does nothing. Every move over another registered tool
        // restarts the show timer, so the delay counts from the last move.
        if (m_tools.contains(message.hwnd) && m_shownTool != message.hwnd) {
            Pop();
            m_pendingTool = message.hwnd;
            // A zero delay becomes 1 ms, so showing always goes through OnTimer and its cursor
            // check.
            SetTimer(kShowTimer, std::max(m_delay, 1u));
        }
        break;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONUP:
    case WM_RBUTTONDOWN:
    case WM_RBUTTONUP:
        Pop();
        break;
    default:
        break;
    }
}

void ToolTip::Update()
{
    if (m_shownTool != nullptr) {
        ShowFor(m_shownTool);
        return;
    }
    // Only when nothing is shown or pending does this scan the tools, and the first one under the
    // cursor, in map order, becomes pending.
    if (!m_active || m_pendingTool != nullptr) {
        return;
    }
    for (const auto& [tool, text] : m_tools) {
        if (CursorOver(tool)) {
            m_pendingTool = tool;
            SetTimer(kShowTimer, std::max(m_delay, 1u));
            return;
        }
    }
}

void ToolTip::Pop()
{
    m_pendingTool = nullptr;
    KillTimer(kShowTimer);
    if (m_shownTool != nullptr) {
        m_shownTool = nullptr;
        KillTimer(kWatchTimer);
        ShowWindow(platform::SW_HIDE);
    }
}

bool ToolTip::IsTipShown() const
{
    return m_shownTool != nullptr;
}

std::u16string ToolTip::ShownText() const
{
    auto found = m_tools.find(m_shownTool);
    return m_shownTool == nullptr || found == m_tools.end() ? std::u16string{} : found->second;
}

bool ToolTip::CursorOver(HWND tool) const
{
    POINT cursor;
    RECT box;
    if (!platform::IsWindowVisible(tool) || !platform::GetCursorPos(&cursor) || !platform::GetWindowRect(tool, &box)) {
        return false;
    }
    // The right and bottom edges count as outside the tool.
    return cursor.x >= box.left && cursor.x < box.right && cursor.y >= box.top && cursor.y < box.bottom;
}

void ToolTip::ShowFor(HWND tool)
{
    auto found = m_tools.find(tool);
    if (found == m_tools.end() || found->second.empty()) {
        Pop();
        return;
    }
    HDC dc = GetDC();
    HGDIOBJ previous = platform::SelectObject(dc, m_font);
    RECT measured{0, 0, 0, 0};
    platform::DrawText(dc, found->second, &measured, platform::DT_CALCRECT | platform::DT_SINGLELINE);
    platform::SelectObject(dc, previous);
    ReleaseDC(dc);
    // The width is the text plus padding on both sides plus a one-pixel border on each side. For
    // example, text 60 wide gives 60+8+2 = 70.
    const int width = measured.right + 2 * kPaddingX + 2;
    const int height = measured.bottom + 2 * kPaddingY + 2;
    POINT cursor;
    platform::GetCursorPos(&cursor);
    const int screenWidth = platform::GetSystemMetrics(platform::SM_CXSCREEN);
    const int screenHeight = platform::GetSystemMetrics(platform::SM_CYSCREEN);
    // The tip is kept on screen. For example, cursor x 1900 on a 1920-wide screen with width 70
    // gives 1850. The max with 0 keeps the clamp's upper bound valid when the tip is wider than
    // the screen.
    const int x = std::clamp(static_cast<int>(cursor.x), 0, std::max(0, screenWidth - width));
    const int y = std::clamp(static_cast<int>(cursor.y) + kBelowPointer, 0, std::max(0, screenHeight - height));
    // This is set before moving and showing, so any paint that follows draws this tool's text.
    m_shownTool = tool;
    MoveWindow(x, y, width, height, TRUE);
    ShowWindow(platform::SW_SHOWNA);
    Invalidate(TRUE);
    // The auto-hide count restarts on every show, including re-shows from Update.
    m_watchTicks = 0;
    SetTimer(kWatchTimer, kWatchPeriod);
}

void ToolTip::OnTimer(UINT_PTR timerId)
{
    if (timerId == kShowTimer) {
        KillTimer(kShowTimer);
        const HWND tool = m_pendingTool;
        // Clearing the pending tool first means a failed cursor check leaves nothing pending.
        m_pendingTool = nullptr;
        if (m_active && tool != nullptr && CursorOver(tool)) {
            ShowFor(tool);
        }
        return;
    }
    if (timerId == kWatchTimer) {
        // Because of the short-circuit, ticks are counted only while the cursor is still over the
        // shown tool.
        if (m_shownTool == nullptr || !CursorOver(m_shownTool) || ++m_watchTicks >= kAutoPopTicks) {
            Pop();
        }
    }
}

BOOL ToolTip::OnEraseBkgnd(HDC)
{
    // Returning nonzero reports the background as handled; OnPaint fills the whole client area
    // itself.
    return TRUE;
}

void ToolTip::OnPaint()
{
    PAINTSTRUCT paint;
    HDC dc = BeginPaint(&paint);
    RECT client;
    GetClientRect(&client);
    HBRUSH background = platform::CreateSolidBrush(platform::GetSysColor(platform::COLOR_INFOBK));
    HPEN border = platform::CreatePen(platform::PS_SOLID, 1, RGB(118, 118, 118));
    HGDIOBJ previousPen = platform::SelectObject(dc, border);
    HGDIOBJ previousBrush = platform::SelectObject(dc, background);
    platform::Rectangle(dc, client.left, client.top, client.right, client.bottom);
    platform::SelectObject(dc, previousPen);
    platform::SelectObject(dc, previousBrush);
    platform::DeleteObject(border);
    platform::DeleteObject(background);
    HGDIOBJ previousFont = platform::SelectObject(dc, m_font);
    platform::SetBkMode(dc, platform::TRANSPARENT);
    platform::SetTextColor(dc, m_textColour);
    // The text is inset by the border pixel plus the padding, matching the size computed in
    // ShowFor.
    RECT text{client.left + 1 + kPaddingX, client.top + 1 + kPaddingY, client.right, client.bottom};
    platform::DrawText(dc, ShownText(), &text, platform::DT_SINGLELINE | platform::DT_NOCLIP);
    platform::SelectObject(dc, previousFont);
    EndPaint(&paint);
}

void ToolTip::OnDestroy()
{
    m_shownTool = nullptr;
    m_pendingTool = nullptr;
    m_tools.clear();
    // The font is created in Create, so it is released here along with the tool registrations.
    platform::DeleteObject(m_font);
    m_font = nullptr;
    Window::OnDestroy();
}

} // namespace fw
