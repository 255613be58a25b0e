/*
 * Tests the skinned yes/no message box. ScriptedMessageBox runs a caller's script from
 * OnInitDialog, after it has recorded its window rectangle and two painted pixels. The fixture's
 * Ask builds the box, runs it modally, copies those measurements into its own fields, deletes the
 * box and returns the result the box wrote. SetUp writes solid-colour skin pictures and makes a
 * 1024x576 owner window the main window. This gives the box something to centre over. TearDown
 * undoes this in reverse order.
 */
#include <functional>

#include "WidgetFixture.h"
#include "widgets/CommandButton.h"
#include "widgets/MessageBoxDialog.h"

using namespace platform;

namespace {

// The message box with a script that runs once it is up.
class ScriptedMessageBox : public CMessageBoxDialog {
public:
    ScriptedMessageBox(int* result, const char16_t* text, std::function<void(CMessageBoxDialog&)> script)
        : CMessageBoxDialog(result, text), m_script(std::move(script))
    {
    }
    RECT shownAt{};
    COLORREF cornerPixel = 0;
    COLORREF yesButtonPixel = 0;

protected:
    BOOL OnInitDialog() override
    {
        // The base initialisation runs first so the controls and skin exist. UpdateWindow then
        // forces a paint so GetWindowPixel reads painted colours rather than an unpainted window.
        const BOOL result = CMessageBoxDialog::OnInitDialog();
        UpdateWindow();
        GetWindowRect(&shownAt);
        cornerPixel = GetWindowPixel(GetSafeHwnd(), 1, 1);
        yesButtonPixel = GetWindowPixel(GetSafeHwnd(), 155, 168);
        // The script runs after the measurements because it answers the box, which ends the modal
        // loop.
        m_script(*this);
        return result;
    }

private:
    std::function<void(CMessageBoxDialog&)> m_script;
};

class MessageBoxTest : public WidgetTest {
protected:
    void SetUp() override
    {
        WidgetTest::SetUp();
        WriteSkinPicture("message_box_yes_btn_Up.bmp", RGB(0, 150, 0), 60, 25);
        WriteSkinPicture("message_box_no_btn_Up.bmp", RGB(150, 0, 0), 60, 25);
        WriteSkinPicture("message_box_background.bmp", RGB(240, 240, 250), 425, 215);
        // The owner spans 1024x576 from (100, 100), which is the basis of the centring arithmetic
        // in the layout test.
        ASSERT_TRUE(owner.CreateAt(RECT{100, 100, 1124, 676}));
        application.SetMainWindow(&owner);
    }
    void TearDown() override
    {
        application.SetMainWindow(nullptr);
        owner.DestroyWindow();
        WidgetTest::TearDown();
    }

    int Ask(std::function<void(CMessageBoxDialog&)> script, const char16_t* text = u"恭喜你通过了测试！")
    {
        // The value starts at -1 so the check below proves the constructor itself wrote 0 through
        // the pointer.
        int result = -1;
        auto* box = new ScriptedMessageBox(&result, text, std::move(script));
        EXPECT_EQ(result, 0) << "the constructor clears the caller's result";
        box->DoModal();
        // The measurements are copied out before the delete because the box's fields die with it.
        lastShownAt = box->shownAt;
        lastCorner = box->cornerPixel;
        lastYesPixel = box->yesButtonPixel;
        delete box;
        return result;
    }

    WidgetApplication application;
    OwnerWindow owner;
    RECT lastShownAt{};
    COLORREF lastCorner = 0;
    COLORREF lastYesPixel = 0;
};

void ClickCentreOf(CCommandButton* button)
{
    RECT rect;
    button->GetClientRect(&rect);
    SimulateClick(button->GetSafeHwnd(), rect.right / 2, rect.bottom / 2);
}

} // namespace

TEST_F(MessageBoxTest, AnswersFromButtonsEnterAndEscape)
{
    struct Case {
        const char* how;
        std::function<void(CMessageBoxDialog&)> answer;
        int expected;
    };
    const Case cases[] = {
        {"yes button", [](CMessageBoxDialog& box) { ClickCentreOf(box.YesButton()); }, 2},
        {"no button", [](CMessageBoxDialog& box) { ClickCentreOf(box.NoButton()); }, 3},
        {"Enter", [](CMessageBoxDialog& box) { SimulateKey(box.GetSafeHwnd(), VK_RETURN); }, 2},
        {"Escape", [](CMessageBoxDialog& box) { SimulateKey(box.GetSafeHwnd(), VK_ESCAPE); }, 3},
        {"closed", [](CMessageBoxDialog& box) { box.PostMessage(WM_CLOSE); }, 3},
    };
    for (const Case& c : cases) {
        // Yes and Enter give 2, while no, Escape and a posted close give 3. The owner must be
        // enabled again after each, since the modal box disables it only while shown.
        EXPECT_EQ(Ask(c.answer), c.expected) << c.how;
        EXPECT_TRUE(owner.IsWindowEnabled()) << c.how;
    }
}

TEST_F(MessageBoxTest, TheBoxIsCentredOverItsOwnerWithRoundCornersAndItsButtonsInPlace)
{
    Ask([](CMessageBoxDialog& box) { SimulateKey(box.GetSafeHwnd(), VK_ESCAPE); });
    EXPECT_EQ(lastShownAt.right - lastShownAt.left, 425);
    EXPECT_EQ(lastShownAt.bottom - lastShownAt.top, 215);
    // The box is centred over the owner: 100 + (1024 - 425) / 2 = 100 + 299 = 399, and 100 + (576
    // - 215) / 2 = 100 + 180 = 280, with integer division.
    EXPECT_EQ(lastShownAt.left, 100 + (1024 - 425) / 2);
    EXPECT_EQ(lastShownAt.top, 100 + (576 - 215) / 2);
    EXPECT_EQ(lastYesPixel, RGB(0, 150, 0)) << "the yes button at (150, 163)";
    EXPECT_EQ(lastCorner, RGB(240, 240, 250));
}

TEST_F(MessageBoxTest, TheQuestionIsCutTo259CharactersAndTheSecondLineIsFixed)
{
    const std::u16string question(400, u'问');
    int result = 0;
    // The box is only constructed, not shown; the split into two lines happens in the constructor.
    CMessageBoxDialog box(&result, question.c_str());
    EXPECT_EQ(box.FirstLine().size(), 259u);
    EXPECT_EQ(box.SecondLine(), u"是否进入对话练习环节？");
}

TEST_F(MessageBoxTest, MissingPicturesLeaveTheBoxUsable)
{
    // An emptied skin folder still lets Enter answer 2, and no further message box is raised about
    // the missing pictures.
    std::filesystem::remove_all(tree.Skin());
    std::filesystem::create_directory(tree.Skin());
    EXPECT_EQ(Ask([](CMessageBoxDialog& box) { SimulateKey(box.GetSafeHwnd(), VK_RETURN); }), 2);
    EXPECT_TRUE(ShownMessageBoxes().empty());
}
