#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "DisplayScreen.h"
#include "SoundFixtures.h"
#include "VirtualDisplay.h"
#include "WindowManagerSession.h"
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

void EndParl(pid_t parl)
{
    ::kill(parl, SIGKILL);
    ::waitpid(parl, nullptr, 0);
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

// The skin pictures of the welcome page as the frame shows them: the
// frame's own background in its margins, the title bar's picture between
// its buttons, the welcome page's picture at its corners.
class WelcomePageProbes {
public:
    explicit WelcomePageProbes(const testsupport::InstallationTree& tree)
    {
        for (const char* name : {"Background", "TitleBackground", "WelcomeBackground"}) {
            m_pictures.push_back(platform::LoadBitmapFile((tree.Skin() / (std::string(name) + ".bmp")).string()));
        }
        constexpr POINT kTitlePlace{10, 10};
        constexpr POINT kWelcomePlace{10, 79};
        for (const POINT margin : {POINT{5, 100}, POINT{1018, 300}, POINT{500, 4}, POINT{500, 570}}) {
            m_probes.push_back(Probe{margin, m_pictures[0], margin});
        }
        for (const POINT inTitle : {POINT{300, 8}, POINT{600, 60}, POINT{850, 30}}) {
            m_probes.push_back(Probe{POINT{kTitlePlace.x + inTitle.x, kTitlePlace.y + inTitle.y}, m_pictures[1], inTitle});
        }
        for (const POINT corner : {POINT{3, 3}, POINT{1000, 3}, POINT{3, 440}, POINT{1000, 440}}) {
            m_probes.push_back(Probe{POINT{kWelcomePlace.x + corner.x, kWelcomePlace.y + corner.y}, m_pictures[2], corner});
        }
    }
    ~WelcomePageProbes()
    {
        for (HBITMAP picture : m_pictures) {
            platform::DeleteObject(picture);
        }
    }
    WelcomePageProbes(const WelcomePageProbes&) = delete;
    WelcomePageProbes& operator=(const WelcomePageProbes&) = delete;

    bool Loaded() const
    {
        return std::none_of(m_pictures.begin(), m_pictures.end(), [](HBITMAP picture) { return picture == nullptr; });
    }
    bool ShownAt(const testsupport::ScreenPicture& screen, POINT frameOrigin) const
    {
        return ShowsAllProbes(screen, frameOrigin, m_probes);
    }

private:
    std::vector<HBITMAP> m_pictures;
    std::vector<Probe> m_probes;
};

constexpr POINT kCentredFrame{(1280 - kFrameWidth) / 2, (800 - kFrameHeight) / 2};

// Polls the display until `done` holds for what it shows, at most
// `limitSeconds`; the last picture.
testsupport::ScreenPicture WatchScreenUntil(const std::function<bool(const testsupport::ScreenPicture&)>& done,
                                            int limitSeconds)
{
    testsupport::ScreenPicture screen;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(limitSeconds);
    while (std::chrono::steady_clock::now() < deadline) {
        screen = testsupport::CaptureScreen();
        if (done(screen)) {
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(50)); // a real process: poll the display
    }
    return screen;
}

void SaveScreenshot(const testsupport::ScreenPicture& screen, const char* name)
{
    if (const char* folder = std::getenv("QUORVELLAN_SCREENSHOT_DIR"); folder != nullptr) {
        screen.SavePpm(std::string(folder) + "/" + name + ".ppm"); // pictures for docs/
    }
}

// An installation whose platform settings say there is no microphone.
void WithoutMicrophone(const testsupport::InstallationTree& tree)
{
    testsupport::WriteWholeFile(tree.Release() / "platform.ini", "[Audio]\nInput=none\n");
}

// An installation whose microphone hears a second of silence: no notice.
void WithSilentMicrophone(const testsupport::InstallationTree& tree)
{
    testsupport::WritePcmWave(tree.Release() / "silence.wav",
                              testsupport::SilentSound(platform::PcmFormat{1, 16000, 16}, 1000));
    testsupport::WriteWholeFile(tree.Release() / "platform.ini", "[Audio]\nInput=file\nInputFile=silence.wav\n");
}

// Parl on a copy of the demo installation, the microphone as `prepare`
// sets it up; ended when the object goes.
class DemoParl {
public:
    explicit DemoParl(void (*prepare)(const testsupport::InstallationTree&) = nullptr)
    {
        tree.CopyFrom(QUORVELLAN_ROOT_FOLDER);
        if (prepare != nullptr) {
            prepare(tree);
        }
        page.emplace(tree);
    }
    ~DemoParl()
    {
        if (m_pid > 0) {
            EndParl(m_pid);
        }
    }
    DemoParl(const DemoParl&) = delete;
    DemoParl& operator=(const DemoParl&) = delete;

    bool Start()
    {
        m_pid = StartParl(tree, lockFolder.Path().string());
        return m_pid > 0;
    }
    void End()
    {
        EndParl(m_pid);
        m_pid = -1;
    }

    testsupport::TempFolder lockFolder;
    testsupport::InstallationTree tree;
    std::optional<WelcomePageProbes> page;

private:
    pid_t m_pid = -1;
};

} // namespace

