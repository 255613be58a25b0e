// Parl in-process on a copy of the demo installation, headless, in virtual
// time and without a microphone: from the welcome page through the course
// list into lesson 1, and the first key sentence from its model sound to
// the failed attempt that the no-microphone substitute ends.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "ClipStartLog.h"
#include "GoalDialogCloser.h"
#include "HeadlessProgram.h"
#include "PixelProbe.h"
#include "TempFolder.h"
#include "app/QuorvellanApp.h"
#include "controllers/KeySentenceController.h"
#include "data/ProgressStore.h"
#include "events/EventRoad.h"
#include "events/Messages.h"
#include "frame/MainFrame.h"
#include "lists/CourseList.h"
#include "lists/SentenceList.h"
#include "pages/KeySentenceWnd.h"
#include "pages/SelectCourseWnd.h"
#include "pages/WelcomeWnd.h"
#include "platform/AudioClip.h"
#include "platform/Backend.h"
#include "platform/Drawing.h"
#include "platform/Input.h"
#include "platform/MessageBox.h"
#include "platform/MessageQueue.h"
#include "platform/Painting.h"
#include "platform/VirtualTime.h"
#include "widgets/CommandButton.h"
#include "widgets/MyScrollView.h"

using namespace platform;
using testsupport::ClipStart;

namespace {

// The colours that line colours and pixel probes are compared with: the active sentence, a failed
// sentence and a hovered course title.
constexpr COLORREF kActive = 0x721E77;
constexpr COLORREF kFailed = 0x272AC3;
constexpr COLORREF kHoveredTitle = 0x901E77;

// Reads the int32 in slot `index` of the stored bytes in host byte order. Slots are 4 bytes wide,
// so index 3 reads bytes 12 to 15.
std::int32_t StoredValue(const std::string& bytes, int index)
{
    std::int32_t value = 0;
    std::memcpy(&value, bytes.data() + static_cast<std::size_t>(index) * 4, 4);
    return value;
}

class KeySentenceRoadTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Only Data and the UI resources are copied. Input=none then leaves the program without a
        // microphone, which is what brings up the headset message on the welcome page.
        tree.CopyFrom(QUORVELLAN_ROOT_FOLDER, {"Data", "QuorvellanUiRes"});
        testsupport::WriteWholeFile(tree.Release() / "platform.ini", "[Audio]\nInput=none\n");
        ::setenv("QUORVELLAN_LOCK_DIR", lockFolder.Path().c_str(), 1);
        testsupport::StartHeadlessProgram();
        // Clears the boxes recorded earlier, so ShownMessageBoxes holds only this run's.
        ClearShownMessageBoxes();
    }
    void TearDown() override
    {
        testsupport::StopHeadlessProgram();
        ::unsetenv("QUORVELLAN_LOCK_DIR");
    }

    std::vector<ClipStart> Clips() { return clipLog.Starts(); }

    // Pumps in small steps until the condition holds or the limit passes.
    template <typename Condition>
    bool PumpUntil(Condition condition, std::uint64_t limitMs)
    {
        // The condition is checked before each 5 ms pump, so a condition that already holds
        // returns without pumping. With limitMs 200, the loop pumps at most 41 times, 205 ms in
        // all, and checks once more at the end.
        for (std::uint64_t waited = 0; waited <= limitMs; waited += 5) {
            if (condition()) {
                return true;
            }
            PumpMessagesFor(5);
        }
        return condition();
    }

    // A click on a point of the main window, the pointer first moving there.
    static void ClickMainWindow(int x, int y)
    {
        // Moving first lets the window's hover handling see the pointer over the point before the
        // click arrives.
        SimulateMouseMove(MainWindow, x, y);
        PumpPendingMessages();
        SimulateClick(MainWindow, x, y);
        PumpPendingMessages();
    }

    testsupport::InstallationTree tree;
    testsupport::TempFolder lockFolder;
    testsupport::ClipStartLog clipLog;
};

} // namespace

