// The course list of the whole program, in-process on a copy of the demo
// installation, headless: its titles over the real skin's background.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <vector>

#include "HeadlessProgram.h"
#include "TempFolder.h"
#include "app/QuorvellanApp.h"
#include "events/EventRoad.h"
#include "events/EventSenders.h"
#include "events/Messages.h"
#include "frame/MainFrame.h"
#include "lists/CourseList.h"
#include "pages/SelectCourseWnd.h"
#include "platform/MessageQueue.h"
#include "platform/Painting.h"

namespace {

// A picture of the pane, row by row.
struct PanePicture {
    // Pixels are stored row by row, width times height of them.
    int width = 0;
    int height = 0;
    std::vector<COLORREF> pixels;

    // Row-major index: with width 100, point (3, 2) is element 203.
    COLORREF At(int x, int y) const { return pixels[static_cast<std::size_t>(y * width + x)]; }
};

class CourseListRunTest : public ::testing::Test {
protected:
    // Each test gets a private lock folder, a copied installation whose platform.ini sets audio
    // input to none, and a headless program.
    void SetUp() override
    {
        ::setenv("QUORVELLAN_LOCK_DIR", lockFolder.Path().c_str(), 1);
        tree.CopyFrom(QUORVELLAN_ROOT_FOLDER);
        testsupport::WriteWholeFile(tree.Release() / "platform.ini", "[Audio]\nInput=none\n");
        testsupport::StartHeadlessProgram();
    }

    void TearDown() override
    {
        testsupport::StopHeadlessProgram();
        ::unsetenv("QUORVELLAN_LOCK_DIR");
    }

    CSelectCourseWnd& Page() { return *GetMainFrame()->m_pSelectCourseWnd; }
    HWND Pane() { return Page().ScrollView()->GetPane()->GetSafeHwnd(); }

    // Refreshes the panes and pumps so the repaint is finished, then reads every client pixel of
    // the pane.
    PanePicture Shot()
    {
        Page().ScrollView()->RefreshPanes();
        platform::PumpPendingMessages();
        RECT client;
        platform::GetClientRect(Pane(), &client);
        PanePicture picture{client.Width(), client.Height(), {}};
        for (int y = 0; y < picture.height; ++y) {
            for (int x = 0; x < picture.width; ++x) {
                picture.pixels.push_back(platform::GetWindowPixel(Pane(), x, y));
            }
        }
        return picture;
    }

    testsupport::TempFolder lockFolder;
    testsupport::InstallationTree tree;
};

// The box around every pixel of the background that is not white: the
// speech bubbles, their white insides included.
RECT DecorationBox(const PanePicture& background)
{
    // The box starts inverted so that a picture with no non-white pixel leaves left at or past
    // right, which the test asserts against.
    RECT box{background.width, background.height, 0, 0};
    for (int y = 0; y < background.height; ++y) {
        for (int x = 0; x < background.width; ++x) {
            if (background.At(x, y) != RGB(255, 255, 255)) {
                box.left = std::min<int>(box.left, x);
                box.top = std::min<int>(box.top, y);
                box.right = std::max<int>(box.right, x + 1);
                box.bottom = std::max<int>(box.bottom, y + 1);
            }
        }
    }
    return box;
}

// Pixels of the box where the list changed the background.
int TitlePixelsIn(const RECT& box, const PanePicture& shown, const PanePicture& background)
{
    // Counts every pixel of the box whose colour differs between the two pictures.
    int changed = 0;
    for (int y = box.top; y < box.bottom; ++y) {
        for (int x = box.left; x < box.right; ++x) {
            changed += shown.At(x, y) != background.At(x, y) ? 1 : 0;
        }
    }
    return changed;
}

} // namespace

TEST_F(CourseListRunTest, TheDemoTitlesShowWholeAndNeverRunIntoTheSpeechBubbles)
{
    CQuorvellanApp application;
    ASSERT_TRUE(application.InitInstance());
    // Ending the introduction is expected to switch to mode 2, the course list, with at least
    // twelve titles.
    SendIntroductionEndEvent();
    ASSERT_EQ(CurrentMode, 2);
    ASSERT_GE(CourseList.size(), 12u);

    // The background alone, as the page draws it without titles.
    const std::vector<CourseEntry> titles = CourseList;
    // With the list emptied the page draws only its background; the titles are restored straight
    // after the shot.
    CourseList.clear();
    const PanePicture background = Shot();
    CourseList = titles;
    const RECT bubbles = DecorationBox(background);
    ASSERT_LT(bubbles.left, bubbles.right) << "the background shows its speech bubbles";

    CMyScroll* bar = Page().ScrollBar();
    // A positive range means the titles overflow the pane, so scrolled and unscrolled views
    // differ.
    ASSERT_GT(bar->GetRange(), 0) << "the demo's titles do not fit unscrolled";
    struct Case {
        const char* what;
        int position;
    };
    // Checks both ends of the scroll range: position 0 and the largest position.
    for (const Case& item : {Case{"unscrolled", 0}, Case{"scrolled to the bottom", bar->GetRange()}}) {
        Page().SetScrollPosition(item.position);
        const PanePicture shown = Shot();
        // Titles must change pixels left of the bubbles and none inside the box around them.
        EXPECT_GT(TitlePixelsIn(RECT{0, 0, bubbles.left, shown.height}, shown, background), 0) << item.what;
        EXPECT_EQ(TitlePixelsIn(bubbles, shown, background), 0) << item.what;
        for (const CourseEntry& entry : CourseList) {
            // Each title's rectangle must end before kTitleRight; one reaching it would be cut
            // off.
            EXPECT_LT(entry.rect.right, CSelectCourseWnd::kTitleRight) << item.what << ": a title cut short";
        }
    }

    // Posts the quit message and pumps it through, after which ExitInstance must return 0.
    platform::PostMessage(MainWindow, UM_QUIT, 0, 0);
    platform::PumpPendingMessages();
    EXPECT_EQ(application.ExitInstance(), 0);
}
