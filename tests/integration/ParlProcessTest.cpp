#include <gtest/gtest.h>

#include <SDL.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "ChildProcess.h"
#include "DamagedFiles.h"
#include "TempFolder.h"
#include "usage/UsageStore.h"

// The built learning program as a process, on a copy of the demo
// installation: where it works, how it ends on a signal, and what it does
// without a display.
namespace fs = std::filesystem;

namespace {

struct Launch {
    fs::path program;
    fs::path workingFolder;
    std::string backend;
    bool withDisplay = true;
    // Without the display: the displays named instead (null: none).
    const char* x11Display = nullptr;
    const char* waylandDisplay = nullptr;
};

// Starts the program with its output in `output`.
pid_t StartProgram(const Launch& launch, const fs::path& lockFolder, const fs::path& output)
{
    const pid_t pid = ::fork();
    if (pid == 0) {
        const int file = ::open(output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        ::dup2(file, STDOUT_FILENO);
        ::dup2(file, STDERR_FILENO);
        if (::chdir(launch.workingFolder.c_str()) != 0) {
            ::_exit(90);
        }
        ::setenv("QUORVELLAN_BACKEND", launch.backend.c_str(), 1);
        ::setenv("QUORVELLAN_LOCK_DIR", lockFolder.c_str(), 1);
        if (!launch.withDisplay) {
            ::unsetenv("DISPLAY");
            ::unsetenv("WAYLAND_DISPLAY");
            ::unsetenv("SDL_VIDEODRIVER");
            if (launch.x11Display != nullptr) {
                ::setenv("DISPLAY", launch.x11Display, 1);
            }
            if (launch.waylandDisplay != nullptr) {
                ::setenv("WAYLAND_DISPLAY", launch.waylandDisplay, 1);
            }
        }
        ::execl(launch.program.c_str(), launch.program.c_str(), static_cast<char*>(nullptr));
        ::_exit(91);
    }
    return pid;
}

// The program holds its single-instance lock once it is past its start-up
// checks, with its signal handling in place.
bool WaitForLock(const fs::path& lockFolder, pid_t child)
{
    for (int waited = 0; waited < 30000; waited += 20) {
        if (!fs::is_empty(lockFolder)) {
            return true;
        }
        if (::waitpid(child, nullptr, WNOHANG) == child) {
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return false;
}

// The exit code, or -1 when it still ran after the limit (it is ended then).
int EndOf(pid_t child, int limitMs)
{
    const int code = testsupport::WaitForChild(child, limitMs);
    if (code == -1) {
        ::kill(child, SIGKILL);
        ::waitpid(child, nullptr, 0);
    }
    return code;
}

UsageRecord ReadUsageRecord(const fs::path& path)
{
    const std::string bytes = testsupport::ReadWholeFile(path);
    UsageRecord record{};
    std::memcpy(&record, bytes.data(), std::min(bytes.size(), sizeof record));
    return record;
}

// 16-bit mono PCM at 16 kHz, all zero.
std::string SilentWave(std::uint32_t samples)
{
    auto le32 = [](std::uint32_t value) {
        return std::string{static_cast<char>(value), static_cast<char>(value >> 8), static_cast<char>(value >> 16),
                           static_cast<char>(value >> 24)};
    };
    auto le16 = [](std::uint16_t value) { return std::string{static_cast<char>(value), static_cast<char>(value >> 8)}; };
    const std::uint32_t bytes = samples * 2;
    return "RIFF" + le32(36 + bytes) + "WAVEfmt " + le32(16) + le16(1) + le16(1) + le32(16000) + le32(32000) + le16(2) +
           le16(16) + "data" + le32(bytes) + std::string(bytes, '\0');
}

// An X display name no server answers on here.
std::string MissingX11Display()
{
    for (int number = 4711;; ++number) {
        const std::string digits = std::to_string(number);
        if (!fs::exists("/tmp/.X11-unix/X" + digits) && !fs::exists("/tmp/.X" + digits + "-lock")) {
            return ":" + digits;
        }
    }
}

// What SDL itself says when it cannot start `driver` with these displays
// named: the words the program must pass on.
std::string SdlReasonFor(const char* driver, const char* x11, const char* wayland)
{
    const auto name = [](const char* variable, const char* value) {
        if (value != nullptr) {
            ::setenv(variable, value, 1);
        } else {
            ::unsetenv(variable);
        }
    };
    const char* oldX11 = std::getenv("DISPLAY");
    const char* oldWayland = std::getenv("WAYLAND_DISPLAY");
    const std::string keptX11 = oldX11 != nullptr ? oldX11 : "";
    const std::string keptWayland = oldWayland != nullptr ? oldWayland : "";
    name("DISPLAY", x11);
    name("WAYLAND_DISPLAY", wayland);
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    SDL_ClearError();
    std::string reason;
    if (SDL_VideoInit(driver) == 0) {
        SDL_VideoQuit();
    } else {
        reason = SDL_GetError();
    }
    name("DISPLAY", oldX11 != nullptr ? keptX11.c_str() : nullptr);
    name("WAYLAND_DISPLAY", oldWayland != nullptr ? keptWayland.c_str() : nullptr);
    return reason;
}

class ParlProcessTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        tree.CopyFrom(QUORVELLAN_ROOT_FOLDER);
        // Hermetic: no report leaves the machine, and no previous run's
        // profile or statistics are there.
        testsupport::WriteWholeFile(tree.Release() / "service.ini",
                                    "[Service]\r\nServiceHost=127.0.0.1\r\nServicePort=1\r\n");
        fs::remove(tree.Release() / "my_rec_adapt.dat");
        fs::remove(tree.Data() / "statistic.bin");
        // A microphone that hears a second of silence: the recogniser starts.
        testsupport::WriteWholeFile(tree.Release() / "silence.wav", SilentWave(16000));
        testsupport::WriteWholeFile(tree.Release() / "platform.ini",
                                    "[Audio]\nInput=file\nInputFile=silence.wav\n");
    }

    std::string Output() const { return testsupport::ReadWholeFile(elsewhere.Path() / "output.log"); }

    // Starts the program headless from `elsewhere` and waits until it holds
    // its lock in `lock`: its start is under way. 0 when it did not get
    // that far (it is ended then).
    pid_t StartHeadlessUntilLocked(const fs::path& lock)
    {
        const pid_t parl = StartProgram(Launch{tree.Release() / "Parl.exe", elsewhere.Path(), "headless"}, lock,
                                        elsewhere.Path() / "output.log");
        if (parl > 0 && !WaitForLock(lock, parl)) {
            EndOf(parl, 0);
            return 0;
        }
        return parl;
    }

    testsupport::InstallationTree tree;
    testsupport::TempFolder elsewhere; // the folder the learner starts it from
    testsupport::TempFolder lockFolder;
};

} // namespace

TEST_F(ParlProcessTest, StartedFromAnotherFolderItQuitsOnASignalAsByItsCloseButton)
{
    for (const int signalNumber : {SIGTERM, SIGINT}) {
        SCOPED_TRACE(signalNumber == SIGTERM ? "SIGTERM" : "SIGINT");
        testsupport::TempFolder lockFolder; // the lock file of the run before stays
        fs::remove(tree.Release() / "my_rec_adapt.dat");
        fs::remove(tree.Data() / "statistic.bin");
        const pid_t parl = StartHeadlessUntilLocked(lockFolder.Path());
        ASSERT_GT(parl, 0) << "it did not start\n" << Output();
        std::this_thread::sleep_for(std::chrono::milliseconds(300)); // into its message loop, or not: both must hold
        ::kill(parl, signalNumber);
        EXPECT_EQ(EndOf(parl, 30000), 0) << "an orderly end\n" << Output();

        EXPECT_TRUE(fs::exists(tree.Release() / "my_rec_adapt.dat")) << "the speaker profile is saved";
        const UsageRecord record = ReadUsageRecord(tree.Data() / "statistic.bin");
        EXPECT_GT(record.begin, 0) << "the run was recorded in its own installation";
        EXPECT_GE(record.end, record.begin) << "and its end with it";
        EXPECT_GT(record.end, 0);
        EXPECT_FALSE(fs::exists(elsewhere.Path() / "my_rec_adapt.dat")) << "nothing is written where it was started";
    }
}

TEST_F(ParlProcessTest, WithoutADisplayItEndsAtOnceAndSaysWhyInTheDisplaySystemsWords)
{
    const std::string missingX11 = MissingX11Display();
    const char* missingWayland = "quorvellan-no-such-wayland-display";
    struct Case {
        const char* what;
        const char* x11;
        const char* wayland;
        std::vector<std::string> said; // besides the common lines
    };
    const Case cases[] = {
        {"no display named", nullptr, nullptr, {"DISPLAY is not set", "WAYLAND_DISPLAY is not set"}},
        {"an X display that is not there",
         missingX11.c_str(),
         nullptr,
         {"DISPLAY=\"" + missingX11 + "\"", SdlReasonFor("x11", missingX11.c_str(), nullptr), "WAYLAND_DISPLAY is not set"}},
        {"a Wayland display that is not there",
         nullptr,
         missingWayland,
         {std::string("WAYLAND_DISPLAY=\"") + missingWayland + "\"", SdlReasonFor("wayland", nullptr, missingWayland),
          "DISPLAY is not set"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Launch launch{tree.Release() / "Parl.exe", elsewhere.Path(), "sdl2", false, c.x11, c.wayland};
        const pid_t parl = StartProgram(launch, lockFolder.Path(), elsewhere.Path() / "output.log");
        ASSERT_GT(parl, 0);
        const int exitCode = EndOf(parl, 20000);
        EXPECT_NE(exitCode, 0);
        EXPECT_NE(exitCode, -1) << "it did not wait with an invisible window";
        const std::string output = Output();
        EXPECT_NE(output.find("needs a graphical display"), std::string::npos) << output;
        for (const std::string& words : c.said) {
            EXPECT_FALSE(words.empty());
            EXPECT_NE(output.find(words), std::string::npos) << "it says " << words << "\n" << output;
        }
        EXPECT_NE(output.find("QUORVELLAN_BACKEND=headless"), std::string::npos) << "it says what to do instead";
        EXPECT_FALSE(fs::exists(tree.Data() / "statistic.bin")) << "no run was started";
    }
}


TEST_F(ParlProcessTest, AHugeFileNeitherHoldsTheStartNorASignalSentDuringIt)
{
    struct Case {
        const char* what;
        fs::path file;
        const char* said; // on standard error, or null
    };
    const Case cases[] = {
        {"a 1 GiB platform.ini", tree.Release() / "platform.ini", "platform.ini: 1073741824 bytes"},
        {"a 1 GiB skin background", tree.Skin() / "Background.bmp", nullptr},
        {"a 1 GiB course list", tree.Data() / "course_list.txt", nullptr},
        {"a half-hour microphone file", tree.Release() / "silence.wav", nullptr},
    };
    for (const Case& item : cases) {
        SCOPED_TRACE(item.what);
        const std::string intact = testsupport::ReadWholeFile(item.file);
        if (item.file.extension() == ".wav") {
            testsupport::WriteHalfHourWave(item.file);
        } else {
            ASSERT_TRUE(testsupport::PutDamagedFileForRow(item.file, intact, testsupport::Damage::HugeSparse));
        }
        fs::remove(tree.Data() / "statistic.bin");
        testsupport::TempFolder runLock;
        const pid_t parl = StartHeadlessUntilLocked(runLock.Path());
        ASSERT_GT(parl, 0) << "it did not start\n" << Output();
        ::kill(parl, SIGTERM); // in the middle of its start
        EXPECT_EQ(EndOf(parl, 20000), 0) << "an orderly end, not one held by a read\n" << Output();
        const UsageRecord record = ReadUsageRecord(tree.Data() / "statistic.bin");
        EXPECT_GE(record.end, record.begin) << "through the quit road, which records the end";
        EXPECT_GT(record.end, 0);
        if (item.said != nullptr) {
            EXPECT_NE(Output().find(item.said), std::string::npos) << Output();
        }
        testsupport::WriteWholeFile(item.file, intact);
    }
}
