// parlshot: starts Parl in-process on a copy of an installation tree, drives
// it to a page as a learner would, in virtual time, and saves the main
// window's picture.
//
//   parlshot <installation root> <output.png> [page]
//
// page: welcome (the default), courses (the course list with the pointer
// on lesson 2), key-sentence (lesson 1's first key sentence half revealed),
// key-sentence-test (lesson 1's test with the first attempt just failed),
// free-dialog (lesson 1's conversation listening for the learner's first
// line, with the hint faded in), dialog-training (lesson 1's first dialog
// line half revealed), dialog-test (lesson 1's first dialog, listening to
// the learner's first line), or a mode number 1..7 for that mode's page set
// as the main frame shows it.
// The backend is headless unless QUORVELLAN_BACKEND names another (sdl2
// under a virtual X display). The tree itself is left unchanged.
//
//   parlshot <installation root> <output.png> <page> --idle=SECONDS
//
// is the idle benchmark: once at the page, the program is left alone for
// SECONDS and one line of figures is printed (CPU, the GUI thread's wake-ups,
// double-buffered paints and their pixels, resident memory, and the time
// from start to the first painted window), with the recognition front and
// its engine running as in Parl itself. Headless, it runs in virtual time,
// so CPU is the work done per second of the program's clock; on another
// backend it runs in real time.
#include <stdlib.h>
#include <unistd.h>

#include <chrono>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>

#include "IdleMeter.h"
#include "app/QuorvellanApp.h"
#include "controllers/DialogTestController.h"
#include "controllers/FreeParlController.h"
#include "controllers/KeySentenceTestController.h"
#include "data/ProgressStore.h"
#include "events/EventRoad.h"
#include "events/Messages.h"
#include "events/ModeIds.h"
#include "frame/MainFrame.h"
#include "lists/CourseList.h"
#include "lists/DialogLineList.h"
#include "lists/SentenceList.h"
#include "pages/KeySentenceWnd.h"
#include "pages/WelcomeWnd.h"
#include "platform/Backend.h"
#include "platform/Input.h"
#include "platform/MessageQueue.h"
#include "platform/Painting.h"
#include "platform/VirtualTime.h"
#include "platform/WindowTree.h"
#include "platform/framework/Window.h"
#include "recognition/VoxrelayRecognitionFront.h"

namespace fs = std::filesystem;

namespace {

// One second of silence, 16 kHz mono: a microphone that is there but hears
// nothing, so no question about a missing headset stops the drive.
void WriteSilence(const fs::path& path)
{
    const std::uint32_t samples = 16000;
    const std::uint32_t dataBytes = samples * 2;
    unsigned char header[44] = {'R', 'I', 'F', 'F', 0, 0, 0, 0, 'W', 'A', 'V', 'E', 'f', 'm', 't', ' ',
                                16,  0,   0,   0,   1, 0, 1, 0, 0x80, 0x3E, 0, 0, 0, 0x7D, 0, 0,
                                2,   0,   16,  0,   'd', 'a', 't', 'a', 0, 0, 0, 0};
    const std::uint32_t riffBytes = 36 + dataBytes;
    for (int i = 0; i < 4; ++i) {
        header[4 + i] = static_cast<unsigned char>(riffBytes >> (8 * i));
        header[40 + i] = static_cast<unsigned char>(dataBytes >> (8 * i));
    }
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr) {
        return;
    }
    std::fwrite(header, sizeof header, 1, file);
    const std::string silence(dataBytes, '\0');
    std::fwrite(silence.data(), silence.size(), 1, file);
    std::fclose(file);
}

// A copy of the tree's data and skin with a Release folder of its own.
bool PrepareCopy(const fs::path& root, const fs::path& copy)
{
    std::error_code error;
    for (const char* folder : {"Data", "QuorvellanUiRes"}) {
        fs::copy(root / folder, copy / folder, fs::copy_options::recursive, error);
        if (error) {
            std::fprintf(stderr, "parlshot: cannot copy %s: %s\n", (root / folder).c_str(), error.message().c_str());
            return false;
        }
    }
    fs::create_directories(copy / "Release");
    fs::create_directories(copy / "UpgradePatch");
    WriteSilence(copy / "Release" / "silence.wav");
    std::FILE* settings = std::fopen((copy / "Release" / "platform.ini").c_str(), "w");
    if (settings == nullptr) {
        return false;
    }
    std::fputs("[Audio]\nInput=file\nInputFile=silence.wav\n", settings);
    std::fclose(settings);
    return true;
}

void PointAt(HWND window, int x, int y)
{
    POINT screen{x, y};
    platform::ClientToScreen(window, &screen);
    platform::SetCursorPos(screen.x, screen.y);
    platform::SimulateMouseMove(window, x, y);
}

void ClickMainWindow(int x, int y)
{
    PointAt(MainWindow, x, y);
    platform::PumpMessagesFor(20);
    platform::SimulateClick(MainWindow, x, y);
    platform::PumpMessagesFor(20);
}

