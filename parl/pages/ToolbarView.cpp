/*
 * Builds the right-hand toolbar's ten skin buttons at x 11, two command buttons at the top and
 * eight check buttons below, and paints the background picture behind them. A button's command
 * arrives at WindowProc as a message number, which kCommandEvents maps to the function that sends
 * its event; unmatched messages go to the base view. Button and Buttons give the main frame the
 * button pointers, by command or all together.
 */
#include "pages/ToolbarView.h"

#include "events/EventSenders.h"
#include "frame/MainFrameOperations.h"
#include "widgets/CheckButton.h"
#include "widgets/CommandButton.h"
#include "widgets/DrawingHelpers.h"
#include "widgets/SkinButtonFactory.h"
#include "widgets/SkinFolder.h"

namespace {

// One table row: a toolbar command and the sender called when its message arrives.
struct CommandEvent {
    int command;
    void (*send)();
};

// What each toolbar command sends to the current controller.
constexpr CommandEvent kCommandEvents[] = {
    {kButtonHome, SendGoNavigationEvent},
    {kButtonFeedback, SendFeedbackEvent},
    {kButtonKeySentence, SendGoKeySentenceModeEvent},
    {kButtonKeySentenceTest, SendGoKeySentenceTestEvent},
    {kButtonDialogTraining, SendGoDialogParlModeEvent},
    {kButtonDialogTest, SendGoDialogTestEvent},
    {kButtonFreeParl, SendGoFreeParlModeEvent},
    {kButtonRole, SendSelectDialogRoleEvent},
    {kButtonShowChinese, SendSetHintEvent},
    {kButtonHint, SendSetHintEvent},
};

} // namespace

CToolbarView::CToolbarView()
{
    // The background is loaded at construction, before the window exists, and released both in
    // OnDestroy and in the destructor.
    m_hBackground = LoadSkinPicture(u"ToolbarBackground");
}

CToolbarView::~CToolbarView()
{
    DestroyWindow();
    DeleteButtons();
    DeletePicture(m_hBackground);
}

int CToolbarView::OnCreate()
{
    if (fw::View::OnCreate() == -1) {
        return -1;
    }
    // Vertical places: home 11, feedback 51, key sentence 151, key-sentence test 191, dialog
    // training 231, dialog test 271, free dialog 311, role 371, and show-Chinese and hint both at
    // 411.
    m_pHomeButton = CreateSkinCommandButton(u"MainFrameHomeButton", kButtonHome, u"课程选择", this, 11, 11);
    m_pFeedbackButton = CreateSkinCommandButton(u"MainFrameFeedbackButton", kButtonFeedback, u"意见反馈", this, 11, 51);
    m_pKeySentenceButton =
        CreateSkinCheckButton(u"MainFrameImportantSentenceButton", kButtonKeySentence, u"", this, 11, 151);
    m_pDialogTrainingButton =
        CreateSkinCheckButton(u"MainFrameDialogTrainingButton", kButtonDialogTraining, u"", this, 11, 231);
    m_pFreeDialogButton = CreateSkinCheckButton(u"MainFrameFreeDialogButton", kButtonFreeParl, u"", this, 11, 311);
    m_pKeySentenceTestButton =
        CreateSkinCheckButton(u"MainFrameKeySentenceTestButton", kButtonKeySentenceTest, u"", this, 11, 191);
    m_pDialogTestButton =
        CreateSkinCheckButton(u"MainFrameDialogTrainingTestButton", kButtonDialogTest, u"", this, 11, 271);
    m_pShowChineseButton = CreateSkinCheckButton(u"MainFrameShowChineseButton", kButtonShowChinese, u"", this, 11, 411);
    m_pRoleButton = CreateSkinCheckButton(u"MainFrameRoleButton", kButtonRole, u"", this, 11, 371);
    m_pHintCheckButton = CreateSkinCheckButton(u"MainFrameHintCheckButton", kButtonHint, u"", this, 11, 411);
    return 0;
}

void CToolbarView::DeleteButtons()
{
    // This is called from OnDestroy and again from the destructor after DestroyWindow.
    DestroySkinButton(m_pHomeButton);
    DestroySkinButton(m_pFeedbackButton);
    DestroySkinButton(m_pKeySentenceButton);
    DestroySkinButton(m_pDialogTrainingButton);
    DestroySkinButton(m_pFreeDialogButton);
    DestroySkinButton(m_pKeySentenceTestButton);
    DestroySkinButton(m_pDialogTestButton);
    DestroySkinButton(m_pShowChineseButton);
    DestroySkinButton(m_pRoleButton);
    DestroySkinButton(m_pHintCheckButton);
}

void CToolbarView::OnDestroy()
{
    fw::View::OnDestroy();
    DeleteButtons();
    DeletePicture(m_hBackground);
}

void CToolbarView::OnDraw(HDC dc)
{
    DrawBitmap(m_hBackground, dc, 0, 0);
}

BOOL CToolbarView::OnEraseBkgnd(HDC dc)
{
    return SuppressEraseBackground(dc);
}

LRESULT CToolbarView::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    // The table is scanned in order and the first matching command wins. Both the show-Chinese and
    // the hint commands call SendSetHintEvent. Each matched command returns 0 without reaching the
    // base view.
    for (const CommandEvent& entry : kCommandEvents) {
        if (static_cast<int>(message) == entry.command) {
            entry.send();
            return 0;
        }
    }
    return fw::View::WindowProc(message, wParam, lParam);
}

std::array<fw::View*, 10> CToolbarView::Buttons() const
{
    // The buttons come in the order OnCreate creates them. The array's ten places match the ten
    // button members, and any button not yet created is null.
    return {m_pHomeButton,       m_pFeedbackButton,        m_pKeySentenceButton, m_pDialogTrainingButton,
            m_pFreeDialogButton, m_pKeySentenceTestButton, m_pDialogTestButton,  m_pShowChineseButton,
            m_pRoleButton,       m_pHintCheckButton};
}

fw::View* CToolbarView::Button(int command) const
{
    // A command with no button, or one asked before OnCreate, gives null.
    switch (command) {
    case kButtonHome:
        return m_pHomeButton;
    case kButtonFeedback:
        return m_pFeedbackButton;
    case kButtonKeySentence:
        return m_pKeySentenceButton;
    case kButtonDialogTraining:
        return m_pDialogTrainingButton;
    case kButtonFreeParl:
        return m_pFreeDialogButton;
    case kButtonKeySentenceTest:
        return m_pKeySentenceTestButton;
    case kButtonDialogTest:
        return m_pDialogTestButton;
    case kButtonShowChinese:
        return m_pShowChineseButton;
    case kButtonRole:
        return m_pRoleButton;
    case kButtonHint:
        return m_pHintCheckButton;
    default:
        return nullptr;
    }
}
