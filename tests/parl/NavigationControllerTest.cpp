/*
 * Tests NavigationController as the controller for mode 2, the course list. SetUp registers
 * RecordingController objects for modes 3 through 7 so that choosing a lesson lands in an
 * observable controller. It also writes a six-title course list. Each test first switches from
 * mode 1 to mode 2. It then checks the list's visited and enabled flags taken from the progress
 * store, the recognition context and its restarts, lesson opening, timers, and the single notice
 * shown for a missing or damaged list file.
 */
#include <cstdio>
#include <filesystem>

#include "ControllerFixture.h"
#include "DamagedFiles.h"
#include "RecordingController.h"
#include "controllers/NavigationController.h"
#include "events/EventSenders.h"
#include "events/Messages.h"
#include "lists/CourseList.h"
#include "platform/MessageBox.h"

namespace {

class NavigationControllerTest : public ControllerTest {
protected:
    void SetUp() override
    {
        ControllerTest::SetUp();
        for (int mode = 3; mode <= 7; ++mode) {
            lessonModes[mode] = std::make_unique<RecordingController>(mode);
            // The fixture owns the controllers; Controllers only keeps raw pointers, which stay
            // valid until the fixture dies.
            Controllers[mode] = lessonModes[mode].get();
        }
        Controllers[2] = &controller;
        std::string list = "\xFF\xFE";
        // The list is written as UTF-16, each code unit low byte first after a two-byte prefix,
        // with one title per CRLF-ended line.
        for (char16_t unit : std::u16string(u"第一课\r\n第二课\r\n第三课\r\n第四课\r\n第五课\r\n第六课\r\n")) {
            list.push_back(static_cast<char>(unit & 0xFF));
            list.push_back(static_cast<char>(unit >> 8));
        }
        testsupport::WriteWholeFile(tree.Data() / "course_list.txt", list);
    }

    // Counts how many StartupAsr calls the recognition front has recorded, so tests can compare
    // before and after.
    int Startups() const { return static_cast<int>(std::count(front->calls.begin(), front->calls.end(), "StartupAsr")); }

    NavigationController controller;
    std::unique_ptr<RecordingController> lessonModes[8];
};

} // namespace

TEST_F(NavigationControllerTest, ShowsTheListAndListensInThePublicContext)
{
    // Lessons are numbered from 1 while CourseList is indexed from 0. An open count of 3 for
    // lesson 2 therefore marks CourseList[1] visited, while lesson 1, never opened, stays 0.
    GetProgressStore()->PerLesson(progress::kOpenCount, 2) = 3;
    SwitchMode(1, 2);
    ASSERT_EQ(CourseList.size(), 6u);
    EXPECT_EQ(CourseList[1].visited, 1);
    EXPECT_EQ(CourseList[0].visited, 0);
    EXPECT_EQ(CourseList[4].enabled, 1);
    EXPECT_EQ(CourseList[5].enabled, 0);
    EXPECT_TRUE(frame.Called("ShowPage 2"));
    EXPECT_TRUE(front->Called("SetContext ../data/context/public.fcf"));
    EXPECT_EQ(Startups(), 1);
}

TEST_F(NavigationControllerTest, ChoosingALessonOpensItsLastModeBeforeCountingTheOpening)
{
    SwitchMode(1, 2);
    ProgressStore* store = GetProgressStore();
    store->PerLesson(progress::kLastMode, 1) = 7;
    int openCountSeenAtStart = -1;
    // The hook reads the open count as mode 7 starts. Expecting 0 there and 1 afterwards proves
    // the mode starts before the opening is counted.
    lessonModes[7]->onStart = [&] { openCountSeenAtStart = store->PerLesson(progress::kOpenCount, 1); };

    SendSelectCourseEvent(0);

    EXPECT_EQ(CurrentMode, 7);
    EXPECT_EQ(openCountSeenAtStart, 0);
    EXPECT_EQ(store->PerLesson(progress::kOpenCount, 1), 1);
    EXPECT_EQ(store->values[progress::kCurrentLesson], 1);
    EXPECT_TRUE(GetLessonData()->IsOpen());
    EXPECT_NE(LessonStartTime, 0);
}

TEST_F(NavigationControllerTest, AnInvalidLastModeOpensKeySentencePractice)
{
    SwitchMode(1, 2);
    // Mode 12 lies outside the registered modes 3 through 7, so the controller falls back to mode
    // 3.
    GetProgressStore()->PerLesson(progress::kLastMode, 1) = 12;
    SendSelectCourseEvent(0);
    EXPECT_EQ(CurrentMode, 3);
}

TEST_F(NavigationControllerTest, ADamagedLessonIsNotOpenedAndTheLearnerIsTold)
{
    // Index 1 is lesson 2, whose data file is overwritten, so selecting it must leave the
    // controller in mode 2, count no opening, and show exactly one box.
    testsupport::WriteWholeFile(tree.Data() / "zel_2.bin", "garbage");
    SwitchMode(1, 2);
    platform::ClearShownMessageBoxes();
    SendSelectCourseEvent(1);
    EXPECT_EQ(CurrentMode, 2);
    EXPECT_EQ(GetProgressStore()->PerLesson(progress::kOpenCount, 2), 0);
    ASSERT_EQ(platform::ShownMessageBoxes().size(), 1u);
}

