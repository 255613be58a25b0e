/*
 * Tests the course list of CSelectCourseWnd, placed at (265, 135) and 748 x 330 in size inside a
 * 1024 x 576 owner window. SetUp writes plain-colour skin pictures and registers a
 * RecordingController as mode 2, which receives selections. Each test writes titles as a UTF-16
 * file with a byte-order mark and reads it through LoadCourseList. It then checks the layout,
 * pixels sampled from the scroll pane, and simulated pointer input. TearDown empties the global
 * CourseList and CourseTitles and releases the progress store, so no list or store passes to the
 * next test.
 */
#include <functional>
#include <string>
#include <vector>

#include "PixelProbe.h"
#include "RecordingController.h"
#include "WidgetFixture.h"
#include "data/ProgressStore.h"
#include "events/EventRoad.h"
#include "lists/CourseList.h"
#include "pages/SelectCourseWnd.h"
#include "widgets/MyScrollView.h"

using namespace platform;

namespace {

// kWhite and kIcon are the colours of the skin pictures written in SetUp. kHover and kDisabled are
// colours the page must draw titles in.
constexpr COLORREF kWhite = RGB(255, 255, 255);
constexpr COLORREF kIcon = RGB(0, 200, 0);
constexpr COLORREF kHover = 0x901E77;
constexpr COLORREF kDisabled = 0xBFBFBF;

// The course list over its area of a window, a recording controller as
// mode 2, the course list file written by each test.
class SelectCourseWndTest : public WidgetTest {
protected:
    void SetUp() override
    {
        WidgetTest::SetUp();
        WriteSkinPicture("SelectCourseBackground.bmp", kWhite, 744, 330);
        WriteSkinPicture("SelectCourseIcon.bmp", kIcon, 24, 24);
        // The controller is created on the heap here and deleted in TearDown, after Controllers[2]
        // is cleared.
        controller = new RecordingController(2);
        Controllers[2] = controller;
        CurrentMode = 2;
        ASSERT_TRUE(owner.CreateAt(RECT{0, 0, 1024, 576}));
        ASSERT_TRUE(page.Create(fw::AfxRegisterWndClass(0, nullptr), u"", WS_CHILD | WS_VISIBLE,
                                RECT{265, 135, 1013, 465}, &owner));
        pane = page.ScrollView()->GetPane()->GetSafeHwnd();
        PumpPendingMessages(); // the first paints, parents before children
    }
    void TearDown() override
    {
        page.DestroyWindow();
        owner.DestroyWindow();
        Controllers[2] = nullptr;
        delete controller;
        CurrentMode = 0;
        CourseList.clear();
        CourseTitles.clear();
        ReleaseProgressStore();
        WidgetTest::TearDown();
    }

    // Writes `count` titles "Lesson N" as the course list file and reads it.
    void LoadTitles(int count)
    {
        std::vector<std::u16string> titles;
        for (int lesson = 1; lesson <= count; ++lesson) {
            // Each title looks like "Lesson 3 课程", with its number converted by ToUtf16.
            titles.push_back(u"Lesson " + platform::ToUtf16(lesson) + u" 课程");
        }
        LoadTitles(titles);
    }

    void LoadTitles(const std::vector<std::u16string>& titles)
    {
        // The file starts with U+FEFF, and each title ends in CRLF.
        std::u16string text = u"\uFEFF";
        for (const std::u16string& title : titles) {
            text += title + u"\r\n";
        }
        // The UTF-16 code units are written as raw bytes, two per unit, in the machine's byte
        // order.
        std::string bytes(reinterpret_cast<const char*>(text.data()), text.size() * 2);
        testsupport::WriteWholeFile(tree.Data() / "course_list.txt", bytes);
        LoadCourseList();
        // Asserts one entry per title written, so a blank or dropped line fails here.
        ASSERT_EQ(CourseList.size(), titles.size());
    }

    int Measure()
    {
        RECT client;
        page.GetClientRect(&client);
        HDC dc = page.GetDC();
        // The false argument lays the list out without drawing. The result is the overflow: the
        // last bottom + 10 - 330 when titles exist, and -330 when the list is empty.
        const int overflow = page.DrawCourseList(client, dc, false);
        page.ReleaseDC(dc);
        return overflow;
    }

    void Paint() { page.ScrollView()->RefreshPanes(); }

    OwnerWindow owner;
    CSelectCourseWnd page;
    HWND pane = nullptr;
    RecordingController* controller = nullptr;
};

} // namespace

TEST_F(SelectCourseWndTest, TitlesStandTenPixelsApartAndTheLayoutAnswersTheOverflow)
{
    LoadTitles(12);
    const int overflow = Measure();
    // The first title starts at column 32, leaving room for the 24-pixel icon, and the following
    // titles stand 10 pixels below the one before.
    EXPECT_EQ(CourseList[0].rect.left, 32);
    EXPECT_EQ(CourseList[0].rect.top, 0);
    for (std::size_t index = 1; index < CourseList.size(); ++index) {
        EXPECT_EQ(CourseList[index].rect.top, CourseList[index - 1].rect.bottom + 10) << index;
        EXPECT_GT(CourseList[index].rect.Width(), 0);
    }
    EXPECT_EQ(overflow, CourseList.back().rect.bottom + 10 - 330);
    EXPECT_GT(overflow, 0) << "twelve titles do not fit";
}

