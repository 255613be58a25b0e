// The key-sentence test run in-process on a copy of the demo installation,
// on the headless backend in virtual time: the real main frame, pages,
// sound player and progress store.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "ScriptedRecognitionFront.h"
#include "TempFolder.h"
#include "app/QuorvellanApp.h"
#include "controllers/KeySentenceTestController.h"
#include "data/LessonData.h"
#include "data/ProgressStore.h"
#include "events/EventRoad.h"
#include "events/EventSenders.h"
#include "events/Messages.h"
#include "frame/MainFrame.h"
#include "lists/SentenceList.h"
#include "pages/KeySentenceTestWnd.h"
#include "platform/AudioClip.h"
#include "platform/Backend.h"
#include "platform/Input.h"
#include "platform/MessageBox.h"
#include "platform/MessageQueue.h"
#include "platform/VirtualTime.h"
#include "platform/WindowTree.h"

namespace {

constexpr int kTest = 6;
constexpr int kSubstituteMs = 10000;
constexpr int kFadeMs = 44 * 20;

void CopyInstallation(const std::filesystem::path& from, const testsupport::InstallationTree& to)
{
    for (const char* folder : {"Release", "Data", "QuorvellanUiRes", "UpgradePatch"}) {
        std::filesystem::copy(from / folder, to.Root() / folder,
                              std::filesystem::copy_options::recursive |
                                  std::filesystem::copy_options::overwrite_existing);
    }
}

// The clips the sound player starts, by their length.
class ClipLog {
public:
    ClipLog()
    {
        platform::ObserveClipOutput([this](const platform::ClipOutputNotice& notice) {
            if (notice.kind == platform::ClipOutputNotice::Kind::Started) {
                std::lock_guard lock(m_mutex);
                m_lengths.push_back(notice.lengthMs);
            }
        });
    }
    ~ClipLog() { platform::ObserveClipOutput({}); }
    std::vector<DWORD> Lengths()
    {
        std::lock_guard lock(m_mutex);
        return m_lengths;
    }

private:
    std::mutex m_mutex;
    std::vector<DWORD> m_lengths;
};

class KeySentenceTestRun : public ::testing::Test {
protected:
    void SetUp() override
    {
        ::setenv("QUORVELLAN_LOCK_DIR", lockFolder.Path().c_str(), 1);
        CopyInstallation(QUORVELLAN_ROOT_FOLDER, tree);
        platform::UseVirtualTime(true);
        platform::InitializeMessageQueue();
        platform::StartBackend(platform::BackendKind::Headless);
    }
    void TearDown() override
    {
        if (started) {
            platform::PostMessage(MainWindow, UM_QUIT, 0, 0);
            platform::PumpPendingMessages();
            application.ExitInstance();
        }
        InstallRecognitionFront(nullptr);
        RecognitionFrontCreated = false;
        platform::StopBackend();
        platform::ShutdownMessageQueue();
        platform::UseVirtualTime(false);
        ::unsetenv("QUORVELLAN_LOCK_DIR");
    }

    // Starts Parl and opens lesson 1 from the course list, where the test was
    // the mode last used.
    void OpenTheTestOfLessonOne()
    {
        ASSERT_TRUE(application.InitInstance());
        started = true;
        platform::PumpPendingMessages();
        GetProgressStore()->PerLesson(progress::kLastMode, 1) = kTest;
        SendIntroductionEndEvent();
        platform::PumpPendingMessages();
        SendSelectCourseEvent(0);
        ASSERT_EQ(CurrentMode, kTest);
        frame = GetMainFrame();
        page = frame->m_pKeySentenceTestWnd;
        controller = static_cast<KeySentenceTestController*>(Controllers[kTest]);
    }

    // Pumps in virtual time until the controller is in `state`, or the limit.
    bool RunUntilState(int state, int limitMs)
    {
        for (int waited = 0; waited < limitMs; waited += 10) {
            if (controller->state == state) {
                return true;
            }
            platform::PumpMessagesFor(10);
        }
        return controller->state == state;
    }

    testsupport::TempFolder lockFolder;
    testsupport::InstallationTree tree;
    CQuorvellanApp application;
    bool started = false;
    CMainFrame* frame = nullptr;
    CKeySentenceTestWnd* page = nullptr;
    KeySentenceTestController* controller = nullptr;
};

} // namespace

TEST_F(KeySentenceTestRun, WithoutAMicrophoneTheSubstituteFailsTheAttemptAndNothingCountsAsPassed)
{
    ClipLog clips;
    OpenTheTestOfLessonOne();
    const int sentences = GetLessonData()->KeySentenceCount();
    ASSERT_GT(sentences, 1);
    EXPECT_EQ(frame->ShownPage(), kTest);
    EXPECT_TRUE(page->IsWindowVisible());
    EXPECT_EQ(static_cast<int>(SentenceList.size()), sentences);
    EXPECT_EQ(GetProgressStore()->PerLesson(progress::kKeySentenceTestStarts, 1), 1);

    // The ding of the first sentence plays for its length, then the test
    // listens: without a microphone, the substitute stands in.
    ASSERT_EQ(controller->state, KeySentenceTestController::kStateDing);
    ASSERT_TRUE(RunUntilState(KeySentenceTestController::kStateListening, 5000));
    ASSERT_EQ(clips.Lengths().size(), 1u) << "the ding";
    EXPECT_TRUE(platform::HasTimer(MainWindow, TIMER_ASR_TIMEOUT));

    platform::PumpMessagesFor(kSubstituteMs - 100);
    EXPECT_EQ(controller->state, KeySentenceTestController::kStateListening);
    platform::PumpMessagesFor(100);
    ASSERT_EQ(controller->state, KeySentenceTestController::kStateResult);
    EXPECT_EQ(SentenceList[0].colour, kColourFailed);
    EXPECT_EQ(SentenceList[0].hintLevel, kHintText);
    EXPECT_EQ(page->Result().Text(), u"Sorry, please try again!");
    EXPECT_EQ(page->ActiveSentence(), 0);

    int passed = -1;
    int total = -1;
    CountPassedSentences(&passed, &total);
    EXPECT_EQ(passed, 0);
    EXPECT_EQ(total, sentences);

    // The verdict fades, and the same sentence gets its ding again.
    platform::PumpMessagesFor(kFadeMs + 20);
    EXPECT_FALSE(page->Result().Shown());
    EXPECT_EQ(controller->current, 0);
    EXPECT_EQ(clips.Lengths().size(), 2u);
    EXPECT_EQ(controller->retries, 1);
}

TEST_F(KeySentenceTestRun, ThreeFailuresWithoutAMicrophoneMoveOnToTheNextSentence)
{
    OpenTheTestOfLessonOne();
    for (int attempt = 1; attempt <= 3; ++attempt) {
        ASSERT_TRUE(RunUntilState(KeySentenceTestController::kStateListening, 5000)) << attempt;
        platform::PumpMessagesFor(kSubstituteMs);
        if (attempt < 3) {
            EXPECT_EQ(controller->retries, attempt);
            platform::PumpMessagesFor(kFadeMs + 20);
        }
    }
    EXPECT_EQ(controller->current, 1);
    EXPECT_EQ(controller->retries, 0);
    EXPECT_EQ(SentenceList[0].hintLevel, kHintTranslation);
    EXPECT_EQ(SentenceList[0].colour, kColourFailed);
}
