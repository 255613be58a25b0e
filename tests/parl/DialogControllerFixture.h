/*
 * Extends the controller fixture with a main window that owns two recording dialog pages and turns
 * posted worker messages into events. Both pages log into the frame's own call list, each call
 * prefixed with the page's name, so one list holds the whole order of calls. SetUp makes this
 * window the main window and the target of posted messages, then rewrites lesson 1 with two
 * dialogs, and TearDown puts the plain frame back before the base teardown runs. The helpers
 * answer questions from the log: whether a call was made, how often, and the last state of each
 * selector button.
 */
#pragma once

#include <string>
#include <vector>

#include "ControllerFixture.h"
#include "events/EventSenders.h"
#include "events/Messages.h"
#include "frame/DialogPage.h"
#include "lists/DialogLineList.h"

// A dialog page that writes what the controller asks of it into the frame's
// call log, prefixed with the page's name.
class RecordingDialogPage : public DialogPage {
public:
    // Holds a reference to the log, so the vector must outlive the page.
    RecordingDialogPage(std::vector<std::string>& calls, std::string name) : m_calls(calls), m_name(std::move(name)) {}

    void Refresh(int line) override { Record("Refresh " + std::to_string(line)); }
    void ScrollToLine(int line) override { Record("ScrollToLine " + std::to_string(line)); }
    void StartTextReveal(int line) override { Record("StartTextReveal " + std::to_string(line)); }
    void StopTextReveal() override { Record("StopTextReveal"); }
    void PauseTextReveal() override { Record("PauseTextReveal"); }
    void StartMicAnimation(int line) override { Record("StartMicAnimation " + std::to_string(line)); }
    void StopMicAnimation() override { Record("StopMicAnimation"); }
    void StartPointAnimation(int line) override { Record("StartPointAnimation " + std::to_string(line)); }
    void StopPointAnimation() override { Record("StopPointAnimation"); }
    void PauseAnimations() override { Record("PauseAnimations"); }
    // Each UTF-16 unit is cut to one char, so only ASCII text reads back unchanged; text must be
    // non-null and NUL-terminated.
    void ShowResultText(int line, const char16_t* text, bool passed) override
    {
        std::string narrow;
        for (const char16_t* unit = text; *unit != u'\0'; ++unit) {
            narrow.push_back(static_cast<char>(*unit));
        }
        Record("ShowResultText " + std::to_string(line) + " " + narrow + (passed ? " passed" : " failed"));
    }
    void ClearResultText() override { Record("ClearResultText"); }
    void PauseResultText() override { Record("PauseResultText"); }
    void SetRecordLine(int line) override { Record("SetRecordLine " + std::to_string(line)); }

private:
    // For example the training page logs "training Refresh 2".
    void Record(const std::string& call) { m_calls.push_back(m_name + " " + call); }

    std::vector<std::string>& m_calls;
    std::string m_name;
};

// The recording main window with the two dialog pages. Like the program's
// main window it turns the posted worker and substitute messages into
// events.
class DialogRecordingFrame : public RecordingFrame {
public:
    DialogPage* DialogTrainingWindow() override { return &trainingPage; }
    DialogPage* DialogTestWindow() override { return &testPage; }

    // calls belongs to the base class and is constructed first, so both references point at a live
    // vector.
    RecordingDialogPage trainingPage{calls, "training"};
    RecordingDialogPage testPage{calls, "test"};

protected:
    // Sound end passes its wParam on; result and timeout both become an ASR end carrying the
    // message itself, so the controller can tell them apart; a microphone event becomes
    // begin-of-speech.
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        switch (message) {
        case UM_SOUND_END:
            SendPlaySoundEndEvent(static_cast<int>(wParam));
            return 0;
        case UM_ASR_RESULT:
        case UM_ASR_TIMEOUT:
            SendAsrEndEvent(static_cast<int>(message));
            return 0;
        case UM_ASR_MIC_EVENT:
            SendBeginOfSpeechEvent(static_cast<int>(wParam));
            return 0;
        default:
            return RecordingFrame::WindowProc(message, wParam, lParam);
        }
    }
};

