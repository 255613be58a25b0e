/*
 * Draws the title bar: the background picture, then the title centred in kTitleArea with the title
 * font. OnCreate makes the close, minimise, logo and goal buttons. Their commands come back to
 * WindowProc, which forwards quit and minimise to the parent window and turns the logo and goal
 * commands into events. SetTitle stores the title, measures it to place the goal button, and
 * repaints. A press on the bar is forwarded to the parent as a caption click, so the frame can be
 * dragged.
 */
#include "pages/TitleView.h"

#include "app/ServiceSettings.h"
#include "events/EventSenders.h"
#include "platform/Drawing.h"
#include "platform/Input.h"
#include "platform/Text.h"
#include "platform/TextDrawing.h"
#include "widgets/CommandButton.h"
#include "widgets/DrawingHelpers.h"
#include "widgets/SkinButtonFactory.h"
#include "widgets/SkinFolder.h"

namespace {

// The logo shows the same picture in every state.
CCommandButton* CreateLogoButton(fw::Window* parent)
{
    // All four state pictures of the logo button use this one path. The strings are locals that
    // live across the CreateButton call that takes their pointers.
    const std::u16string picture = SkinFilePath(u"MainFrameLoGoButtonUp.bmp");
    const std::u16string address = platform::Utf8ToUtf16(WebSiteAddress());
    auto* button = new CCommandButton;
    button->CreateButton(picture.c_str(), picture.c_str(), picture.c_str(), picture.c_str(), CTitleView::ID_LOGO,
                         address.c_str(), parent);
    button->SizeToBitmap(10, 15);
    return button;
}

} // namespace

CTitleView::CTitleView()
{
    m_hBackground = LoadSkinPicture(u"TitleBackground");
    m_hTitleFont = CreateUiFont(18, u"宋体", 700);
}

CTitleView::~CTitleView()
{
    DestroyWindow();
    DeleteResources();
}

int CTitleView::OnCreate()
{
    if (fw::View::OnCreate() == -1) {
        return -1;
    }
    m_pCloseButton = CreateSkinCommandButton(u"MainFrameCloseButton", UM_QUIT, u"退出", this, 970, 5);
    m_pMinButton = CreateSkinCommandButton(u"MainFrameMinButton", UM_MINIMIZE, u"最小化", this, 930, 5);
    m_pLogoButton = CreateLogoButton(this);
    m_pGoalButton = CreateSkinCommandButton(u"MainFrameCloudButton", ID_GOAL, u"学习目标", this, 0, 0);
    // The goal button stays hidden until SetTitle receives a non-empty title.
    m_pGoalButton->ShowWindow(platform::SW_HIDE);
    return 0;
}

void CTitleView::OnDestroy()
{
    fw::View::OnDestroy();
    DestroySkinButton(m_pGoalButton);
    DestroySkinButton(m_pLogoButton);
    DestroySkinButton(m_pMinButton);
    DestroySkinButton(m_pCloseButton);
    DeletePicture(m_hBackground);
}

void CTitleView::DeleteResources()
{
    DestroySkinButton(m_pGoalButton);
    DestroySkinButton(m_pLogoButton);
    DestroySkinButton(m_pMinButton);
    DestroySkinButton(m_pCloseButton);
    DeletePicture(m_hBackground);
    // The font is made in the constructor and freed only here, not in OnDestroy.
    if (m_hTitleFont != nullptr) {
        platform::DeleteObject(m_hTitleFont);
        m_hTitleFont = nullptr;
    }
}

void CTitleView::OnDraw(HDC dc)
{
    DrawBitmap(m_hBackground, dc, 0, 0);
    HGDIOBJ previousFont = platform::SelectObject(dc, m_hTitleFont);
    platform::SetBkMode(dc, platform::TRANSPARENT);
    platform::SetTextColor(dc, kTitleColour);
    RECT area = kTitleArea;
    platform::DrawText(dc, m_szTitle, &area, platform::DT_SINGLELINE | platform::DT_CENTER | platform::DT_VCENTER);
    platform::SelectObject(dc, previousFont);
}

