/*
 * Draws a background that carries the dialog label and places four skin check buttons to its
 * right, at positions taken from the label's measured width. A button press arrives as a message
 * whose number is the button's id, and WindowProc turns it into a dialog-number event.
 */
#include "pages/SelectDialogView.h"

#include "events/EventSenders.h"
#include "platform/Drawing.h"
#include "platform/Text.h"
#include "platform/TextDrawing.h"
#include "widgets/CheckButton.h"
#include "widgets/DrawingHelpers.h"
#include "widgets/SkinButtonFactory.h"
#include "widgets/SkinFolder.h"

SelectDialogView::SelectDialogView() = default;

SelectDialogView::~SelectDialogView()
{
    DestroyWindow();
    DeleteResources();
}

int SelectDialogView::OnCreate()
{
    if (fw::View::OnCreate() == -1) {
        return -1;
    }
    m_hFont = CreateUiFont(14, u"Tahoma", 400);
    m_hBackground = LoadSkinPicture(u"SelectDialogBackground");
    // Measured before the buttons are created, because their x positions come from it.
    m_labelWidth = MeasureLabel();
    for (int number = 1; number <= kButtonCount; ++number) {
        const std::u16string toolTip = u"对话" + platform::ToUtf16(number);
        // The x position is the label width + 5 + 19 × (number − 1): a label 80 wide puts the
        // buttons at 85, 104, 123 and 142, each with its top at 7.
        m_pButtons[static_cast<std::size_t>(number - 1)] =
            CreateSkinCheckButton(u"SelectDialogBtn" + platform::ToUtf16(number), ID_DIALOG_1 + number - 1,
                                  toolTip.c_str(), this, m_labelWidth + 5 + kButtonPitch * (number - 1), kButtonTop);
    }
    return 0;
}

// The label is drawn by the background picture; its width places the
// buttons.
int SelectDialogView::MeasureLabel()
{
    HDC dc = GetDC();
    HGDIOBJ previousFont = platform::SelectObject(dc, m_hFont);
    platform::SetBkMode(dc, platform::TRANSPARENT);
    platform::SetTextColor(dc, kLabelColour);
    RECT label{};
    // DT_CALCRECT only measures, so nothing is drawn here.
    platform::DrawText(dc, u"Select Dialog:", &label,
                       platform::DT_CALCRECT | platform::DT_SINGLELINE | platform::DT_VCENTER);
    platform::SelectObject(dc, previousFont);
    ReleaseDC(dc);
    return label.Width();
}

void SelectDialogView::DeleteResources()
{
    // The buttons are destroyed in the reverse of their creation order.
    for (int index = kButtonCount - 1; index >= 0; --index) {
        DestroySkinButton(m_pButtons[static_cast<std::size_t>(index)]);
    }
    if (m_hFont != nullptr) {
        platform::DeleteObject(m_hFont);
        m_hFont = nullptr;
    }
    DeletePicture(m_hBackground);
}

void SelectDialogView::OnDestroy()
{
    fw::View::OnDestroy();
    DeleteResources();
}

void SelectDialogView::OnDraw(HDC dc)
{
    DrawBitmap(m_hBackground, dc, 0, 0);
}

BOOL SelectDialogView::OnEraseBkgnd(HDC dc)
{
    return SuppressEraseBackground(dc);
}

LRESULT SelectDialogView::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    // Message 5200 gives dialog 1 and 5203 gives dialog 4; every other message falls outside 1 to
    // 4 and goes to the base.
    const int number = static_cast<int>(message) - ID_DIALOG_1 + 1;
    if (number >= 1 && number <= kButtonCount) {
        SendSelectDialogNoEvent(number);
        return 0;
    }
    return fw::View::WindowProc(message, wParam, lParam);
}
