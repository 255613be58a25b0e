/*
 * Runs a skinned yes/no question as a dialog. The constructor zeroes the caller's result and keeps
 * the question, and OnInitDialog builds the fonts, the background and two picture buttons and
 * sizes the window. Button messages, Enter and Escape all end in OnOK or OnCancel, which write an
 * answer only when none is written yet. DeleteResources frees fonts, buttons and background and is
 * called from both OnDestroy and the destructor.
 */
#include "widgets/MessageBoxDialog.h"

#include "platform/Drawing.h"
#include "platform/MessageBox.h"
#include "platform/Text.h"
#include "platform/TextDrawing.h"
#include "widgets/CommandButton.h"
#include "widgets/DrawingHelpers.h"
#include "widgets/SkinFolder.h"

namespace {

// An empty caption-less pop-up of 316 x 180 dialog units whose default
// button answers Enter.
const fw::DialogTemplate kTemplate{316, 180, u"MS Shell Dlg", 8, platform::WS_POPUP, platform::IDOK};

constexpr int kWidth = 425;
constexpr int kHeight = 215;
constexpr COLORREF kTextColour = RGB(86, 85, 81);

// Loads the four state pictures named baseName plus Up, Over, Down and Disable from the skin
// folder and sizes the button to them at (x, y); the caller owns the returned button.
CCommandButton* CreateAnswerButton(const std::u16string& baseName, int commandId, int x, int y,
                                   fw::Window* parent)
{
    auto* button = new CCommandButton;
    const std::u16string up = SkinFilePath(baseName + u"Up.bmp");
    const std::u16string over = SkinFilePath(baseName + u"Over.bmp");
    const std::u16string down = SkinFilePath(baseName + u"Down.bmp");
    const std::u16string disabled = SkinFilePath(baseName + u"Disable.bmp");
    button->CreateButton(up.c_str(), over.c_str(), down.c_str(), disabled.c_str(), commandId, u"", parent);
    button->SizeToBitmap(x, y);
    return button;
}

} // namespace

CMessageBoxDialog::CMessageBoxDialog(int* result, const char16_t* text)
    : fw::Dialog(kTemplate, nullptr), m_pResult(result), m_secondLine(u"是否进入对话练习环节？")
{
    *m_pResult = 0;
    // The copy through a fixed buffer cuts the question to kLineCapacity - 1 characters.
    char16_t line[kLineCapacity];
    platform::CopyUtf16(line, kLineCapacity, text == nullptr ? u"" : text);
    m_firstLine = line;
}

CMessageBoxDialog::~CMessageBoxDialog()
{
    DestroyWindow();
    DeleteResources();
}

BOOL CMessageBoxDialog::OnInitDialog()
{
    fw::Dialog::OnInitDialog();
    m_hFirstLineFont = CreateUiFont(18, u"Arial", 400);
    m_hSecondLineFont = CreateUiFont(14, u"Arial", 400);
    m_hBackground = LoadSkinPicture(u"message_box_background");
    m_pYesButton = CreateAnswerButton(u"message_box_yes_btn_", ID_MSGBOX_YES, 150, 163, this);
    m_pNoButton = CreateAnswerButton(u"message_box_no_btn_", ID_MSGBOX_NO, 225, 163, this);
    // The window is sized before the region is set because SetRoundWindowRegion reads the current
    // window rectangle.
    MoveWindow(0, 0, kWidth, kHeight, TRUE);
    CenterWindow();
    SetRoundWindowRegion(GetSafeHwnd());
    ShowWindow(platform::SW_SHOW);
    return TRUE;
}

void CMessageBoxDialog::OnOK()
{
    // Zero means no button has chosen yet, so Enter answers yes; a yes or no already written by
    // WindowProc is kept.
    if (*m_pResult == 0) {
        *m_pResult = kAnswerYes;
    }
    fw::Dialog::OnOK();
}

void CMessageBoxDialog::OnCancel()
{
    if (*m_pResult == 0) {
        *m_pResult = kAnswerNo;
    }
    fw::Dialog::OnCancel();
}

LRESULT CMessageBoxDialog::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    // The buttons' ids arrive here as message numbers; writing the answer before OnOK or OnCancel
    // makes their zero check keep it.
    case ID_MSGBOX_YES:
        *m_pResult = kAnswerYes;
        OnOK();
        return 0;
    case ID_MSGBOX_NO:
        *m_pResult = kAnswerNo;
        OnCancel();
        return 0;
    default:
        return fw::Dialog::WindowProc(message, wParam, lParam);
    }
}

void CMessageBoxDialog::OnPaint()
{
    PAINTSTRUCT paint;
    HDC dc = BeginPaint(&paint);
    DrawBitmap(m_hBackground, dc, 0, 0);
    platform::SetTextColor(dc, kTextColour);
    platform::SetBkMode(dc, platform::TRANSPARENT);
    const UINT format = platform::DT_CENTER | platform::DT_VCENTER | platform::DT_SINGLELINE;
    HGDIOBJ previous = platform::SelectObject(dc, m_hFirstLineFont);
    // Both lines are centred across the full 425-pixel width, in the bands 50..80 and 100..130.
    RECT first{0, 50, kWidth, 80};
    platform::DrawText(dc, m_firstLine, &first, format);
    platform::SelectObject(dc, m_hSecondLineFont);
    RECT second{0, 100, kWidth, 130};
    platform::DrawText(dc, m_secondLine, &second, format);
    // The earlier font is selected back before EndPaint so neither dialog font is left selected in
    // the context.
    platform::SelectObject(dc, previous);
    EndPaint(&paint);
}

void CMessageBoxDialog::DeleteResources()
{
    delete m_pYesButton;
    m_pYesButton = nullptr;
    delete m_pNoButton;
    m_pNoButton = nullptr;
    DeletePicture(m_hBackground);
    if (m_hFirstLineFont != nullptr) {
        platform::DeleteObject(m_hFirstLineFont);
        m_hFirstLineFont = nullptr;
    }
    if (m_hSecondLineFont != nullptr) {
        platform::DeleteObject(m_hSecondLineFont);
        m_hSecondLineFont = nullptr;
    }
}

void CMessageBoxDialog::OnDestroy()
{
    fw::Dialog::OnDestroy();
    DeleteResources();
}