TEST_F(SelectCourseWndTest, ATitleLongerThanItsColumnEndsInsideIt)
{
    constexpr int kColumnEnd = CSelectCourseWnd::kTitleRight;
    LoadTitles({u"Lesson 1 课程", u"Lesson 2: " + std::u16string(80, u'W') + u" 课程"});
    Paint();
    const RECT shortTitle = CourseList[0].rect;
    const RECT longTitle = CourseList[1].rect;
    EXPECT_LT(shortTitle.right, kColumnEnd - 100) << "a short title keeps its own width";
    // A title too long for its column is cut at kTitleRight, with the trailing dots ending within
    // 30 pixels of it.
    EXPECT_EQ(longTitle.right, kColumnEnd);
    EXPECT_GT(pixelprobe::RightmostInk(pane, longTitle, {kWhite}), kColumnEnd - 30) << "the dots end the title";
    EXPECT_LT(pixelprobe::RightmostInk(pane, RECT{0, 0, 744, 330}, {kWhite}), kColumnEnd)
        << "nothing of the titles right of the column";

    SimulateMouseMove(pane, kColumnEnd - 5, longTitle.top + 5);
    PumpPendingMessages();
    EXPECT_EQ(page.HoverIndex(), 1) << "the title is hovered where it shows";
    SimulateMouseMove(pane, kColumnEnd + 5, longTitle.top + 5);
    // The pump allows 150 ms so the hover poll can run and clear the hover.
    PumpMessagesFor(150);
    EXPECT_EQ(page.HoverIndex(), -1) << "right of the column is not the title";
}

TEST_F(SelectCourseWndTest, TheHoveredTitleIsVioletWithTheIconUntilThePointerLeavesIt)
{
    LoadTitles(6);
    Paint();
    const RECT second = CourseList[1].rect;
    EXPECT_EQ(pixelprobe::Count(pane, second, kHover), 0);

    SimulateMouseMove(pane, second.left + 5, second.top + 5);
    PumpPendingMessages();
    EXPECT_EQ(page.HoverIndex(), 1);
    EXPECT_GT(pixelprobe::Count(pane, second, kHover), 0);
    // The icon is drawn level with the hovered title's top.
    EXPECT_EQ(pixelprobe::TopmostOf(pane, RECT{0, 0, 24, 330}, kIcon), second.top);

    // 5030: the move below comes 30 ms after a poll would have come.
    EXPECT_LE(PumpMessagesFor(5030), 1) << "a pointer left alone on a title wakes no poll";
    EXPECT_EQ(page.HoverIndex(), 1);

    // The hover is not cleared by the move itself. A poll clears it between 50 and 110 ms after
    // the move.
    SimulateMouseMove(pane, 600, 300); // off every title: the poll notices
    PumpMessagesFor(50);
    EXPECT_EQ(page.HoverIndex(), 1);
    PumpMessagesFor(60);
    EXPECT_EQ(page.HoverIndex(), -1);
    EXPECT_EQ(pixelprobe::Count(pane, second, kHover), 0);
    EXPECT_EQ(pixelprobe::Count(pane, RECT{0, 0, 24, 330}, kIcon), 0);
}

TEST_F(SelectCourseWndTest, TitlesAfterTheFifthAreGreyWithoutHoverColourOrIcon)
{
    LoadTitles(6);
    Paint();
    const RECT sixth = CourseList[5].rect;
    EXPECT_GT(pixelprobe::Count(pane, sixth, kDisabled), 0);
    SimulateMouseMove(pane, sixth.left + 5, sixth.top + 5);
    PumpPendingMessages();
    // A disabled title still becomes the hover index but gets neither the hover colour nor the
    // icon.
    EXPECT_EQ(page.HoverIndex(), 5);
    EXPECT_EQ(pixelprobe::Count(pane, sixth, kHover), 0);
    EXPECT_EQ(pixelprobe::Count(pane, RECT{0, 0, 24, 330}, kIcon), 0);
}

