#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <thread>
#include <vector>

#include "DisplayScreen.h"
#include "TempFolder.h"
#include "platform/Drawing.h"

// Parl on the sdl2 backend on a virtual X display, started on a copy of the
// demo installation the build lays out.
namespace {

constexpr int kFrameWidth = 1024;
constexpr int kFrameHeight = 576;

pid_t StartParl(const testsupport::InstallationTree& tree, const std::string& lockFolder)
{
    const pid_t pid = ::fork();
    if (pid == 0) {
        if (::chdir(tree.Release().c_str()) != 0) {
            ::_exit(90);
        }
        ::setenv("QUORVELLAN_BACKEND", "sdl2", 1);
        ::setenv("QUORVELLAN_LOCK_DIR", lockFolder.c_str(), 1);
        ::execl("./Parl.exe", "./Parl.exe", static_cast<char*>(nullptr));
        ::_exit(91);
    }
    return pid;
}

COLORREF PixelOf(HBITMAP bitmap, int x, int y)
{
    HDC dc = platform::CreateCompatibleDC(nullptr);
    HBITMAP previous = platform::SelectObject(dc, bitmap);
    const COLORREF colour = platform::GetPixel(dc, x, y);
    platform::SelectObject(dc, previous);
    platform::DeleteDC(dc);
    return colour;
}

COLORREF ToColour(std::uint32_t pixel)
{
    return RGB((pixel >> 16) & 0xFF, (pixel >> 8) & 0xFF, pixel & 0xFF);
}

// A point of the frame and the skin picture that must show there.
struct Probe {
    POINT frame;
    HBITMAP picture;
    POINT inPicture;
};

bool ShowsAllProbes(const testsupport::ScreenPicture& screen, POINT frameOrigin, const std::vector<Probe>& probes)
{
    if (screen.width != 1280) {
        return false;
    }
    return std::all_of(probes.begin(), probes.end(), [&](const Probe& probe) {
        return ToColour(screen.At(frameOrigin.x + probe.frame.x, frameOrigin.y + probe.frame.y)) ==
               PixelOf(probe.picture, probe.inPicture.x, probe.inPicture.y);
    });
}

// The caption bar of a message box stands above the middle of the screen:
// the notice about a missing headset, on a machine without a microphone.
bool MessageBoxCaptionShown(const testsupport::ScreenPicture& screen)
{
    constexpr std::uint32_t kCaptionColour = 0x2D5FA0;
    for (int y = 200; y < 400 && screen.width == 1280; ++y) {
        if (screen.At(640, y) == kCaptionColour) {
            return true;
        }
    }
    return false;
}

} // namespace

TEST(ParlDisplaySmoke, ParlShowsItsMainFrameAndWelcomePageOnTheDemoInstallation)
{
    testsupport::TempFolder lockFolder;
    testsupport::InstallationTree tree;
    tree.CopyFrom(QUORVELLAN_ROOT_FOLDER);
    HBITMAP background = platform::LoadBitmapFile((tree.Skin() / "Background.bmp").string());
    HBITMAP welcome = platform::LoadBitmapFile((tree.Skin() / "WelcomeBackground.bmp").string());
    ASSERT_NE(background, nullptr) << "the demo installation has its skin";
    ASSERT_NE(welcome, nullptr);

    // What the learner sees once everything is painted: the frame's own
    // background in its margins, the welcome page's picture at its corners.
    constexpr POINT kWelcomePlace{10, 79};
    std::vector<Probe> probes;
    for (const POINT margin : {POINT{5, 100}, POINT{1018, 300}, POINT{500, 4}, POINT{500, 570}}) {
        probes.push_back(Probe{margin, background, margin});
    }
    for (const POINT corner : {POINT{3, 3}, POINT{1000, 3}, POINT{3, 440}, POINT{1000, 440}}) {
        probes.push_back(Probe{POINT{kWelcomePlace.x + corner.x, kWelcomePlace.y + corner.y}, welcome, corner});
    }

    const pid_t parl = StartParl(tree, lockFolder.Path().string());
    ASSERT_GT(parl, 0);
    const POINT origin{(1280 - kFrameWidth) / 2, (800 - kFrameHeight) / 2};
    bool shown = false;
    bool answeredNotice = false;
    testsupport::ScreenPicture screen;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (!shown && std::chrono::steady_clock::now() < deadline) {
        screen = testsupport::CaptureScreen();
        shown = ShowsAllProbes(screen, origin, probes);
        if (!shown && !answeredNotice && MessageBoxCaptionShown(screen)) {
            // The learner reads the notice and presses Enter: the first page
            // comes after it.
            answeredNotice = testsupport::MovePointerTo(640, 400) && testsupport::PressKey("Return");
        }
        if (!shown) {
            std::this_thread::sleep_for(std::chrono::milliseconds(100)); // a real process: poll the display
        }
    }
    ::kill(parl, SIGKILL);
    ::waitpid(parl, nullptr, 0);
    platform::DeleteObject(background);
    platform::DeleteObject(welcome);

    EXPECT_TRUE(shown) << "the frame and the welcome page show their skin";
    EXPECT_EQ(screen.At(origin.x, origin.y), 0u) << "its corners are rounded off";
    EXPECT_GT(screen.DistinctColours(origin.x, origin.y, origin.x + kFrameWidth, origin.y + kFrameHeight), 20)
        << "not blank";
    if (!shown) {
        screen.SavePpm("parl-display-smoke.ppm");
    }
}
