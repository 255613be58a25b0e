#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <thread>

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

} // namespace

TEST(ParlDisplaySmoke, ParlShowsItsMainFrameOnTheDemoInstallation)
{
    testsupport::TempFolder lockFolder;
    testsupport::InstallationTree tree;
    tree.CopyFrom(QUORVELLAN_ROOT_FOLDER);
    HBITMAP background = platform::LoadBitmapFile((tree.Skin() / "Background.bmp").string());
    ASSERT_NE(background, nullptr) << "the demo installation has its skin";

    const pid_t parl = StartParl(tree, lockFolder.Path().string());
    ASSERT_GT(parl, 0);
    // The frame is centred on the 1280 x 800 screen; a message box about the
    // missing headset may stand in its middle, so look along its edges.
    const int left = (1280 - kFrameWidth) / 2;
    const int top = (800 - kFrameHeight) / 2;
    const POINT probes[] = {{20, 300}, {5, 100}, {1000, 500}, {300, 560}, {700, 40}};
    bool shown = false;
    testsupport::ScreenPicture screen;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!shown && std::chrono::steady_clock::now() < deadline) {
        screen = testsupport::CaptureScreen();
        shown = screen.width == 1280;
        for (const POINT& probe : probes) {
            shown = shown && ToColour(screen.At(left + probe.x, top + probe.y)) == PixelOf(background, probe.x, probe.y);
        }
        if (!shown) {
            std::this_thread::sleep_for(std::chrono::milliseconds(100)); // a real process: poll the display
        }
    }
    ::kill(parl, SIGKILL);
    ::waitpid(parl, nullptr, 0);
    platform::DeleteObject(background);

    EXPECT_TRUE(shown) << "the frame shows its background where the skin says";
    EXPECT_EQ(screen.At(left, top), 0u) << "its corners are rounded off";
    EXPECT_GT(screen.DistinctColours(left, top, left + kFrameWidth, top + kFrameHeight), 20) << "not blank";
    if (!shown) {
        screen.SavePpm("parl-display-smoke.ppm");
    }
}
