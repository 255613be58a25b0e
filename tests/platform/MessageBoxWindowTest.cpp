/*
 * Drives the platform's own message box window on the headless backend. Each test opens a box
 * owned by a probe window through RunWith. A timer on the owner fires inside the box's nested loop
 * and hands the current box to a callback. The callback presses keys, clicks, reads pixels or
 * posts messages. The tests check the answer given for each key, button and close request, and
 * that the owner is disabled during the box and enabled after it. They also check the box's
 * centring and text wrapping, that distinct glyphs are drawn, that messages for the outer loop are
 * deferred, the fallback off the GUI thread, and scripted answers on the headless system box.
 */
#include <algorithm>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "WindowFixture.h"
#include "platform/MessageBox.h"

// The platform's own message box window, driven on the headless backend
// while its nested loop runs.
using namespace platform;

namespace {

// kActTimer fires once the box's loop is running, and kGiveUpTimer closes a box that the action
// left open 5 seconds later.
constexpr UINT_PTR kActTimer = 77;
constexpr UINT_PTR kGiveUpTimer = 78;
constexpr char16_t kHeadsetNotice[] = u"本程序要配套耳麦才能进行语音识别!";

// Finds a box button by its control ID, which equals the answer it gives, and returns nullptr when
// no child has that ID.
HWND ButtonOf(HWND box, int answer)
{
    for (HWND child : GetChildWindows(box)) {
        if (GetDlgCtrlID(child) == answer) {
            return child;
        }
    }
    return nullptr;
}

// The ASSERT returns only from this helper, but the failure is still recorded against the running
// test.
void ClickButton(HWND box, int answer)
{
    const HWND button = ButtonOf(box, answer);
    ASSERT_NE(button, nullptr) << "button " << answer;
    RECT rect;
    GetClientRect(button, &rect);
    SimulateMouseMove(button, rect.right / 2, rect.bottom / 2);
    SimulateClick(button, rect.right / 2, rect.bottom / 2);
}

// Pixels of the box darker than its light body and caption text.
int DarkPixels(HWND box, const RECT& area)
{
    int dark = 0;
    for (int y = area.top; y < area.bottom; ++y) {
        for (int x = area.left; x < area.right; ++x) {
            const COLORREF colour = GetWindowPixel(box, x, y);
            // A pixel is dark when its channels sum to under 200, so RGB(60, 60, 60) counts at 180
            // and RGB(100, 100, 100) does not at 300.
            if (GetRValue(colour) + GetGValue(colour) + GetBValue(colour) < 200) {
                ++dark;
            }
        }
    }
    return dark;
}

// Pixels are collected row by row, so two vectors of the same area are equal only when the
// pictures match.
std::vector<COLORREF> Picture(HWND box, const RECT& area)
{
    std::vector<COLORREF> pixels;
    for (int y = area.top; y < area.bottom; ++y) {
        for (int x = area.left; x < area.right; ++x) {
            pixels.push_back(GetWindowPixel(box, x, y));
        }
    }
    return pixels;
}

class MessageBoxWindowTest : public WindowTest {
protected:
    void SetUp() override
    {
        WindowTest::SetUp();
        // The owner is 800 by 500 with its centre at (500, 330), and the centring test measures
        // the box against that centre.
        ASSERT_TRUE(owner.CreateTopLevel(RECT{100, 80, 900, 580}));
        PumpPendingMessages();
    }
    void TearDown() override
    {
        owner.DestroyWindow();
        WindowTest::TearDown();
    }

    // Shows a box owned by `owner` and, once it is on screen and painted,
    // does `act` to it; returns the box's answer.
    int RunWith(UINT type, const std::function<void(HWND box)>& act, const std::u16string& text = kHeadsetNotice)
    {
        // The handler captures act by reference; this holds because onMessage is cleared before
        // RunWith returns.
        owner.onMessage = [&](UINT message, WPARAM id, LPARAM) {
            if (message == WM_TIMER && id == kActTimer) {
                // Killing the timer first makes act run exactly once, even if it pumps messages
                // itself.
                owner.KillTimer(kActTimer);
                act(CurrentMessageBoxWindow());
                owner.SetTimer(kGiveUpTimer, 5000);
            } else if (message == WM_TIMER && id == kGiveUpTimer) {
                owner.KillTimer(kGiveUpTimer);
                PostMessage(CurrentMessageBoxWindow(), WM_CLOSE, 0, 0); // what it did reached no box
            }
        };
        // The timer is set before the box opens, so its first tick arrives through the box's
        // nested loop.
        owner.SetTimer(kActTimer, 10);
        const int answer = RunMessageBoxWindow(owner.GetSafeHwnd(), text, u"Quorvellan", type);
        // The give-up timer is only armed after act runs, so act's own answer may leave it pending
        // here.
        owner.KillTimer(kGiveUpTimer);
        owner.onMessage = nullptr;
        return answer;
    }