// The controller fixture with that window in place of the plain one, and a
// lesson 1 with two dialogs of four and three lines.
class DialogControllerTest : public ControllerTest {
protected:
    // The base SetUp made the plain frame the main window, so this one replaces it as main window
    // and MainWindow, and messages posted by workers reach the dialog window.
    void SetUp() override
    {
        ControllerTest::SetUp();
        dialogFrame.CreateHandle();
        application.SetMainWindow(&dialogFrame);
        MainWindow = dialogFrame.GetSafeHwnd();
        // Overwrites the single-dialog lesson 1 that the base SetUp wrote.
        WriteLesson(1, DialogLesson(2));
    }

    void TearDown() override
    {
        // The plain frame is restored before the base TearDown, which destroys it and clears the
        // main window.
        application.SetMainWindow(&frame);
        dialogFrame.DestroyWindow();
        MainWindow = frame.GetSafeHwnd();
        ControllerTest::TearDown();
    }

    // Lesson with `dialogs` dialogs: the first two as below, any further ones
    // of two lines each.
    static lessonfile::Lesson DialogLesson(int dialogs)
    {
        // Starts from the sample lesson so the titles and key sentences stay as they are.
        lessonfile::Lesson lesson = SampleLesson(1);
        lesson.dialogs.clear();
        const std::vector<std::vector<lessonfile::DialogLine>> known = {
            {{u"Hi, Tom.", u"嗨，汤姆。", u"hi tom", u"d1_1", 50},
             {u"Hello, Ann.", u"你好，安。", u"hello ann", u"d1_2", 50},
             {u"How are you?", u"你好吗？", u"how are you", u"d1_3", 50},
             {u"Fine, thanks.", u"很好，谢谢。", u"fine thanks", u"d1_4", 50}},
            {{u"Where is it?", u"它在哪里？", u"where is it", u"d2_1", 60},
             {u"Over there.", u"在那边。", u"over there", u"d2_2", 60},
             {u"Thank you.", u"谢谢你。", u"thank you", u"d2_3", 60}},
        };
        // For example, DialogLesson(3) gives the two dialogs above followed by one two-line filler
        // dialog.
        for (int dialog = 0; dialog < dialogs; ++dialog) {
            if (dialog < static_cast<int>(known.size())) {
                lesson.dialogs.push_back(known[static_cast<std::size_t>(dialog)]);
            } else {
                lesson.dialogs.push_back({{u"Yes.", u"是。", u"yes", u"dx_1", 40}, {u"No.", u"不。", u"no", u"dx_2", 40}});
            }
        }
        return lesson;
    }

    // Reads the dialog window's log, not the plain frame's.
    bool Called(const std::string& call) const { return dialogFrame.Called(call); }
    int Count(const std::string& call) const
    {
        return static_cast<int>(std::count(dialogFrame.calls.begin(), dialogFrame.calls.end(), call));
    }

    // The selector's buttons as the last calls left them: "on", "off" or
    // "disabled" for buttons 1..4.
    std::vector<std::string> SelectorStates() const
    {
        // Buttons 5200 to 5203 start as "unset"; the log is scanned in order, so the last matching
        // call decides each button's state.
        std::vector<std::string> states(4, "unset");
        for (const std::string& call : dialogFrame.calls) {
            for (int button = 0; button < 4; ++button) {
                const std::string command = std::to_string(5200 + button);
                if (call == "Button " + command + " 1") {
                    states[static_cast<std::size_t>(button)] = "on";
                } else if (call == "Button " + command + " 0") {
                    states[static_cast<std::size_t>(button)] = "off";
                } else if (call == "Disable " + command) {
                    states[static_cast<std::size_t>(button)] = "disabled";
                }
            }
        }
        return states;
    }

    DialogRecordingFrame dialogFrame;
};
