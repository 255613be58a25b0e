/*
 * Builds modal dialogs from a template. The template's size, given in dialog units, is turned into
 * pixels from its font's metrics. DoModal then creates a popup over a disabled owner and runs a
 * local loop until EndDialog sets the ended flag or the window disappears. Enter, Escape, closing
 * the window and the OK or Cancel commands all travel as WM_COMMAND to OnCommand, which calls OnOK
 * or OnCancel, and those end the dialog.
 */
#include "platform/framework/Dialog.h"

#include <algorithm>

#include "platform/Drawing.h"
#include "platform/Input.h"
#include "platform/MessageBox.h"
#include "platform/TextDrawing.h"
#include "platform/framework/Application.h"

namespace fw {

namespace {

// Dialog base units of a font: its average character width and its height,
// at 96 pixels per inch.
SIZE BaseUnits(const DialogTemplate& dialogTemplate)
{
    LOGFONT request;
    // Converts points to pixels at 96 per inch, rounded to nearest. For example, 8 points gives
    // -(768+36)/72 = -11, and the negative sign requests the character height.
    request.lfHeight = -(dialogTemplate.fontPoints * 96 + 36) / 72;
    request.lfWeight = 400;
    const std::size_t length = std::min<std::size_t>(dialogTemplate.fontFace.size(), 31);
    std::copy_n(dialogTemplate.fontFace.data(), length, request.lfFaceName);
    // These fallback units are kept when the font cannot be created or its metrics cannot be read.
    SIZE units{6, 13};
    HFONT font = platform::CreateFontIndirect(request);
    HDC dc = platform::CreateCompatibleDC(nullptr);
    HGDIOBJ previous = platform::SelectObject(dc, font);
    TEXTMETRIC metrics;
    if (font != nullptr && platform::GetTextMetrics(dc, &metrics)) {
        units = SIZE{metrics.tmAveCharWidth, metrics.tmHeight};
    }
    platform::SelectObject(dc, previous);
    platform::DeleteDC(dc);
    platform::DeleteObject(font);
    return units;
}

} // namespace

Dialog::Dialog(const DialogTemplate& dialogTemplate, Window* parent) : m_template(dialogTemplate), m_parent(parent) {}

Dialog::~Dialog()
{
    DestroyWindow();
}

SIZE Dialog::TemplateSizeInPixels() const
{
    const SIZE units = BaseUnits(m_template);
    // A horizontal dialog unit is a quarter of the average character width and a vertical one an
    // eighth of the height. For example, 200 units wide with an average width of 6 gives 300
    // pixels.
    return SIZE{m_template.widthUnits * units.cx / 4, m_template.heightUnits * units.cy / 8};
}

int Dialog::DoModal()
{
    // The owner is the parent's top-level window, or the application's main window when there is
    // no parent.
    Window* owner = m_parent != nullptr ? m_parent->GetTopLevelParent() : AfxGetMainWnd();
    const HWND ownerHandle = owner == nullptr ? nullptr : owner->GetSafeHwnd();
    const SIZE size = TemplateSizeInPixels();
    platform::CREATESTRUCT create;
    create.parent = ownerHandle;
    // The dialog is forced to be a popup rather than a child, and it stays hidden until
    // WM_INITDIALOG has run.
    create.style = (m_template.style & ~platform::WS_VISIBLE & ~platform::WS_CHILD) | platform::WS_POPUP;
    create.cx = size.cx;
    create.cy = size.cy;
    create.background = platform::GetSysColorBrush(platform::COLOR_BTNFACE);
    if (ownerHandle != nullptr) {
        RECT ownerRect;
        platform::GetWindowRect(ownerHandle, &ownerRect);
        create.x = ownerRect.left;
        create.y = ownerRect.top;
    }
    m_ended = false;
    m_result = 0;
    // This records whether the owner was already disabled, so that only an owner this call
    // disabled is re-enabled afterwards, both on failure and after the loop.
    const BOOL ownerWasDisabled = ownerHandle == nullptr ? FALSE : platform::EnableWindow(ownerHandle, FALSE);
    if (!CreateEx(std::move(create))) {
        if (ownerHandle != nullptr && !ownerWasDisabled) {
            platform::EnableWindow(ownerHandle, TRUE);
        }
        return -1;
    }
    const HWND handle = GetSafeHwnd();
    // Focus is set only when OnInitDialog returns nonzero and the window still exists after it.
    if (SendMessage(WM_INITDIALOG, 0, 0) != FALSE && IsCreated()) {
        SetFocus();
    }
    // The dialog is not shown if initialisation already ended it or made it visible itself.
    if (IsCreated() && !m_ended && !(GetStyle() & platform::WS_VISIBLE)) {
        ShowWindow(platform::SW_SHOW);
    }
    // The handle is captured beforehand because the window may be destroyed during the loop, and
    // the predicate then sees IsWindow fail.
    const bool finished = platform::RunModalLoop([&] { return m_ended || !platform::IsWindow(handle); });
    // A loop that reports it did not finish, with no EndDialog call, counts as a cancel.
    if (!finished && !m_ended) {
        m_result = platform::IDCANCEL;
    }
    if (ownerHandle != nullptr && !ownerWasDisabled) {
        platform::EnableWindow(ownerHandle, TRUE);
    }
    DestroyWindow();
    return m_result;
}

// This only records the result. The modal loop notices the flag, and DoModal destroys the window
// and returns the result.
void Dialog::EndDialog(int result)
{
    m_result = result;
    m_ended = true;
}

BOOL Dialog::OnInitDialog()
{
    return TRUE;
}

void Dialog::OnOK()
{
    EndDialog(platform::IDOK);
}

void Dialog::OnCancel()
{
    EndDialog(platform::IDCANCEL);
}

LRESULT Dialog::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_INITDIALOG) {
        return OnInitDialog();
    }
    return Window::WindowProc(message, wParam, lParam);
}

BOOL Dialog::OnCommand(WPARAM wParam, LPARAM)
{
    // The command id is in the low word of wParam. Any other id returns FALSE, so it falls to
    // default processing unless a derived OnCommand handles it.
    switch (wParam & 0xFFFF) {
    case platform::IDOK:
        OnOK();
        return TRUE;
    case platform::IDCANCEL:
        OnCancel();
        return TRUE;
    default:
        return FALSE;
    }
}

void Dialog::OnClose()
{
    // Closing the window is treated exactly like the Cancel command.
    SendMessage(WM_COMMAND, platform::IDCANCEL, 0);
}

BOOL Dialog::PreTranslateMessage(const platform::MSG& message)
{
    if (message.message != WM_KEYDOWN || !platform::IsWindow(GetSafeHwnd())) {
        return Window::PreTranslateMessage(message);
    }
    switch (message.wParam) {
    case platform::VK_RETURN:
        // Enter sends the template's default button id, which reaches OnOK only when that id is
        // IDOK.
        SendMessage(WM_COMMAND, static_cast<WPARAM>(m_template.defaultButton), 0);
        return TRUE;
    case platform::VK_ESCAPE:
        SendMessage(WM_COMMAND, platform::IDCANCEL, 0);
        return TRUE;
    default:
        return Window::PreTranslateMessage(message);
    }
}

} // namespace fw