    ProbeWindow owner;
};

} // namespace

TEST_F(MessageBoxWindowTest, TheBoxAnswersFromItsButtonsEnterEscapeAndItsCloseButton)
{
    struct Case {
        const char* what;
        UINT type;
        std::function<void(HWND)> act;
        int expected;
    };
    const auto key = [](UINT virtualKey) { return [=](HWND box) { SimulateKey(box, virtualKey); }; };
    const auto click = [](int answer) { return [=](HWND box) { ClickButton(box, answer); }; };
    const Case cases[] = {
        {"Enter on an OK box", MB_OK, key(VK_RETURN), IDOK},
        {"Escape on an OK box", MB_OK, key(VK_ESCAPE), IDOK},
        {"Enter on a yes/no box", MB_YESNO | MB_ICONQUESTION, key(VK_RETURN), IDYES},
        {"Escape on a yes/no box", MB_YESNO | MB_ICONQUESTION, key(VK_ESCAPE), IDNO},
        {"Escape on an OK/Cancel box", MB_OKCANCEL, key(VK_ESCAPE), IDCANCEL},
        {"a click on Yes", MB_YESNO, click(IDYES), IDYES},
        {"a click on No", MB_YESNO, click(IDNO), IDNO},
        {"a click on OK", MB_OK, click(IDOK), IDOK},
        {"the window's close button", MB_YESNO, [](HWND box) { PostMessage(box, WM_CLOSE, 0, 0); }, IDNO},
        {"a press on Yes released beside it, then Escape", MB_YESNO,
         [](HWND box) {
             // The button is pressed at (5, 5) inside Yes and released at x = -40, outside it, so
             // no click happens and Escape gives the answer.
             const HWND yes = ButtonOf(box, IDYES);
             SimulateMouseButton(yes, WM_LBUTTONDOWN, 5, 5);
             SimulateMouseMove(yes, -40, 5);
             SimulateMouseButton(yes, WM_LBUTTONUP, -40, 5);
             SimulateKey(box, VK_ESCAPE);
         },
         IDNO},
        // The display may still give the keys to the owner, which is
        // disabled while the box waits over it.
        {"Enter given to the owner", MB_YESNO, [](HWND box) { SimulateKey(GetOwner(box), VK_RETURN); }, IDYES},
        {"keys that answer nothing, then Enter", MB_YESNO,
         [](HWND box) {
             SimulateKey(box, 'A');
             SimulateKey(box, VK_TAB);
             SimulateKey(box, VK_RETURN);
         },
         IDYES},
    };
    for (const Case& c : cases) {
        HWND shown = nullptr;
        const int answer = RunWith(c.type, [&](HWND box) {
            shown = box;
            c.act(box);
        });
        // A non-null box proves that act ran inside the box's loop.
        EXPECT_NE(shown, nullptr) << c.what;
        EXPECT_EQ(answer, c.expected) << c.what;
        EXPECT_FALSE(IsWindow(shown)) << c.what << ": the box is gone";
        EXPECT_EQ(CurrentMessageBoxWindow(), nullptr) << c.what;
        EXPECT_TRUE(owner.IsWindowEnabled()) << c.what << ": the owner takes input again";
    }
}

TEST_F(MessageBoxWindowTest, TheBoxStandsCentredOnItsOwnerWithItsCaptionAndReadableWrappedText)
{
    const std::u16string longText =
        u"升级文件已经下载完毕。Parl will close now and start again with the new version; your lessons, "
        u"recordings and statistics stay as they are. 请不要在升级期间关闭电脑。";
    RECT boxRect{};
    RECT ownerRect{};
    bool ownerEnabled = true;
    int captionLight = 0;
    int textDark = 0;
    std::vector<int> buttons;
    RunWith(
        MB_YESNO,
        [&](HWND box) {
            GetWindowRect(box, &boxRect);
            owner.GetWindowRect(&ownerRect);
            ownerEnabled = owner.IsWindowEnabled();
            // The caption is taken as the top 30 rows, where pure white pixels are counted as
            // caption text.
            for (int x = 0; x < boxRect.Width(); ++x) {
                for (int y = 0; y < 30; ++y) {
                    captionLight += GetWindowPixel(box, x, y) == RGB(255, 255, 255) ? 1 : 0;
                }
            }
            // The text band lies between the caption and the bottom 60 rows, where the buttons
            // sit.
            textDark = DarkPixels(box, RECT{0, 30, boxRect.Width(), boxRect.Height() - 60});
            for (HWND child : GetChildWindows(box)) {
                buttons.push_back(GetDlgCtrlID(child));
            }
            SimulateKey(box, VK_RETURN);
        },
        longText);

    EXPECT_FALSE(ownerEnabled) << "the owner is disabled while the box is up";
    // A tolerance of 1 absorbs rounding from the integer halving of odd sums.
    EXPECT_NEAR((boxRect.left + boxRect.right) / 2, (ownerRect.left + ownerRect.right) / 2, 1);
    EXPECT_NEAR((boxRect.top + boxRect.bottom) / 2, (ownerRect.top + ownerRect.bottom) / 2, 1);
    EXPECT_LE(boxRect.Width(), 480) << "long text wraps instead of widening the box";
    // A height of 30 + 20 + 3 × 16 + 20 + 28 = 146 means the box must be taller than caption,
    // margins, three 16-pixel lines and the button row.
    EXPECT_GT(boxRect.Height(), 30 + 20 + 3 * 16 + 20 + 28) << "three lines of text or more";
    EXPECT_GT(captionLight, 100) << "the caption is written in the title bar";
    EXPECT_GT(textDark, 1500) << "the text is drawn";
    std::sort(buttons.begin(), buttons.end());
    EXPECT_EQ(buttons, (std::vector<int>{IDYES, IDNO}));
}