BOOL CTitleView::OnEraseBkgnd(HDC dc)
{
    return SuppressEraseBackground(dc);
}

void CTitleView::SetTitle(const char16_t* title, const char16_t* goalToolTip)
{
    if (title != nullptr && *title != u'\0') {
        // The title is copied through a kTitleCapacity buffer, which bounds its stored length.
        char16_t copy[kTitleCapacity];
        platform::CopyUtf16(copy, kTitleCapacity, title);
        m_szTitle = copy;
        SIZE extent{};
        HDC dc = GetDC();
        // The title is measured with the same font OnDraw uses, so extent.cx is the drawn width.
        // The previous font is put back before the device context is released.
        HGDIOBJ previousFont = platform::SelectObject(dc, m_hTitleFont);
        platform::GetTextExtentPoint32(dc, m_szTitle.c_str(), static_cast<int>(m_szTitle.size()), &extent);
        platform::SelectObject(dc, previousFont);
        ReleaseDC(dc);
        if (m_pGoalButton != nullptr) {
            RECT button{};
            m_pGoalButton->GetClientRect(&button);
            const int titleWidth = kTitleArea.right - kTitleArea.left;
            const int titleHeight = kTitleArea.bottom - kTitleArea.top;
            // For example, a title 200 wide and a button 30×21 in the 739×25 title area give x =
            // 140 − 10 + 269 − 30 = 369 and y = 40 + 2 = 42. The button's right edge, 399, is then
            // 10 pixels left of where the centred title starts, at 409.
            const int x = kTitleArea.left - 10 + (titleWidth - extent.cx) / 2 - button.Width();
            const int y = kTitleArea.top + (titleHeight - button.Height()) / 2;
            m_pGoalButton->MoveWindow(x, y, button.Width(), button.Height(), TRUE);
            m_pGoalButton->ShowWindow(platform::SW_SHOW);
        }
    } else {
        m_szTitle.clear();
        if (m_pGoalButton != nullptr) {
            m_pGoalButton->ShowWindow(platform::SW_HIDE);
        }
    }
    // The tooltip is applied whether or not the title was empty.
    if (goalToolTip != nullptr && m_pGoalButton != nullptr) {
        m_pGoalButton->SetToolTipText(goalToolTip);
    }
    Invalidate(TRUE);
    UpdateWindow();
}

void CTitleView::OnLButtonDown(UINT flags, POINT point)
{
    fw::View::OnLButtonDown(flags, point);
    if (fw::Window* frame = GetParent(); frame != nullptr) {
        // WM_NCLBUTTONDOWN carries screen coordinates, so the client point is converted before it
        // is posted with HTCAPTION, which lets the parent start a caption drag.
        POINT screen = point;
        ClientToScreen(&screen);
        frame->PostMessage(WM_NCLBUTTONDOWN, platform::HTCAPTION, MakePointParam(screen.x, screen.y));
    }
}

LRESULT CTitleView::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case UM_QUIT:
    case UM_MINIMIZE:
        // The message is posted, not sent, so the parent acts only after this handler returns.
        if (fw::Window* frame = GetParent(); frame != nullptr) {
            frame->PostMessage(message, 0, 0);
        }
        return 0;
    case ID_LOGO:
        SendOpenWebHomePageEvent();
        return 0;
    case ID_GOAL:
        SendDisplayGoalEvent();
        return 0;
    case WM_NCHITTEST:
        // Between its buttons (child windows, which answer for themselves)
        // the title bar is the borderless frame's caption: the desktop's
        // window manager moves the frame by it.
        return static_cast<LRESULT>(platform::HTCAPTION);
    default:
        return fw::View::WindowProc(message, wParam, lParam);
    }
}