// The welcome page's next button. Its click is sent as the button sends it:
// on a display the button would look for the live pointer, which simulated
// input does not move.
void LeaveWelcomePage()
{
    GetMainFrame()->m_pWelcomeWnd->PostMessage(CWelcomeWnd::ID_INTRO_NEXT, 0, 0);
    platform::PumpMessagesFor(100);
}

// The centre of a course title in main window coordinates (the list stands
// at (265, 135)).
POINT CourseTitlePoint(int index)
{
    const RECT& title = CourseList[static_cast<std::size_t>(index)].rect;
    return POINT{265 + title.left + 10, 135 + title.top + title.Height() / 2};
}

// Closes the study-goal dialog from inside its modal loop: a click in its
// close bar.
class GoalDialogCloser : public fw::Window {
protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        if (message != WM_TIMER) {
            return fw::Window::WindowProc(message, wParam, lParam);
        }
        for (HWND window : platform::GetTopLevelWindows()) {
            RECT rect;
            platform::GetWindowRect(window, &rect);
            if (platform::IsWindowVisible(window) && rect.Width() == 540 && rect.Height() == 330) {
                KillTimer(wParam);
                PointAt(window, 510, 12);
                platform::SimulateClick(window, 510, 12);
            }
        }
        return 0;
    }
};

bool DriveToCourses()
{
    LeaveWelcomePage();
    if (CurrentMode != 2 || CourseList.size() < 2) {
        return false;
    }
    const POINT lesson2 = CourseTitlePoint(1);
    PointAt(MainWindow, lesson2.x, lesson2.y);
    platform::PumpMessagesFor(50);
    return true;
}

bool DriveToKeySentence()
{
    LeaveWelcomePage();
    if (CurrentMode != 2 || CourseList.empty()) {
        return false;
    }
    GoalDialogCloser closer;
    closer.CreateHandle();
    closer.SetTimer(1, 500);
    const POINT lesson1 = CourseTitlePoint(0);
    ClickMainWindow(lesson1.x, lesson1.y);
    if (CurrentMode != 3 || SentenceList.empty()) {
        return false;
    }
    // Half of the first sentence revealed.
    const SentenceItem& first = SentenceList[0];
    const int length = static_cast<int>(std::char_traits<char16_t>::length(first.text));
    platform::PumpMessagesFor(static_cast<std::uint64_t>(first.msPerChar) * static_cast<std::uint64_t>(length / 2) + 10);
    return true;
}

bool DriveToKeySentenceTest()
{
    LeaveWelcomePage();
    if (CurrentMode != 2 || CourseList.empty()) {
        return false;
    }
    // Lesson 1 opens in the mode last used there.
    GetProgressStore()->PerLesson(progress::kLastMode, 1) = 6;
    const POINT lesson1 = CourseTitlePoint(0);
    ClickMainWindow(lesson1.x, lesson1.y);
    if (CurrentMode != 6 || SentenceList.empty()) {
        return false;
    }
    // The ding, then ten seconds of listening to silence: the attempt fails
    // and its verdict starts to fade.
    const auto* test = static_cast<const KeySentenceTestController*>(Controllers[6]);
    for (int waited = 0; waited < 30000 && test->state != KeySentenceTestController::kStateResult; waited += 10) {
        platform::PumpMessagesFor(10);
    }
    platform::PumpMessagesFor(200);
    return test->state == KeySentenceTestController::kStateResult;
}

bool DriveToFreeDialog()
{
    LeaveWelcomePage();
    if (CurrentMode != kModeNavigation || CourseList.empty()) {
        return false;
    }
    ProgressStore* store = GetProgressStore();
    store->PerLesson(progress::kLastMode, 1) = kModeFreeParl; // the course list resumes free dialog
    store->values[progress::kFreeDialogHint] = 1;
    const POINT lesson1 = CourseTitlePoint(0);
    ClickMainWindow(lesson1.x, lesson1.y);
    if (CurrentMode != kModeFreeParl) {
        return false;
    }
    const auto* controller = static_cast<const FreeParlController*>(Controllers[kModeFreeParl]);
    for (int waited = 0; controller->state != FreeParlController::kStateListening; waited += 10) {
        if (waited > 30000) {
            return false;
        }
        platform::PumpMessagesFor(10);
    }
    platform::PumpMessagesFor(1500); // the hint fades in
    return true;
}

// Lesson 1 opened from the course list in the dialog mode last used there.
bool OpenLessonOneIn(int mode)
{
    LeaveWelcomePage();
    if (CurrentMode != kModeNavigation || CourseList.empty()) {
        return false;
    }
    GetProgressStore()->PerLesson(progress::kLastMode, 1) = mode;
    const POINT lesson1 = CourseTitlePoint(0);
    ClickMainWindow(lesson1.x, lesson1.y);
    return CurrentMode == mode;
}

bool DriveToDialogTraining()
{
    if (!OpenLessonOneIn(kModeDialogParl) || TrainingLineList.empty()) {
        return false;
    }
    // The first line's model half played, its text half revealed.
    const DialogLineItem& first = TrainingLineList[0];
    const int length = static_cast<int>(std::char_traits<char16_t>::length(first.text));
    platform::PumpMessagesFor(static_cast<std::uint64_t>(first.msPerChar) * static_cast<std::uint64_t>(length / 2) + 10);
    return true;
}