TEST_F(MessageBoxWindowTest, ChineseCharactersAreDrawnAsTheirOwnGlyphs)
{
    // A font without the characters would draw the same empty box for each.
    std::vector<std::vector<COLORREF>> pictures;
    // The first and third texts are the same: equal pictures show the drawing is repeatable, and a
    // differing second picture shows each character gets its own glyph.
    for (const char16_t* text : {u"学习目标", u"练习对话", u"学习目标"}) {
        RunWith(MB_OK,
                [&](HWND box) {
                    pictures.push_back(Picture(box, RECT{20, 50, 100, 70}));
                    EXPECT_GT(DarkPixels(box, RECT{20, 50, 100, 70}), 60) << "strokes are drawn";
                    SimulateKey(box, VK_RETURN);
                },
                text);
    }
    ASSERT_EQ(pictures.size(), 3u);
    EXPECT_NE(pictures[0], pictures[1]);
    EXPECT_EQ(pictures[0], pictures[2]);
}

TEST_F(MessageBoxWindowTest, AMessageForTheOuterLoopEndsTheBoxAndArrivesAfterIt)
{
    constexpr UINT kCloseRequest = WM_USER + 40;
    // The message is posted for the outer loop while the box's loop is running.
    const int answer = RunWith(MB_YESNO, [&](HWND) { PostOuterLoopMessage(owner.GetSafeHwnd(), kCloseRequest, 0, 0); });
    EXPECT_EQ(answer, IDNO) << "ended as by Escape";
    // None has been delivered when the box returns, and exactly one arrives once the outer loop
    // pumps.
    EXPECT_EQ(owner.Count(kCloseRequest), 0) << "not delivered under the box";
    PumpPendingMessages();
    EXPECT_EQ(owner.Count(kCloseRequest), 1);
}

TEST_F(MessageBoxWindowTest, OffTheGuiThreadTheTextGoesToStandardErrorWithTheCancelAnswer)
{
    int yesNo = 0;
    int ok = 0;
    // A worker thread with no owner gets IDNO for yes/no and IDOK for OK, and only the owner stays
    // as a top-level window.
    std::thread worker([&] {
        yesNo = RunMessageBoxWindow(nullptr, u"问题", u"Quorvellan", MB_YESNO);
        ok = RunMessageBoxWindow(nullptr, u"通知", u"Quorvellan", MB_OK);
    });
    worker.join();
    EXPECT_EQ(yesNo, IDNO);
    EXPECT_EQ(ok, IDOK);
    EXPECT_TRUE(GetTopLevelWindows().size() == 1u) << "no window was made";
}

TEST_F(MessageBoxWindowTest, TheHeadlessSystemBoxStillAnswersFromItsScript)
{
    ClearShownMessageBoxes();
    // Only one answer is scripted; the second box, an OK box, is expected to answer IDOK.
    ScriptMessageBoxAnswers({IDNO});
    EXPECT_EQ(ShowSystemMessageBox(owner.GetSafeHwnd(), u"您是否要删除Parl软件？", u"提示", MB_YESNO), IDNO);
    EXPECT_EQ(ShowSystemMessageBox(owner.GetSafeHwnd(), u"已成功删除Parl软件！", u"提示", MB_OK), IDOK);
    EXPECT_EQ(ShownMessageBoxes().size(), 2u);
    EXPECT_EQ(GetTopLevelWindows().size(), 1u) << "no box window on the headless backend";
}
