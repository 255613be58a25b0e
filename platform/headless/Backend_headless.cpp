/*
 * Provides the headless backend's start and stop, message boxes and URL opening, with no user
 * interface. Each message box is recorded and printed to standard output. Its answer comes from a
 * queue of scripted answers, or from a default based on its type once the queue is empty. Opening
 * a URL only records and prints it. All of this state sits in one function-static HeadlessState
 * behind a single mutex, which the exported test accessors also lock. Start loads answers from the
 * settings file before any box is shown.
 */
#include <cstdio>
#include <deque>
#include <mutex>
#include <sstream>
#include <string>

#include "../src/BackendTable.h"
#include "Windows_headless.h"
#include "platform/Backend.h"
#include "platform/Ini.h"
#include "platform/MessageBox.h"
#include "platform/Shell.h"
#include "platform/Text.h"

namespace platform {

namespace {

struct HeadlessState {
    std::mutex mutex;
    std::deque<int> answers;
    std::deque<MessageBoxRecord> shown;
    std::string lastUrl;
};

HeadlessState& State()
{
    static HeadlessState state;
    return state;
}

// The low four bits of type select the buttons: MB_YESNO is answered IDYES, and every other type
// is answered IDOK.
int DefaultAnswer(UINT type)
{
    return (type & 0xF) == MB_YESNO ? IDYES : IDOK;
}

// Out-of-process runs take their answers from the settings file:
// [Headless] MessageBoxAnswers=6,7,1
void LoadScriptedAnswers()
{
    const std::string list = ReadProfileString("Headless", "MessageBoxAnswers", "", PlatformSettingsPath());
    std::stringstream stream(list);
    std::string item;
    std::deque<int> answers;
    // Empty items are skipped, and atoi turns text that is not a number into 0, so "6,,x" yields
    // the answers 6 and 0.
    while (std::getline(stream, item, ',')) {
        if (!item.empty()) {
            answers.push_back(std::atoi(item.c_str()));
        }
    }
    // An empty or missing setting leaves any answers already scripted in place.
    if (!answers.empty()) {
        ScriptMessageBoxAnswers(std::move(answers));
    }
}

bool Start()
{
    LoadScriptedAnswers();
    return true;
}

void Stop() {}

int MessageBoxHeadless(HWND, const std::u16string& text, const std::u16string& caption, UINT type)
{
    auto& state = State();
    // Answers are taken first in, first out, one per box; once the queue is empty the default is
    // used.
    int answer = DefaultAnswer(type);
    {
        std::lock_guard lock(state.mutex);
        state.shown.push_back(MessageBoxRecord{text, caption, type});
        if (!state.answers.empty()) {
            answer = state.answers.front();
            state.answers.pop_front();
        }
    }
    // Printing happens after the lock is released, so slow output does not hold up other callers.
    std::printf("[message box] %s: %s -> %d\n", Utf16ToUtf8(caption).c_str(), Utf16ToUtf8(text).c_str(), answer);
    std::fflush(stdout);
    return answer;
}

bool OpenUrlHeadless(const std::string& url)
{
    auto& state = State();
    std::lock_guard lock(state.mutex);
    state.lastUrl = url;
    std::printf("[open url] %s\n", url.c_str());
    std::fflush(stdout);
    return true;
}

} // namespace

void ScriptMessageBoxAnswers(std::deque<int> answers)
{
    auto& state = State();
    std::lock_guard lock(state.mutex);
    // This replaces the whole queue rather than appending, so unused older answers are dropped.
    state.answers = std::move(answers);
}

std::deque<MessageBoxRecord> ShownMessageBoxes()
{
    auto& state = State();
    std::lock_guard lock(state.mutex);
    // Returns a copy taken under the lock, so callers can read it while boxes keep being recorded.
    return state.shown;
}

void ClearShownMessageBoxes()
{
    auto& state = State();
    std::lock_guard lock(state.mutex);
    state.shown.clear();
}

std::string LastOpenedUrl()
{
    auto& state = State();
    std::lock_guard lock(state.mutex);
    return state.lastUrl;
}

const detail::BackendTable& detail::HeadlessBackendTable()
{
    static const BackendTable table{"headless",
                                    Start,
                                    Stop,
                                    MessageBoxHeadless,
                                    OpenUrlHeadless,
                                    HeadlessWindows::Create,
                                    HeadlessWindows::Destroy,
                                    HeadlessWindows::Show,
                                    HeadlessWindows::Move,
                                    HeadlessWindows::SetTitle,
                                    HeadlessWindows::SetShape,
                                    HeadlessWindows::Present,
                                    HeadlessWindows::CursorPosition,
                                    HeadlessWindows::CaptureMouse,
                                    HeadlessWindows::ScreenSize};
    return table;
}

} // namespace platform