bool DriveToDialogTest()
{
    if (!OpenLessonOneIn(kModeDialogTest) || TestLineList.size() < 2) {
        return false;
    }
    // The program has spoken line 0; the page listens to the learner's line 1.
    const auto* test = static_cast<const DialogTestController*>(Controllers[kModeDialogTest]);
    for (int waited = 0; waited < 20000; waited += 20) {
        if (test->current == 1 && test->state == DialogTestController::kStateListening) {
            platform::PumpMessagesFor(500);
            return true;
        }
        platform::PumpMessagesFor(20);
    }
    return false;
}

bool Drive(const std::string& page)
{
    if (page == "welcome") {
        platform::PumpMessagesFor(100);
        return true;
    }
    if (page == "courses") {
        return DriveToCourses();
    }
    if (page == "key-sentence") {
        return DriveToKeySentence();
    }
    if (page == "dialog-training") {
        return DriveToDialogTraining();
    }
    if (page == "dialog-test") {
        return DriveToDialogTest();
    }
    if (page == "key-sentence-test") {
        return DriveToKeySentenceTest();
    }
    if (page == "free-dialog") {
        return DriveToFreeDialog();
    }
    const int mode = std::atoi(page.c_str());
    if (mode < 1 || mode > 7) {
        std::fprintf(stderr, "parlshot: unknown page %s\n", page.c_str());
        return false;
    }
    if (mode != 1) {
        GetMainFrame()->ShowPage(mode);
    }
    platform::PumpMessagesFor(100);
    return true;
}

const auto g_started = std::chrono::steady_clock::now();

int Shoot(const std::string& page, const std::string& output, std::uint64_t idleMs)
{
    if (idleMs > 0) {
        // The benchmark runs the program as a learner starts it, with the
        // recognition front and its engine.
        InstallRecognitionFront(MakeVoxrelayRecognitionFront());
    }
    CQuorvellanApp application;
    if (!application.InitInstance()) {
        std::fprintf(stderr, "parlshot: Parl did not start\n");
        return 1;
    }
    platform::PumpPendingMessages();
    platform::FlushPaintingToDisplay();
    const auto firstPaintMs =
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - g_started).count();
    const bool driven = Drive(page);
    if (!driven) {
        std::fprintf(stderr, "parlshot: Parl did not reach the page %s\n", page.c_str());
    }
    if (driven && idleMs > 0) {
        const IdleFigures figures = MeasureIdle(idleMs);
        std::printf("%s first_paint_ms=%lld\n", FormatIdleFigures(page, figures).c_str(),
                    static_cast<long long>(firstPaintMs));
        std::fflush(stdout);
    }
    platform::FlushPaintingToDisplay();
    const bool saved = driven && platform::SaveWindowImage(MainWindow, output);
    platform::PostMessage(MainWindow, UM_QUIT, 0, 0);
    platform::PumpPendingMessages();
    application.ExitInstance();
    if (driven && !saved) {
        std::fprintf(stderr, "parlshot: could not write %s\n", output.c_str());
    }
    return saved ? 0 : 1;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 3) {
        std::fprintf(stderr, "usage: parlshot <installation root> <output.png> "
                             "[welcome|courses|key-sentence|key-sentence-test|free-dialog|dialog-training|"
                             "dialog-test|1..7] [--idle=SECONDS]\n");
        return 2;
    }
    const fs::path root = fs::absolute(argv[1]);
    const std::string output = fs::absolute(argv[2]).string();
    const std::string page = argc > 3 ? argv[3] : "welcome";
    std::uint64_t idleMs = 0;
    if (argc > 4 && std::string(argv[4]).rfind("--idle=", 0) == 0) {
        idleMs = static_cast<std::uint64_t>(std::atof(argv[4] + 7) * 1000.0);
    }
    const bool realTime = idleMs > 0 && std::getenv("QUORVELLAN_BACKEND") != nullptr;

    std::string pattern = (fs::temp_directory_path() / "parlshot-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) {
        std::fprintf(stderr, "parlshot: no temporary folder\n");
        return 1;
    }
    const fs::path copy = pattern;
    int result = 1;
    if (PrepareCopy(root, copy) && ::chdir((copy / "Release").c_str()) == 0) {
        ::setenv("QUORVELLAN_LOCK_DIR", copy.c_str(), 1);
        platform::UseVirtualTime(!realTime);
        platform::InitializeMessageQueue();
        if (std::getenv("QUORVELLAN_BACKEND") != nullptr) {
            platform::StartConfiguredBackend();
        } else {
            platform::StartBackend(platform::BackendKind::Headless);
        }
        result = Shoot(page, output, idleMs);
        platform::StopBackend();
        platform::ShutdownMessageQueue();
    }
    std::error_code ignored;
    fs::remove_all(copy, ignored);
    return result;
}
