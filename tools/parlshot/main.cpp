// parlshot: starts Parl in-process on the headless backend on an
// installation tree and saves the main window's picture.
//
//   parlshot <installation root> <output.png> [mode [lesson [milliseconds]]]
//
// The mode (1..7, default 1) is the page set shown. With a lesson, Parl
// opens it from the course list as if the mode were the one last used there
// and runs the mode for the given virtual milliseconds (default 100) before
// the picture. Nothing of the tree is changed but what Parl itself writes
// (its stores, user_records).
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "app/QuorvellanApp.h"
#include "data/ProgressStore.h"
#include "events/EventRoad.h"
#include "events/EventSenders.h"
#include "events/Messages.h"
#include "frame/MainFrame.h"
#include "platform/Backend.h"
#include "platform/MessageQueue.h"
#include "platform/Painting.h"
#include "platform/VirtualTime.h"

int main(int argc, char** argv)
{
    if (argc < 3) {
        std::fprintf(stderr, "usage: parlshot <installation root> <output.png> [mode]\n");
        return 2;
    }
    const std::string release = std::string(argv[1]) + "/Release";
    if (::chdir(release.c_str()) != 0) {
        std::fprintf(stderr, "parlshot: no folder %s\n", release.c_str());
        return 1;
    }
    const int mode = argc > 3 ? std::atoi(argv[3]) : 1;
    const int lesson = argc > 4 ? std::atoi(argv[4]) : 0;
    const int runMs = argc > 5 ? std::atoi(argv[5]) : 100;
    platform::UseVirtualTime(true);
    platform::InitializeMessageQueue();
    platform::StartBackend(platform::BackendKind::Headless);
    CQuorvellanApp application;
    if (!application.InitInstance()) {
        std::fprintf(stderr, "parlshot: Parl did not start\n");
        return 1;
    }
    platform::PumpPendingMessages();
    if (lesson >= 1 && lesson <= progress::kLessonCount) {
        GetProgressStore()->PerLesson(progress::kLastMode, lesson) = mode;
        SendIntroductionEndEvent();
        platform::PumpPendingMessages();
        SendSelectCourseEvent(lesson - 1);
    } else if (mode != 1) {
        GetMainFrame()->ShowPage(mode);
    }
    platform::PumpMessagesFor(runMs > 0 ? static_cast<std::uint64_t>(runMs) : 100);
    const bool saved = platform::SaveWindowImage(MainWindow, argv[2]);
    platform::PostMessage(MainWindow, UM_QUIT, 0, 0);
    platform::PumpPendingMessages();
    application.ExitInstance();
    platform::StopBackend();
    platform::ShutdownMessageQueue();
    if (!saved) {
        std::fprintf(stderr, "parlshot: could not write %s\n", argv[2]);
        return 1;
    }
    return 0;
}
