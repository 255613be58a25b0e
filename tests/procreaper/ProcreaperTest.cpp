#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>

#include <filesystem>

#include "MaintenanceSandbox.h"

using testsupport::MaintenanceSandbox;
using testsupport::ReadLines;
using testsupport::ReadWholeFile;
using testsupport::WaitForChild;
using testsupport::WriteWholeFile;
namespace fs = std::filesystem;

namespace {

// Procreaper in the installation's Release folder, beside a stand-in for the
// patch installer that logs where it was started.
class ProcreaperTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        sandbox.InstallProgram(PROCREAPER_EXE, sandbox.Release());
        testsupport::WriteStandIn(sandbox.Release() / "Replace.exe", log, "installer");
        installer = ReadWholeFile(sandbox.Release() / "Replace.exe");
    }

    int RunProcreaper() { return sandbox.Run(sandbox.Release() / "Procreaper.exe", sandbox.Release()); }

    MaintenanceSandbox sandbox;
    fs::path log = sandbox.Base() / "started.log";
    std::string installer;
};

} // namespace

TEST_F(ProcreaperTest, EndsTheMainProgramAndTheInstallerThenStartsTheInstallersCopy)
{
    const pid_t parl =
        sandbox.Start(testsupport::MakeDummyProgram(sandbox.Release(), "Parl.exe"), sandbox.Release(), {"600"});
    // An installer copy of an earlier hand-over, still at work on this installation.
    const pid_t replace = sandbox.Start(testsupport::MakeDummyProgram(sandbox.CopiesFolder(), "Replace.exe"),
                                        sandbox.Release(), {"600"});
    const pid_t bystander =
        sandbox.Start(testsupport::MakeDummyProgram(sandbox.Release(), "Parlour.exe"), sandbox.Release(), {"600"});

    EXPECT_EQ(RunProcreaper(), 0);

    EXPECT_EQ(WaitForChild(parl, 5000), 128 + SIGKILL);
    EXPECT_EQ(WaitForChild(replace, 5000), 128 + SIGKILL);
    EXPECT_EQ(::waitpid(bystander, nullptr, WNOHANG), 0);
    ::kill(bystander, SIGKILL);
    ::waitpid(bystander, nullptr, 0);

    ASSERT_TRUE(sandbox.WaitUntilQuiet());
    EXPECT_EQ(ReadWholeFile(sandbox.CopiesFolder() / "Replace.exe"), installer);
    EXPECT_EQ(ReadWholeFile(sandbox.Release() / "Replace.exe"), installer);
    EXPECT_EQ(ReadLines(log), std::vector<std::string>{"installer " + fs::canonical(sandbox.CopiesFolder()).string()});
    EXPECT_FALSE(fs::exists(sandbox.UserTemplates())); // never where "New Document" offers files
}

// The upgrade chain of one installation leaves another installation's
// running programs alone, also the installer copy at work on it.
TEST_F(ProcreaperTest, LeavesAnotherInstallationsProgramsRunning)
{
    const fs::path other = sandbox.Base() / "Other/Release";
    const pid_t parl =
        sandbox.Start(testsupport::MakeDummyProgram(sandbox.Release(), "Parl.exe"), sandbox.Release(), {"600"});
    const pid_t otherParl = sandbox.Start(testsupport::MakeDummyProgram(other, "Parl.exe"), other, {"600"});
    const pid_t otherReplace = sandbox.Start(testsupport::MakeDummyProgram(sandbox.CopiesFolder(), "Replace.exe"),
                                             other, {"600"});

    EXPECT_EQ(RunProcreaper(), 0);

    EXPECT_EQ(WaitForChild(parl, 5000), 128 + SIGKILL);
    for (const pid_t survivor : {otherParl, otherReplace}) {
        EXPECT_EQ(::waitpid(survivor, nullptr, WNOHANG), 0);
        ::kill(survivor, SIGKILL);
        ::waitpid(survivor, nullptr, 0);
    }
    ASSERT_TRUE(sandbox.WaitUntilQuiet());
    EXPECT_EQ(ReadLines(log), std::vector<std::string>{"installer " + fs::canonical(sandbox.CopiesFolder()).string()});
}

TEST_F(ProcreaperTest, OverwritesAnOlderCopyInTheCopiesFolder)
{
    fs::create_directories(sandbox.CopiesFolder());
    // Left by an earlier upgrade, and not even runnable any more.
    WriteWholeFile(sandbox.CopiesFolder() / "Replace.exe", "#!/bin/sh\necho stale >> '" + log.string() + "'\n");

    EXPECT_EQ(RunProcreaper(), 0);

    ASSERT_TRUE(sandbox.WaitUntilQuiet());
    EXPECT_EQ(ReadWholeFile(sandbox.CopiesFolder() / "Replace.exe"), installer);
    EXPECT_EQ(ReadLines(log), std::vector<std::string>{"installer " + fs::canonical(sandbox.CopiesFolder()).string()});
}

TEST_F(ProcreaperTest, WithoutTheCopiesFolderStartsTheInstallerWhereItLiesAndKeepsIt)
{
    // A state folder that cannot be made.
    WriteWholeFile(sandbox.Base() / "a-file", "x");
    ::setenv("XDG_STATE_HOME", (sandbox.Base() / "a-file/state").c_str(), 1);

    EXPECT_EQ(RunProcreaper(), 0);

    ASSERT_TRUE(sandbox.WaitUntilQuiet());
    EXPECT_EQ(ReadWholeFile(sandbox.Release() / "Replace.exe"), installer); // not copied onto itself
    EXPECT_FALSE(fs::exists(sandbox.CopiesFolder()));
    EXPECT_EQ(ReadLines(log), std::vector<std::string>{"installer " + fs::canonical(sandbox.Release()).string()});
}