TEST_F(SelectCourseWndTest, AClickChoosesAnEnabledLessonOnly)
{
    LoadTitles(7);
    Paint();
    struct Case {
        int entry;
        std::vector<std::string> expected;
    };
    // Entries are zero-based and events one-based: entry 2 gives SelectCourseEvent(3). Entries 5
    // and 6 lie past the fifth title, so clicking them sends nothing. Every click clears the
    // hover.
    for (const Case& c : {Case{2, {"SelectCourseEvent(3)"}}, Case{4, {"SelectCourseEvent(5)"}}, Case{5, {}},
                          Case{6, {}}}) {
        controller->calls.clear();
        const RECT title = CourseList[static_cast<std::size_t>(c.entry)].rect;
        SimulateMouseMove(pane, title.left + 3, title.top + 3);
        SimulateClick(pane, title.left + 3, title.top + 3);
        PumpPendingMessages();
        EXPECT_EQ(controller->calls, c.expected) << "entry " << c.entry;
        EXPECT_EQ(page.HoverIndex(), -1) << "entry " << c.entry;
    }
    controller->calls.clear();
    // Row 320 is below all seven titles.
    SimulateClick(pane, 400, 320); // below the titles
    PumpPendingMessages();
    EXPECT_TRUE(controller->calls.empty());
}

TEST_F(SelectCourseWndTest, WithoutACourseListFileTheListIsEmptyAndQuiet)
{
    LoadCourseList(); // no file in the installation
    EXPECT_TRUE(CourseList.empty());
    // With no titles, the overflow is the whole 330-pixel height, negated.
    EXPECT_EQ(Measure(), -330);
    Paint();
    EXPECT_EQ(pixelprobe::Count(pane, RECT{0, 0, 744, 330}, kWhite), 744 * 330) << "only the background";
    SimulateMouseMove(pane, 40, 5);
    SimulateClick(pane, 40, 5);
    PumpMessagesFor(200);
    EXPECT_EQ(page.HoverIndex(), -1);
    EXPECT_TRUE(controller->calls.empty());
}

namespace {

// Samples every second pixel of a 300 x 330 region, 150 x 165 values, as a snapshot to compare.
std::vector<COLORREF> PanePicture(HWND pane)
{
    std::vector<COLORREF> pixels;
    for (int y = 0; y < 330; y += 2) {
        for (int x = 0; x < 300; x += 2) {
            pixels.push_back(GetWindowPixel(pane, x, y));
        }
    }
    return pixels;
}

} // namespace

TEST_F(SelectCourseWndTest, AScrolledListRepaintsAtOnceAndAClickChoosesTheTitleDrawnUnderThePointer)
{
    LoadTitles(30);
    // The scroll range is the list's overflow, so the last title can be scrolled fully into view.
    page.ScrollBar()->SetRange(Measure()); // as the frame does when it shows the list
    Paint();
    const int step = CourseList[1].rect.top - CourseList[0].rect.top;
    const HWND bar = page.ScrollBar()->GetSafeHwnd();

    struct Case {
        const char* what;
        std::function<void()> scroll;
    };
    const Case cases[] = {
        {"two notches of the wheel",
         [&] {
             SimulateMouseMove(pane, 400, 300); // the pane takes the focus, and with it the wheel
             SimulateMouseWheel(pane, -240);
         }},
        {"the thumb dragged down",
         [&] {
             // Finds the thumb by its colour in the 4-pixel-wide bar, then presses 2 rows inside
             // it and drags 30 rows down.
             const int thumbTop = pixelprobe::TopmostOf(bar, RECT{0, 0, 4, 330}, CMyScroll::kThumbColour);
             SimulateMouseButton(bar, WM_LBUTTONDOWN, 2, thumbTop + 2);
             SimulateMouseMove(bar, 2, thumbTop + 2 + 30);
         }},
    };
    for (const Case& c : cases) {
        // Each case starts at the top with a fresh paint, so the first case's scroll cannot carry
        // over.
        page.SetScrollPosition(0);
        Paint();
        c.scroll();
        PumpPendingMessages();
        const int position = page.ScrollPosition();
        ASSERT_GT(position, 0) << c.what;
        const std::vector<COLORREF> shown = PanePicture(pane);
        Paint();
        // A forced repaint changes nothing if the scroll already repainted the pane.
        EXPECT_EQ(shown, PanePicture(pane)) << c.what << ": the pane already showed the new position";
        // Releasing the button ends the thumb drag. In the wheel case no drag is in progress.
        SimulateMouseButton(bar, WM_LBUTTONUP, 2, 300);
        PumpPendingMessages();

        // The frame measures the list unscrolled whenever it shows it.
        Measure();
        // The first title wholly in view is position / step rounded up. For example, position 24
        // with step 30 gives entry 1, drawn at 30 - 24 = 6.
        const int entry = (position + step - 1) / step; // the first title wholly in view
        // Titles after the fifth are disabled, so the title clicked must have an index of 4 or
        // less to send an event.
        ASSERT_LE(entry, 4) << c.what << ": an enabled title is in view";
        const int drawnTop = entry * step - position;
        controller->calls.clear();
        SimulateMouseMove(pane, 32 + 3, drawnTop + 3);
        SimulateClick(pane, 32 + 3, drawnTop + 3);
        PumpPendingMessages();
        EXPECT_EQ(controller->calls, std::vector<std::string>{"SelectCourseEvent(" + std::to_string(entry + 1) + ")"})
            << c.what;
    }
}
