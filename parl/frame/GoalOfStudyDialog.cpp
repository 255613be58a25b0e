/*
 * Shows a lesson's study-goal picture in a pop-up sized to the picture, and closes it on a click
 * in its top bar. The bitmap is loaded in OnInitDialog and painted at the window's origin. It is
 * released both in OnDestroy and in the destructor.
 */
#include "frame/GoalOfStudyDialog.h"

#include "platform/Text.h"
#include "widgets/DrawingHelpers.h"
#include "widgets/SkinFolder.h"

namespace {

// An empty pop-up of 316 x 180 dialog units; its picture sizes it.
const fw::DialogTemplate kTemplate{316, 180, u"MS Shell Dlg", 8, platform::WS_POPUP | platform::WS_SYSMENU, 1};

constexpr int kCloseBarHeight = 30;
constexpr int kCloseBarLeft = 30;

} // namespace

CGoalOfStudyDialog::CGoalOfStudyDialog(int lesson, fw::Window* parent) : fw::Dialog(kTemplate, parent), m_lesson(lesson)
{
}

CGoalOfStudyDialog::~CGoalOfStudyDialog()
{
    DestroyWindow();
    DeletePicture(m_hBitmap);
}

BOOL CGoalOfStudyDialog::OnInitDialog()
{
    fw::Dialog::OnInitDialog();
    // The picture name is built from the lesson number, so lesson 12 loads study_purpos_12.
    m_hBitmap = LoadSkinPicture(u"study_purpos_" + platform::ToUtf16(m_lesson));
    MoveWindow(0, 0, kWidth, kHeight, TRUE);
    CenterWindow();
    SetRoundWindowRegion(GetSafeHwnd());
    ShowWindow(platform::SW_SHOW);
    return TRUE;
}

void CGoalOfStudyDialog::OnPaint()
{
    PAINTSTRUCT paint;
    HDC dc = BeginPaint(&paint);
    DrawBitmap(m_hBitmap, dc, 0, 0);
    EndPaint(&paint);
}

void CGoalOfStudyDialog::OnLButtonDown(UINT flags, POINT point)
{
    // A click at x below 30 or y above 30 does not close the dialog; every click still reaches the
    // base handler.
    if (point.y <= kCloseBarHeight && point.x >= kCloseBarLeft) {
        OnOK();
    }
    fw::Dialog::OnLButtonDown(flags, point);
}

void CGoalOfStudyDialog::OnDestroy()
{
    fw::Dialog::OnDestroy();
    DeletePicture(m_hBitmap);
}