TEST(ParlDisplaySmoke, ParlShowsItsMainFrameAndWelcomePageOnTheDemoInstallation)
{
    DemoParl parl;
    const WelcomePageProbes& page = *parl.page;
    ASSERT_TRUE(page.Loaded()) << "the demo installation has its skin";
    ASSERT_TRUE(parl.Start());
    const POINT origin = kCentredFrame;
    bool answeredNotice = false;
    const testsupport::ScreenPicture screen = WatchScreenUntil(
        [&](const testsupport::ScreenPicture& now) {
            if (!answeredNotice && MessageBoxCaptionShown(now)) {
                // The learner reads the notice and presses Enter.
                answeredNotice = testsupport::MovePointerTo(640, 400) && testsupport::PressKey("Return");
                return false;
            }
            return page.ShownAt(now, origin) && !MessageBoxCaptionShown(now);
        },
        60);
    parl.End();
    const bool shown = page.ShownAt(screen, origin);

    EXPECT_TRUE(shown) << "the frame and the welcome page show their skin";
    EXPECT_EQ(screen.At(origin.x, origin.y), 0u) << "its corners are rounded off";
    EXPECT_GT(screen.DistinctColours(origin.x, origin.y, origin.x + kFrameWidth, origin.y + kFrameHeight), 20)
        << "not blank";
    if (!shown) {
        screen.SavePpm("parl-display-smoke.ppm");
    }
}

TEST(ParlDisplaySmoke, WithoutAMicrophoneTheNoticeOpensOverThePaintedPageThatStaysAfterIt)
{
    DemoParl parl(WithoutMicrophone);
    const WelcomePageProbes& page = *parl.page;
    ASSERT_TRUE(page.Loaded());
    ASSERT_TRUE(parl.Start());
    // The first picture with the notice on it: the frame behind it must be
    // whole by then, the title bar and the welcome page included.
    const testsupport::ScreenPicture withNotice = WatchScreenUntil(MessageBoxCaptionShown, 60);
    const bool noticeShown = MessageBoxCaptionShown(withNotice);
    const bool pageUnderNotice = page.ShownAt(withNotice, kCentredFrame);
    SaveScreenshot(withNotice, "message-box");
    bool answered = false;
    testsupport::ScreenPicture afterNotice;
    if (noticeShown) {
        answered = testsupport::MovePointerTo(640, 600) && testsupport::PressKey("Return");
        afterNotice = WatchScreenUntil([](const auto& now) { return !MessageBoxCaptionShown(now); }, 30);
    }
    parl.End();

    ASSERT_TRUE(noticeShown) << "the notice about the headset opens";
    EXPECT_TRUE(pageUnderNotice) << "it opens over the painted frame: title bar and welcome page";
    EXPECT_TRUE(answered);
    EXPECT_FALSE(MessageBoxCaptionShown(afterNotice)) << "Enter closes it";
    EXPECT_TRUE(page.ShownAt(afterNotice, kCentredFrame)) << "the same page stays after it";
    if (!pageUnderNotice) {
        withNotice.SavePpm("parl-notice-over-page.ppm");
    }
}

