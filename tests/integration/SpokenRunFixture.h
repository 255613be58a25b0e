#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "HeadlessProgram.h"
#include "MessagePumping.h"
#include "SpeechSynthesis.h"
#include "TempFolder.h"
#include "app/QuorvellanApp.h"
#include "data/LessonData.h"
#include "data/ProgressStore.h"
#include "events/EventRoad.h"
#include "events/EventSenders.h"
#include "events/Messages.h"
#include "platform/Backend.h"
#include "platform/Ini.h"
#include "platform/MessageQueue.h"
#include "platform/Text.h"
#include "platform/VirtualTime.h"
#include "recognition/VoxrelayRecognitionFront.h"

// Parl in-process on a copy of the demo installation with the real speech
// chain, headless in virtual time: the learner's voice is a WAV file fed as
// the microphone, heard from the start of every listening step. Say() sets
// what the next listening step hears, so one run can pass an attempt and
// fail the next.
class SpokenRunTest : public ::testing::Test {
protected:
    static inline const testsupport::Voice kLearner{"en-us+m1", 150};

    void SetUp() override
    {
        tree.CopyFrom(QUORVELLAN_ROOT_FOLDER, {"Data", "QuorvellanUiRes"});
        std::filesystem::remove(tree.Data() / "persist.dat");
        ::setenv("QUORVELLAN_LOCK_DIR", lockFolder.Path().c_str(), 1);
    }

    void TearDown() override
    {
        Quit();
        testsupport::StopHeadlessProgram();
        ::unsetenv("QUORVELLAN_LOCK_DIR");
    }

    // From the next listening step on, the learner says `text`.
    void Say(const std::string& text, const testsupport::Voice& voice = kLearner)
    {
        const std::filesystem::path spoken = testsupport::SpokenTextFile(text, voice);
        ASSERT_FALSE(spoken.empty()) << text;
        const std::string settings = (tree.Release() / "platform.ini").string();
        platform::WriteProfileString("Audio", "Input", "file", settings);
        platform::WriteProfileString("Audio", "InputFile", spoken.string(), settings);
    }

    // Starts Parl hearing what Say() last set and opens lesson 1 in `mode`,
    // the mode last used there (opened before, so no study-goal picture).
    // `prepare` may set further progress values first.
    void OpenLessonOneIn(int mode, const std::function<void(ProgressStore&)>& prepare = nullptr)
    {
        {
            ProgressStore store;
            store.Open();
            store.PerLesson(progress::kOpenCount, 1) = 1;
            store.PerLesson(progress::kLastMode, 1) = mode;
            if (prepare) {
                prepare(store);
            }
        }
        platform::UseVirtualTime(true);
        platform::InitializeMessageQueue();
        platform::StartBackend(platform::BackendKind::Headless);
        InstallRecognitionFront(MakeVoxrelayRecognitionFront());
        application = std::make_unique<CQuorvellanApp>();
        ASSERT_TRUE(application->InitInstance());
        ASSERT_TRUE(RecognitionFrontCreated);
        platform::PumpMessagesFor(100);
        SendIntroductionEndEvent();
        platform::PumpMessagesFor(100);
        SendSelectCourseEvent(0);
        ASSERT_EQ(CurrentMode, mode);
    }

    // The title bar's close button and the end of the run; the progress the
    // run stored is then read back from the file.
    void Quit()
    {
        if (application == nullptr) {
            return;
        }
        platform::PostMessage(MainWindow, UM_QUIT, 0, 0);
        platform::PumpPendingMessages();
        application->ExitInstance();
        application.reset();
        InstallRecognitionFront(nullptr);
        RecognitionFrontCreated = false;
    }

    std::vector<std::int32_t> StoredProgress() const
    {
        ProgressStore store;
        store.Open();
        return std::vector<std::int32_t>(store.values, store.values + progress::kValueCount);
    }

    // Pumps in steps of 100 ms of virtual time until `done`, at most `limitMs`.
    static bool PumpUntil(const std::function<bool()>& done, std::uint64_t limitMs = 60000)
    {
        return testsupport::PumpMessagesUntil(done, limitMs);
    }

    // The files the run has left in the learner's recordings folder.
    std::vector<std::string> Recordings() const
    {
        std::vector<std::string> names;
        std::error_code ignored;
        for (const auto& entry : std::filesystem::directory_iterator(tree.Data() / "user_records", ignored)) {
            names.push_back(entry.path().filename().string());
        }
        std::sort(names.begin(), names.end());
        return names;
    }

    // English texts of lesson 1, to be read before Parl starts: key sentence
    // `index` in file order, line `line` of dialog `dialog`.
    static std::string KeySentence(int index)
    {
        LessonData lesson;
        EXPECT_EQ(lesson.Load(1), LessonLoadResult::Ok);
        return platform::Utf16ToUtf8(lesson.Text(lesson.keyRecords[index].english));
    }
    static std::string DialogLine(int dialog, int line)
    {
        LessonData lesson;
        EXPECT_EQ(lesson.Load(1), LessonLoadResult::Ok);
        const int first = lesson.FirstLineOfDialog(dialog);
        return platform::Utf16ToUtf8(lesson.Text(lesson.lineRecords[first + line].english));
    }

    testsupport::TempFolder lockFolder;
    testsupport::InstallationTree tree;
    std::unique_ptr<CQuorvellanApp> application;
};
