// Parl in-process on a copy of the demo installation with the real speech
// chain: the learner's voice is a WAV file fed as the microphone, heard when
// listening starts. A key sentence said right passes and leaves a recording;
// a different sentence fails.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>

#include "HeadlessProgram.h"
#include "SpeechSynthesis.h"
#include "TempFolder.h"
#include "app/QuorvellanApp.h"
#include "data/LessonData.h"
#include "data/ProgressStore.h"
#include "events/EventRoad.h"
#include "events/EventSenders.h"
#include "events/Messages.h"
#include "lists/SentenceList.h"
#include "platform/Backend.h"
#include "platform/MessageQueue.h"
#include "platform/Text.h"
#include "platform/VirtualTime.h"
#include "recognition/VoxrelayRecognitionFront.h"

using namespace platform;

namespace {

const testsupport::Voice kLearner{"en-us+m1", 150};

class SpokenKeySentenceRunTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        tree.CopyFrom(QUORVELLAN_ROOT_FOLDER, {"Data", "QuorvellanUiRes"});
        std::filesystem::remove(tree.Data() / "persist.dat");
        ::setenv("QUORVELLAN_LOCK_DIR", lockFolder.Path().c_str(), 1);
    }

    void TearDown() override
    {
        if (application != nullptr) {
            PostMessage(MainWindow, UM_QUIT, 0, 0);
            PumpPendingMessages();
            application->ExitInstance();
        }
        InstallRecognitionFront(nullptr);
        RecognitionFrontCreated = false;
        testsupport::StopHeadlessProgram();
        ::unsetenv("QUORVELLAN_LOCK_DIR");
    }

    // The English text and file index of the sentence practice starts with:
    // the highest sort key, the earliest record among equals.
    std::pair<std::string, int> FirstPracticeSentence()
    {
        LessonData lesson;
        EXPECT_EQ(lesson.Load(1), LessonLoadResult::Ok);
        int first = 0;
        for (int index = 1; index < lesson.KeySentenceCount(); ++index) {
            if (lesson.keyRecords[index].sortKey > lesson.keyRecords[first].sortKey) {
                first = index;
            }
        }
        return {Utf16ToUtf8(lesson.Text(lesson.keyRecords[first].english)), first};
    }

    // Starts Parl with `spoken` as the microphone and opens lesson 1 in
    // key-sentence practice (opened before, so no study-goal picture).
    void StartLessonHearing(const std::filesystem::path& spoken)
    {
        WriteWholeFile(tree.Release() / "platform.ini",
                       "[Audio]\nInput=file\nInputFile=" + spoken.string() + "\n");
        {
            ProgressStore store;
            store.Open();
            store.PerLesson(progress::kOpenCount, 1) = 1;
        }

        UseVirtualTime(true);
        InitializeMessageQueue();
        StartConfiguredBackendForTest();
        InstallRecognitionFront(MakeVoxrelayRecognitionFront());
        application = std::make_unique<CQuorvellanApp>();
        ASSERT_TRUE(application->InitInstance());
        ASSERT_TRUE(RecognitionFrontCreated);
        PumpMessagesFor(100);
        SendIntroductionEndEvent();
        PumpMessagesFor(100);
        SendSelectCourseEvent(0);
        ASSERT_EQ(CurrentMode, 3);
    }

    static void StartConfiguredBackendForTest() { StartBackend(BackendKind::Headless); }

    static void WriteWholeFile(const std::filesystem::path& path, const std::string& text)
    {
        testsupport::WriteWholeFile(path, text);
    }

    // Pumps until the first sentence is judged (passed or failed colour).
    bool PumpUntilJudged(std::uint64_t limitMs)
    {
        for (std::uint64_t waited = 0; waited < limitMs; waited += 100) {
            PumpMessagesFor(100);
            if (!SentenceList.empty() &&
                (SentenceList[0].colour == kColourPassed || SentenceList[0].colour == kColourFailed)) {
                return true;
            }
        }
        return false;
    }

    testsupport::TempFolder lockFolder;
    testsupport::InstallationTree tree;
    std::unique_ptr<CQuorvellanApp> application;
};

} // namespace

TEST_F(SpokenKeySentenceRunTest, TheSentenceSaidRightPassesAndLeavesItsRecording)
{
    const auto [english, recordIndex] = FirstPracticeSentence();
    const std::filesystem::path spoken = testsupport::SpokenTextFile(english, kLearner);
    ASSERT_FALSE(spoken.empty());
    StartLessonHearing(spoken);

    ASSERT_TRUE(PumpUntilJudged(60000));
    EXPECT_EQ(SentenceList[0].colour, kColourPassed)
        << english << " status " << TheRecognitionFront().GetAsrResult().status << " text "
        << TheRecognitionFront().GetAsrResult().text << " at " << VirtualNow();
    const auto recording =
        tree.Data() / "user_records" / ("key_sentence_lesson1_sentence" + std::to_string(recordIndex) + ".wav");
    EXPECT_TRUE(std::filesystem::exists(recording));
    EXPECT_EQ(SentenceList[0].recordButton, kRecordButtonEnabled);
}

TEST_F(SpokenKeySentenceRunTest, AnotherSentenceOfTheLessonFails)
{
    const auto [english, recordIndex] = FirstPracticeSentence();
    const std::filesystem::path spoken = testsupport::SpokenTextFile("Where are you from?", kLearner);
    ASSERT_FALSE(spoken.empty());
    StartLessonHearing(spoken);

    ASSERT_TRUE(PumpUntilJudged(60000));
    EXPECT_EQ(SentenceList[0].colour, kColourFailed) << english;
}