TEST(ParlDisplaySmoke, UnderAWindowManagerTheFrameHasOnlyItsOwnTitleBarWhichMovesIt)
{
    // A fresh display, as at the start of a session; the manager comes after
    // the program (a desktop that restores its session starts both at once).
    testsupport::VirtualDisplay display;
    ASSERT_TRUE(display.Started());
    DemoParl parl(WithSilentMicrophone);
    const WelcomePageProbes& page = *parl.page;
    ASSERT_TRUE(page.Loaded());
    ASSERT_TRUE(parl.Start());
    const testsupport::ScreenPicture alone =
        WatchScreenUntil([&](const auto& now) { return page.ShownAt(now, kCentredFrame); }, 60);
    std::optional<testsupport::WindowManagerSession> manager;
    manager.emplace();
    const testsupport::ScreenPicture managedScreen = WatchScreenUntil(
        [&](const auto& now) {
            return testsupport::FindManagedWindow("Quorvellan").has_value() && page.ShownAt(now, kCentredFrame);
        },
        30);
    const auto managed = testsupport::FindManagedWindow("Quorvellan");
    SaveScreenshot(managedScreen, "window-under-window-manager");

    // The learner drags the title bar between its logo and its buttons.
    constexpr POINT kDistance{-60, -50};
    const POINT grip{kCentredFrame.x + 500, kCentredFrame.y + 40};
    const POINT movedFrame{kCentredFrame.x + kDistance.x, kCentredFrame.y + kDistance.y};
    testsupport::MovePointerTo(grip.x, grip.y);
    testsupport::PressLeftButton();
    // Until the manager has taken the drag, the pointer wiggles by the grip.
    int wiggle = 0;
    WatchScreenUntil(
        [&](const testsupport::ScreenPicture& now) {
            testsupport::MovePointerTo(grip.x + 3 + (++wiggle % 2), grip.y + 3);
            return !page.ShownAt(now, kCentredFrame);
        },
        20);
    testsupport::MovePointerTo(grip.x + kDistance.x, grip.y + kDistance.y);
    const testsupport::ScreenPicture dragged =
        WatchScreenUntil([&](const auto& now) { return page.ShownAt(now, movedFrame); }, 20);
    testsupport::ReleaseLeftButton();
    const auto afterDrag = testsupport::FindManagedWindow("Quorvellan");
    parl.End();
    manager.reset();

    ASSERT_TRUE(page.ShownAt(alone, kCentredFrame)) << "the frame shows its page in the middle of the screen";
    ASSERT_TRUE(managed.has_value()) << "the manager keeps the frame";
    EXPECT_EQ(managed->frameExtents, (std::vector<long>{0, 0, 0, 0})) << "with no title bar or border of its own";
    EXPECT_TRUE(managed->transientFor.empty()) << "as a main window";
    ASSERT_GE(managed->motifHints.size(), 3u) << "the frame asks for no decorations";
    EXPECT_EQ(managed->motifHints[2], 0);
    EXPECT_EQ(managed->types, std::vector<std::string>{"_NET_WM_WINDOW_TYPE_NORMAL"});
    EXPECT_TRUE(std::find(managed->states.begin(), managed->states.end(), "_NET_WM_STATE_SKIP_TASKBAR") ==
                managed->states.end())
        << "it has its task bar entry";
    EXPECT_EQ(managed->x, kCentredFrame.x);
    EXPECT_EQ(managed->y, kCentredFrame.y);
    EXPECT_TRUE(page.ShownAt(managedScreen, kCentredFrame)) << "where it was, whole";
    EXPECT_TRUE(page.ShownAt(dragged, movedFrame)) << "dragging its title bar moved it with the pointer";
    ASSERT_TRUE(afterDrag.has_value());
    EXPECT_EQ(afterDrag->x, movedFrame.x);
    EXPECT_EQ(afterDrag->y, movedFrame.y);
    if (!page.ShownAt(dragged, movedFrame)) {
        dragged.SavePpm("parl-dragged.ppm");
    }
}
