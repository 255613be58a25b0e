#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <ctime>
#include <memory>
#include <string>
#include <vector>

#include "HeadlessProgram.h"
#include "LessonFileWriter.h"
#include "ScopedTimeZone.h"
#include "ScriptedRecognitionFront.h"
#include "TempFolder.h"
#include "app/QuorvellanApp.h"
#include "data/ProgressStore.h"
#include "events/EventRoad.h"
#include "events/Messages.h"
#include "platform/Backend.h"
#include "platform/MessageQueue.h"
#include "platform/VirtualTime.h"
#include "usage/UsageStore.h"

// Whole runs of the learning program in this process, on the headless
// backend in virtual time, on an installation with two lessons (both opened
// before, so no study-goal picture waits for a click) and a scripted
// microphone. Local time is UTC+8.
class WholeRunTest {
public:
    WholeRunTest()
    {
        testsupport::StartHeadlessProgram();
        WriteCourse();
    }

    ~WholeRunTest()
    {
        InstallRecognitionFront(nullptr);
        RecognitionFrontCreated = false;
        testsupport::StopHeadlessProgram();
        ::unsetenv("QUORVELLAN_LOCK_DIR");
    }

    // Starts the program as the learner does; false when it did not start.
    bool Start(bool microphone)
    {
        m_locks.push_back(std::make_unique<testsupport::TempFolder>()); // the lock of the run before is gone
        ::setenv("QUORVELLAN_LOCK_DIR", m_locks.back()->Path().c_str(), 1);
        auto front = std::make_unique<ScriptedRecognitionFront>();
        front->microphone = microphone;
        InstallRecognitionFront(std::move(front));
        m_application = std::make_unique<CQuorvellanApp>();
        return m_application->InitInstance() != FALSE;
    }

    // The title bar's close button, then the end of the message loop.
    void Quit()
    {
        platform::PostMessage(MainWindow, UM_QUIT, 0, 0);
        platform::PumpPendingMessages();
        m_application->ExitInstance();
        m_application.reset();
        InstallRecognitionFront(nullptr);
        RecognitionFrontCreated = false;
    }

    UsageRecord Record() const
    {
        const std::string bytes = testsupport::ReadWholeFile(tree.Data() / "statistic.bin");
        UsageRecord record{};
        EXPECT_EQ(bytes.size(), sizeof record);
        std::memcpy(&record, bytes.data(), std::min(bytes.size(), sizeof record));
        return record;
    }

    void WriteServiceSettings(const std::string& lines) const
    {
        testsupport::WriteWholeFile(tree.Release() / "service.ini", "[Service]\r\n" + lines);
    }

    testsupport::InstallationTree tree;

private:
    void WriteCourse() const
    {
        for (int number : {1, 2}) {
            lessonfile::Lesson lesson;
            lesson.lessonNumber = number;
            lesson.title1 = u"Greetings";
            lesson.title2 = u"问候";
            lesson.keySentences = {{1, u"Good morning.", u"Good ...", u"早上好。", u"good morning", u"ks_01", 60, 1}};
            lesson.dialogs = {{{u"Hi.", u"嗨。", u"hi", u"d1_1", 60}, {u"Hello.", u"你好。", u"hello", u"d1_2", 60}}};
            lessonfile::WriteLessonFile(lesson, (tree.Data() / ("zel_" + std::to_string(number) + ".bin")).string());
        }
        std::string list = "\xFF\xFE";
        for (char16_t unit : std::u16string(u"第一课\r\n第二课\r\n")) {
            list.push_back(static_cast<char>(unit & 0xFF));
            list.push_back(static_cast<char>(unit >> 8));
        }
        testsupport::WriteWholeFile(tree.Data() / "course_list.txt", list);
        std::int32_t values[progress::kValueCount];
        FillProgressDefaults(values);
        values[progress::kOpenCount + 0] = 1;
        values[progress::kOpenCount + 1] = 1;
        testsupport::WriteWholeFile(tree.Data() / "persist.dat",
                                    std::string(reinterpret_cast<const char*>(values), sizeof values));
    }

    testsupport::ScopedTimeZone m_timeZone{"CST-8"};
    std::vector<std::unique_ptr<testsupport::TempFolder>> m_locks;
    std::unique_ptr<CQuorvellanApp> m_application;
};
