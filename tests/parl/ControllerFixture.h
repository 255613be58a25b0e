#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "HeadlessProgram.h"
#include "LessonFileWriter.h"
#include "ScriptedRecognitionFront.h"
#include "TempFolder.h"
#include "data/LessonData.h"
#include "data/ProgressStore.h"
#include "events/EventRoad.h"
#include "events/Events.h"
#include "frame/KeySentencePage.h"
#include "frame/MainFrameOperations.h"
#include "platform/Backend.h"
#include "platform/MessageQueue.h"
#include "platform/VirtualTime.h"
#include "platform/framework/Application.h"

// A main window that records what the controllers ask of it and of the
// key-sentence page, one line per call.
class RecordingFrame : public fw::Window, public MainFrameOperations, public KeySentencePage {
public:
    std::vector<std::string> calls;

    void ShowPage(int mode) override { Record("ShowPage " + std::to_string(mode)); }
    void SetTitle(const char16_t* title, const char16_t*) override
    {
        Record(std::string("SetTitle ") + (title != nullptr && *title != u'\0' ? "caption" : "none"));
    }
    void SetButtonState(int command, int checked, const char16_t*) override
    {
        Record("Button " + std::to_string(command) + " " + std::to_string(checked));
    }
    void DisableButton(int command) override { Record("Disable " + std::to_string(command)); }
    void RefreshKeySentenceList(int index) override { Record("RefreshKeySentenceList " + std::to_string(index)); }
    void ClearKeySentenceResult() override { Record("ClearKeySentenceResult"); }
    KeySentencePage* KeySentenceWindow() override { return this; }

    void SetCurrentSentence(int index) override { Record("SetCurrentSentence " + std::to_string(index)); }
    void ScrollToSentence(int index) override { Record("ScrollToSentence " + std::to_string(index)); }
    void StartTextReveal(int index) override { Record("StartTextReveal " + std::to_string(index)); }
    void StopTextReveal() override { Record("StopTextReveal"); }
    void StartMicAnimation(int index) override { Record("StartMicAnimation " + std::to_string(index)); }
    void StartPointAnimation(int index) override { Record("StartPointAnimation " + std::to_string(index)); }
    void StopAnimations() override { Record("StopAnimations"); }
    void PauseEffects() override { Record("PauseEffects"); }
    void ShowResultText(int index, const char16_t* text, bool passed) override
    {
        std::string narrow;
        for (const char16_t* unit = text; *unit != u'\0'; ++unit) {
            narrow.push_back(static_cast<char>(*unit));
        }
        Record("ShowResultText " + std::to_string(index) + " " + narrow + (passed ? " passed" : " failed"));
    }

    bool Called(const std::string& call) const
    {
        return std::find(calls.begin(), calls.end(), call) != calls.end();
    }

private:
    void Record(const std::string& call) { calls.push_back(call); }
};

// One row of a table of recognitions that end an attempt: what the front
// answers, the message that ends listening, and whether the attempt passes.
struct JudgedAttempt {
    const char* what;
    int status;
    std::string text;
    int message;
    bool passed;
};

class TestApplication : public fw::Application {
public:
    BOOL InitInstance() override { return TRUE; }
};

// An installation with lesson 1 (and whatever a test writes), a recording
// main window, a scripted recognition front, in virtual time.
class ControllerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        testsupport::StartHeadlessProgram();
        frame.CreateHandle();
        application.SetMainWindow(&frame);
        MainWindow = frame.GetSafeHwnd();
        auto scripted = std::make_unique<ScriptedRecognitionFront>();
        front = scripted.get();
        InstallRecognitionFront(std::move(scripted));
        RecognitionFrontCreated = true;
        WriteLesson(1, SampleLesson(1));
        PlayCounter = 0;
    }

    void TearDown() override
    {
        for (auto*& controller : Controllers) {
            controller = nullptr;
        }
        ReleaseLessonData();
        ReleaseProgressStore();
        InstallRecognitionFront(nullptr);
        RecognitionFrontCreated = false;
        application.SetMainWindow(nullptr);
        frame.DestroyWindow();
        MainWindow = nullptr;
        testsupport::StopHeadlessProgram();
    }

    static lessonfile::Lesson SampleLesson(int number)
    {
        lessonfile::Lesson lesson;
        lesson.lessonNumber = number;
        lesson.title1 = u"Greetings";
        lesson.title2 = u"问候";
        lesson.keySentences = {
            {1, u"Good morning.", u"Good ...", u"早上好。", u"good morning", u"ks_01", 60, 5},
            {2, u"Nice to meet you.", u"Nice ...", u"很高兴认识你。", u"nice to meet you", u"ks_02", 60, 9},
            {3, u"See you later.", u"See ...", u"回头见。", u"see you later", u"ks_03", 60, 1},
        };
        lesson.dialogs = {{{u"Hi.", u"嗨。", u"hi", u"d1_1", 60}, {u"Hello.", u"你好。", u"hello", u"d1_2", 60}}};
        return lesson;
    }

    // Writes `lesson` as the file of lesson `number`, which it then holds.
    void WriteLesson(int number, lessonfile::Lesson lesson)
    {
        lesson.lessonNumber = number;
        lessonfile::WriteLessonFile(lesson, (tree.Data() / ("zel_" + std::to_string(number) + ".bin")).string());
    }

    // Opens lesson `lesson` as the course list would, before a mode starts.
    void OpenLesson(int lesson, int openCount)
    {
        ASSERT_EQ(GetLessonData()->Load(lesson), LessonLoadResult::Ok);
        ProgressStore* store = GetProgressStore();
        store->values[progress::kCurrentLesson] = lesson;
        store->PerLesson(progress::kOpenCount, lesson) = openCount;
    }

    int QueuedGoalRequests() { return platform::CountQueuedMessages(MainWindow, 5126); }

public:
    // Ends the attempt `judged` listens to: the front answers `status` and
    // these n-best lines, and `message` arrives (4026 the result, 4028 the
    // no-microphone substitute).
    void Recognised(int status, const std::string& text, int message = 4026)
    {
        front->status = status;
        front->text = text;
        judged->OnAsrEnd(AsrEndEvent(message));
    }

protected:
    testsupport::InstallationTree tree;
    TestApplication application;
    RecordingFrame frame;
    ScriptedRecognitionFront* front = nullptr;
    IEventHandler* judged = nullptr; // the controller under test
};
