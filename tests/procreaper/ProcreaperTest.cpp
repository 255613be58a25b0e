#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>

#include <filesystem>

#include "FaultShim.h"
#include "MaintenanceSandbox.h"
#include "handover/HandOverLock.h"
#include "handover/HandOverRecord.h"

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

    // The main program as the installer starts it, logging its start.
    void InstallMainProgram() const { testsupport::WriteStandIn(sandbox.Release() / "Parl.exe", log, "parl"); }

    std::string Started(const std::string& label, const fs::path& folder) const
    {
        return label + " " + fs::canonical(folder).string();
    }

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

// The state folder mounted noexec: the copy is made but cannot run. The
// installer runs where it lies instead; it may replace its own file there.
TEST_F(ProcreaperTest, ACopyThatCannotRunIsReplacedByTheInstallerWhereItLies)
{
    fs::create_directories(sandbox.CopiesFolder());
    {
        const testsupport::ScopedFaults noexec(FAULT_SHIM,
                                               {{"QUORVELLAN_FAULT_NOEXEC", fs::canonical(sandbox.CopiesFolder())}});
        EXPECT_EQ(RunProcreaper(), 0);
        ASSERT_TRUE(sandbox.WaitUntilQuiet());
    }

    EXPECT_EQ(ReadLines(log), std::vector<std::string>{Started("installer", sandbox.Release())});
    EXPECT_EQ(handover::ReadHandOverRecord(sandbox.Upgrade().string()).state, handover::HandOverState::None);
}

// No installer can run at all: the hand-over failed. That goes on record,
// the hand-over is let go, and the main program starts again to say so:
// the program never just vanishes.
TEST_F(ProcreaperTest, WhenNoInstallerCanRunTheHandOverFailsAndTheMainProgramStartsAgain)
{
    InstallMainProgram();
    handover::RecordHandedOver(sandbox.Upgrade().string(), "2.0.0.1", handover::SecondsNow());
    fs::create_directories(sandbox.CopiesFolder());
    const std::string copies = fs::canonical(sandbox.CopiesFolder()).string();
    const std::string inPlace = fs::canonical(sandbox.Release() / "Replace.exe").string();
    {
        const testsupport::ScopedFaults noexec(FAULT_SHIM, {{"QUORVELLAN_FAULT_NOEXEC", copies + ":" + inPlace}});
        EXPECT_EQ(RunProcreaper(), 0);
        ASSERT_TRUE(sandbox.WaitUntilQuiet());
    }

    EXPECT_EQ(ReadLines(log), std::vector<std::string>{Started("parl", sandbox.Release())});
    const handover::HandOverRecord record = handover::ReadHandOverRecord(sandbox.Upgrade().string());
    EXPECT_EQ(record.state, handover::HandOverState::Failed);
    EXPECT_EQ(record.version, "2.0.0.1");
    EXPECT_EQ(record.reason, handover::FailureReason::InstallerNotStarted);
    EXPECT_EQ(record.detail, sandbox.CopiesFolder().string() + "/");
    EXPECT_TRUE(handover::HandOverLock::Take(sandbox.Upgrade().string(), 0).Held());
}

// Passed on by the main program, the hand-over stays held from Procreaper
// through the installer: a start of the main program meanwhile finds it
// taken and does not act on the upgrade.
TEST_F(ProcreaperTest, HoldsTheHandOverAndPassesItToTheInstaller)
{
    // An installer that holds on until it is ended, as a long install does.
    WriteWholeFile(sandbox.Release() / "Replace.exe", "#!/bin/sh\nexec sleep 600\n");
    WriteWholeFile(sandbox.Base() / "a-file", "x");
    ::setenv("XDG_STATE_HOME", (sandbox.Base() / "a-file/state").c_str(), 1); // it runs where it lies

    const pid_t procreaper = sandbox.Start(sandbox.Release() / "Procreaper.exe", sandbox.Release(), {});
    ASSERT_EQ(WaitForChild(procreaper, 20000), 0);

    EXPECT_EQ(handover::HandOverLock::Take(sandbox.Upgrade().string(), 0).Result(),
              handover::HandOverLock::Outcome::Busy);
}