TEST_F(NavigationControllerTest, AFailingEngineDoesNotMakeTheListSpin)
{
    SwitchMode(1, 2);
    front->status = 0;
    // An engine answering status 0 with empty text ends at once. Fifty such ends in the same
    // virtual instant must start nothing; only after kQuickEndMs have been pumped does one restart
    // happen.
    front->text = ""; // what a torn-down engine answers at once
    const int before = Startups();
    for (int end = 0; end < 50; ++end) {
        controller.OnAsrEnd(AsrEndEvent(4026));
    }
    EXPECT_EQ(Startups(), before); // no restart within the same instant
    platform::PumpMessagesFor(NavigationController::kQuickEndMs);
    EXPECT_EQ(Startups(), before + 1);
}

TEST_F(NavigationControllerTest, ARecognitionThatRanItsCourseIsRestartedAtOnce)
{
    SwitchMode(1, 2);
    const int before = Startups();
    // Advancing 5000 ms makes the end not quick, so a recognition with text restarts immediately.
    // Status 3 marks a stopped one, which is left alone.
    platform::AdvanceVirtualTime(5000);
    front->text = "100\thello\n";
    controller.OnAsrEnd(AsrEndEvent(4026));
    EXPECT_EQ(Startups(), before + 1);
    front->status = 3;
    controller.OnAsrEnd(AsrEndEvent(4026)); // a stopped one is not restarted
    EXPECT_EQ(Startups(), before + 1);
}

TEST_F(NavigationControllerTest, WithoutAMicrophoneTheListsSubstituteDoesNotFollowIntoTheLesson)
{
    RecognitionFrontCreated = false;
    front->microphone = false;
    SwitchMode(1, 2);
    // Without a microphone the list arms TIMER_ASR_TIMEOUT. Choosing a lesson must kill it, so 20
    // s of pumping sends no timeout into mode 3.
    EXPECT_TRUE(platform::HasTimer(MainWindow, TIMER_ASR_TIMEOUT));
    SendSelectCourseEvent(0);
    EXPECT_FALSE(platform::HasTimer(MainWindow, TIMER_ASR_TIMEOUT));
    platform::PumpMessagesFor(20000);
    EXPECT_FALSE(lessonModes[3]->Called("TimeoutEvent(6024)"));
}

TEST_F(NavigationControllerTest, AMissingOrDamagedListIsToldOnceInsteadOfAQuietBlankPage)
{
    using testsupport::Damage;
    const std::string intact = testsupport::ReadWholeFile(tree.Data() / "course_list.txt");
    const std::u16string damaged = u"课程列表文件已损坏，请重新安装。";
    const std::u16string unopenable = u"无法打开课程列表文件，请重新安装。";
    struct Case {
        Damage damage;
        const std::u16string& told;
        std::size_t shown; // titles before the damage
    };
    const Case cases[] = {
        {Damage::Empty, damaged, 0},      {Damage::Half, damaged, 2},         {Damage::Random, damaged, 0},
        {Damage::HugeSparse, damaged, 0}, {Damage::Folder, unopenable, 0}, {Damage::Unreadable, unopenable, 0},
    };
    for (const Case& item : cases) {
        SCOPED_TRACE(testsupport::DamageName(item.damage));
        // Damage kinds that cannot be produced on this system are skipped rather than failed.
        if (!testsupport::PutDamagedFileForRow(tree.Data() / "course_list.txt", intact, item.damage)) {
            continue;
        }
        // A new controller per case gives each case its own run, so the once-a-run notice count
        // starts anew.
        NavigationController fresh; // a run of its own
        Controllers[2] = &fresh;
        platform::ClearShownMessageBoxes();
        SwitchMode(1, 2);
        // Half damage keeps the two titles before the damage, while the other cases show none.
        EXPECT_EQ(CourseList.size(), item.shown);
        ASSERT_EQ(platform::ShownMessageBoxes().size(), 1u);
        EXPECT_EQ(platform::ShownMessageBoxes().front().text, item.told);
        EXPECT_TRUE(front->Called("SetContext ../data/context/public.fcf")) << "the list still listens";

        // Leaving and re-entering the list in the same run must not repeat the notice.
        SwitchMode(2, 1);
        SwitchMode(1, 2);
        EXPECT_EQ(platform::ShownMessageBoxes().size(), 1u) << "once a run";
        fresh.Leave();
        // The fixture's controller is put back in slot 2 because `fresh` dies at the end of this
        // iteration.
        Controllers[2] = &controller;
    }
}

TEST_F(NavigationControllerTest, AMissingListIsTold)
{
    // A missing file gets its own wording, different from the one for a file that exists but
    // cannot be opened.
    std::filesystem::remove(tree.Data() / "course_list.txt");
    platform::ClearShownMessageBoxes();
    SwitchMode(1, 2);
    ASSERT_EQ(platform::ShownMessageBoxes().size(), 1u);
    EXPECT_EQ(platform::ShownMessageBoxes().front().text, u"找不到课程列表文件，请重新安装。");
}

TEST_F(NavigationControllerTest, AnIntactListSaysNothing)
{
    platform::ClearShownMessageBoxes();
    SwitchMode(1, 2);
    EXPECT_TRUE(platform::ShownMessageBoxes().empty());
}