TEST_F(KeySentenceRoadTest, TheFirstKeySentenceOfLessonOneFromModelSoundToTryAgain)
{
    CQuorvellanApp application;
    ASSERT_TRUE(application.InitInstance());
    CMainFrame* frame = GetMainFrame();
    ASSERT_NE(frame, nullptr);
    PumpMessagesFor(50);

    // The welcome page, and the learner told that there is no headset.
    EXPECT_EQ(CurrentMode, 1);
    ASSERT_TRUE(frame->m_pWelcomeWnd->IsWindowVisible());
    ASSERT_FALSE(ShownMessageBoxes().empty());
    EXPECT_EQ(ShownMessageBoxes().front().text, u"本程序要配套耳麦才能进行语音识别!");
    HBITMAP welcomePicture = LoadBitmapFile((tree.Skin() / "welcome_pic.bmp").string());
    ASSERT_NE(welcomePicture, nullptr);
    HDC memory = CreateCompatibleDC(nullptr);
    HBITMAP previous = SelectObject(memory, welcomePicture);
    // The window point adds the offsets 10 + 82 and 79 + 57 to the bitmap's point (300, 40),
    // giving (392, 176). The pixel drawn there must match the file's pixel.
    EXPECT_EQ(GetWindowPixel(MainWindow, 10 + 82 + 300, 79 + 57 + 40), GetPixel(memory, 300, 40));
    // The previous bitmap is selected back before the DC and bitmap are deleted, so the welcome
    // bitmap is no longer selected into a DC when it is freed.
    SelectObject(memory, previous);
    DeleteDC(memory);
    DeleteObject(welcomePicture);

    // Next: the course list.
    ClickMainWindow(10 + 800 + 75, 79 + 350 + 22);
    PumpMessagesFor(50);
    ASSERT_EQ(CurrentMode, 2);
    ASSERT_TRUE(frame->m_pSelectCourseWnd->IsWindowVisible());
    ASSERT_GE(CourseList.size(), 5u);
    const RECT lessonOne = CourseList[0].rect;
    // Course rects are measured from (265, 135) in the main window. The target point is 4 pixels
    // inside the title's left edge, at its vertical middle.
    const int titleX = 265 + lessonOne.left + 4;
    const int titleY = 135 + lessonOne.top + lessonOne.Height() / 2;
    SimulateMouseMove(MainWindow, titleX, titleY);
    PumpMessagesFor(20);
    EXPECT_EQ(frame->m_pSelectCourseWnd->HoverIndex(), 0);
    EXPECT_GT(pixelprobe::Count(MainWindow, RECT{265 + lessonOne.left, 135 + lessonOne.top, 265 + lessonOne.right,
                                           135 + lessonOne.bottom},
                          kHoveredTitle),
              0);

    // Lesson 1, opened for the first time: the study-goal dialog comes first.
    GoalDialogCloser closer;
    // The closer is armed before the click, so it is ready when the study-goal dialog of the first
    // visit opens.
    closer.Arm();
    ClickMainWindow(titleX, titleY);
    ASSERT_TRUE(PumpUntil([&] { return closer.closed; }, 2000));
    EXPECT_NE(closer.pictureCorner, RGB(255, 255, 255)) << "the goal picture of lesson 1";
    ASSERT_EQ(CurrentMode, 3);

    ProgressStore* store = GetProgressStore();
    // One opening of lesson 1 makes it the current lesson and records one open, mode 3 as the last
    // mode and one key-sentence start.
    EXPECT_EQ(store->values[progress::kCurrentLesson], 1);
    EXPECT_EQ(store->PerLesson(progress::kOpenCount, 1), 1);
    EXPECT_EQ(store->PerLesson(progress::kLastMode, 1), 3);
    EXPECT_EQ(store->PerLesson(progress::kKeySentenceStarts, 1), 1);

    // The model sound and the reveal of the first sentence.
    ASSERT_TRUE(PumpUntil([&] { return !Clips().empty(); }, 1000)) << "the model sound starts";
    const ClipStart model = Clips().front();
    ASSERT_GT(model.lengthMs, 500u) << "the demo course's MP3, decoded";
    CKeySentenceWnd* page = frame->m_pKeySentenceWnd;
    const HWND pane = page->ScrollView()->GetPane()->GetSafeHwnd();
    ASSERT_TRUE(page->IsWindowVisible());
    ASSERT_FALSE(SentenceList.empty());
    const SentenceItem& first = SentenceList[0];
    EXPECT_EQ(first.visual, kVisualEarphone);
    const int length = static_cast<int>(std::char_traits<char16_t>::length(first.text));
    // The reveal lasts one character period longer than the text. For example, 10 characters at 80
    // ms give (10 + 1) × 80 = 880 ms.
    const std::uint64_t revealMs = static_cast<std::uint64_t>(length + 1) * static_cast<std::uint64_t>(first.msPerChar);

    // Six character periods leave time for at least five characters to be revealed.
    PumpMessagesFor(static_cast<std::uint64_t>(first.msPerChar) * 6);
    EXPECT_GE(page->RevealedCount(), 5);
    page->ScrollView()->RefreshPanes();
    EXPECT_GT(pixelprobe::Count(pane, first.textRect, kActive), 0) << "the revealed text stands on purple";

    // The ding once both the sound and the reveal have ended, then listening.
    ASSERT_TRUE(PumpUntil([&] { return Clips().size() >= 2; }, 30000)) << "the ding";
    const ClipStart ding = Clips()[1];
    // The ding follows whichever ends later, the clip or the reveal, within 60 ms. With a 2000 ms
    // clip and an 880 ms reveal, it starts 2000 to 2060 ms after the model.
    const std::uint64_t modelEnds = std::max<std::uint64_t>(model.lengthMs, revealMs);
    EXPECT_GE(ding.at - model.at, modelEnds);
    EXPECT_LE(ding.at - model.at, modelEnds + 60);
    EXPECT_LT(ding.lengthMs, model.lengthMs) << "the short ding, not the sentence again";

    ASSERT_TRUE(PumpUntil([&] { return SentenceList[0].visual == kVisualMicrophone; }, ding.lengthMs + 1000));
    const std::uint64_t listeningSince = VirtualNow();
    // Listening begins only after the ding has played its full length.
    EXPECT_GE(listeningSince - ding.at, ding.lengthMs);
    EXPECT_EQ(SentenceList[0].colour, kActive);
    page->ScrollView()->RefreshPanes();
    EXPECT_GT(pixelprobe::Count(pane, SentenceList[0].textRect, kActive), 0) << "the listening sentence in purple";

    // Without a microphone the substitute ends the attempt after ten seconds.
    PumpMessagesFor(9900);
    EXPECT_FALSE(page->Result().Shown());
    ASSERT_TRUE(PumpUntil([&] { return page->Result().Shown(); }, 200));
    EXPECT_GE(VirtualNow() - listeningSince, 9990u);
    EXPECT_EQ(page->Result().Text(), u"Sorry, please try again!");
    EXPECT_EQ(SentenceList[0].colour, kFailed);
    EXPECT_EQ(SentenceList[0].visual, kVisualMicrophoneGrey);

    PumpMessagesFor(100); // five steps of the fade
    page->ScrollView()->RefreshPanes();
    const COLORREF fading = page->Result().Colour();
    EXPECT_EQ(GetGValue(fading), GetBValue(fading));
    EXPECT_GT(GetRValue(fading), 127);
    EXPECT_LT(GetRValue(fading), 217);
    const SentenceItem& failed = SentenceList[0];
    // The result strip starts 10 pixels below the sentence's lower rect, which is the Chinese line
    // when shown and otherwise the English text. It is 24 pixels high and spans x 130 to 892.
    const int resultTop = (ShowKeySentenceChinese ? failed.secondRect.bottom : failed.textRect.bottom) + 10;
    EXPECT_GT(pixelprobe::Count(pane, RECT{130, resultTop, 892, resultTop + 24}, fading), 0) << "the fading result text";
    EXPECT_GT(pixelprobe::Count(pane, failed.textRect, kFailed), 0) << "the failed sentence in red";

    PumpMessagesFor(1000);
    EXPECT_FALSE(page->Result().Shown()) << "faded out";
    // Only the model and the ding have started.
    EXPECT_EQ(Clips().size(), 2u) << "nothing more plays: the learner chooses";

    PostMessage(MainWindow, UM_QUIT, 0, 0);
    PumpPendingMessages();
    // ExitInstance writes persist.dat, which is read back below.
    application.ExitInstance();

    const std::string stored = testsupport::ReadWholeFile(tree.Data() / "persist.dat");
    ASSERT_EQ(stored.size(), static_cast<std::size_t>(progress::kFileSize));
    // Lesson 1's values sit at each base slot plus 0, matching the PerLesson(..., 1) reads above.
    EXPECT_EQ(StoredValue(stored, progress::kOpenCount + 0), 1);
    EXPECT_EQ(StoredValue(stored, progress::kLastMode + 0), 3);
    EXPECT_EQ(StoredValue(stored, progress::kKeySentenceStarts + 0), 1);
    EXPECT_EQ(StoredValue(stored, progress::kCurrentLesson), 1);
}
