#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "FaultShim.h"
#include "MaintenanceSandbox.h"
#include "handover/HandOverRecord.h"
#include "platform/Ini.h"
#include "platform/Registry.h"

using testsupport::MaintenanceSandbox;
using testsupport::ReadLines;
using testsupport::ReadWholeFile;
using testsupport::SignedUpgrade;
using testsupport::UpgradeFile;
using testsupport::WaitForChild;
using testsupport::WriteWholeFile;
namespace fs = std::filesystem;

namespace {

const std::vector<UpgradeFile> kUpgrade = {
    {"..\\Data\\", "zel_1.bin", "new lesson"},
    {"..\\Data\\sounds\\zel_6\\", "a.mp3", "new sound"},
    // The installer's own file in the installation: the running one is the copy.
    {"..\\Release\\", "Replace.exe", "new installer"},
};

// Replace as Procreaper leaves it: its copy in the state folder, started
// there; the installation has a stand-in main program that logs its start.
class ReplaceProgramTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        sandbox.InstallProgram(REPLACE_EXE, sandbox.Release());
        sandbox.InstallProgram(REPLACE_EXE, sandbox.CopiesFolder());
        testsupport::WriteStandIn(sandbox.Release() / "Parl.exe", log, "parl");
        WriteWholeFile(sandbox.Data() / "zel_1.bin", "old lesson");
        sandbox.RecordInstallRoot();
    }

    int RunReplace() { return sandbox.Run(sandbox.CopiesFolder() / "Replace.exe", sandbox.CopiesFolder()); }

    int MayIReplace() const
    {
        return platform::ReadProfileInt("Parl", "MayIReplace", -1, (sandbox.Upgrade() / "patch.ini").string());
    }

    std::vector<std::string> MainProgramStarted() const
    {
        return {"parl " + fs::canonical(sandbox.Release()).string()};
    }

    handover::HandOverRecord Outcome() const { return handover::ReadHandOverRecord(sandbox.Upgrade().string()); }

    void ExpectNothingStaged() const
    {
        for (const auto& entry : fs::recursive_directory_iterator(sandbox.Root())) {
            const std::string name = entry.path().filename().string();
            EXPECT_EQ(name.find(".new-"), std::string::npos) << entry.path();
            EXPECT_EQ(name.find(".old-"), std::string::npos) << entry.path();
        }
    }

    MaintenanceSandbox sandbox;
    SignedUpgrade upgrade;
    fs::path log = sandbox.Base() / "started.log";
};

} // namespace

TEST_F(ReplaceProgramTest, EndsProcreaperInstallsTheUpgradeClearsTheFlagAndStartsTheMainProgram)
{
    upgrade.Lay(sandbox, kUpgrade);
    WriteWholeFile(sandbox.Upgrade() / "Replace.log", "the reason of an earlier upgrade");
    const pid_t procreaper = sandbox.Start(testsupport::MakeDummyProgram(sandbox.Release(), "Procreaper.exe"),
                                           sandbox.Release(), {"600"});
    const auto other = sandbox.Base() / "Other/Release"; // another installation's is left alone
    const pid_t othersProcreaper =
        sandbox.Start(testsupport::MakeDummyProgram(other, "Procreaper.exe"), other, {"600"});

    EXPECT_EQ(RunReplace(), 0);

    EXPECT_EQ(WaitForChild(procreaper, 5000), 128 + SIGKILL);
    EXPECT_EQ(::waitpid(othersProcreaper, nullptr, WNOHANG), 0);
    ::kill(othersProcreaper, SIGKILL);
    ::waitpid(othersProcreaper, nullptr, 0);
    ASSERT_TRUE(sandbox.WaitUntilQuiet());
    EXPECT_EQ(ReadWholeFile(sandbox.Data() / "zel_1.bin"), "new lesson");
    EXPECT_EQ(ReadWholeFile(sandbox.Data() / "sounds/zel_6/a.mp3"), "new sound");
    EXPECT_EQ(ReadWholeFile(sandbox.Release() / "Replace.exe"), "new installer");
    EXPECT_EQ(MayIReplace(), 0);
    EXPECT_FALSE(fs::exists(sandbox.Upgrade() / "zel_1.bin"));
    EXPECT_FALSE(fs::exists(sandbox.Upgrade() / "Replace.log"));
    EXPECT_EQ(ReadLines(log), MainProgramStarted());
    // What the installation now holds, so that the next check asks for newer.
    EXPECT_EQ(platform::ReadProfileString("Parl", "Version", "", (sandbox.Release() / "version.ini").string()),
              "2.0.0.1");
    // What the main program it started tells the learner.
    EXPECT_EQ(Outcome().state, handover::HandOverState::Installed);
    EXPECT_EQ(Outcome().version, "2.0.0.1");
    EXPECT_FALSE(fs::exists(sandbox.Upgrade() / "install.journal"));
}

// The run before was ended after it had put some files in place: their
// downloads are gone and copies of it lie beside the targets. This run
// finishes the upgrade and leaves nothing of the earlier one.
TEST_F(ReplaceProgramTest, ARerunAfterAnEndedRunFinishesTheUpgrade)
{
    upgrade.Lay(sandbox, kUpgrade);
    fs::rename(sandbox.Upgrade() / "zel_1.bin", sandbox.Data() / "zel_1.bin");
    fs::rename(sandbox.Upgrade() / "Replace.exe", sandbox.Release() / "Replace.exe");
    WriteWholeFile(sandbox.Data() / "zel_1.bin.old-q1W2e3", "old lesson");
    fs::create_directories(sandbox.Data() / "sounds/zel_6");
    WriteWholeFile(sandbox.Data() / "sounds/zel_6/a.mp3.new-R4t5Y6", "new so");

    EXPECT_EQ(RunReplace(), 0);

    ASSERT_TRUE(sandbox.WaitUntilQuiet());
    EXPECT_FALSE(fs::exists(sandbox.Upgrade() / "Replace.log")) << ReadWholeFile(sandbox.Upgrade() / "Replace.log");
    EXPECT_EQ(ReadWholeFile(sandbox.Data() / "sounds/zel_6/a.mp3"), "new sound");
    EXPECT_FALSE(fs::exists(sandbox.Data() / "zel_1.bin.old-q1W2e3"));
    EXPECT_FALSE(fs::exists(sandbox.Data() / "sounds/zel_6/a.mp3.new-R4t5Y6"));
    EXPECT_EQ(MayIReplace(), 0);
    EXPECT_EQ(platform::ReadProfileString("Parl", "Version", "", (sandbox.Release() / "version.ini").string()),
              "2.0.0.1");
    EXPECT_EQ(ReadLines(log), MainProgramStarted());
}

TEST_F(ReplaceProgramTest, ARefusedUpgradeIsNotInstalledYetTheFlagIsClearedAndTheMainProgramStarts)
{
    upgrade.Lay(sandbox, kUpgrade);
    WriteWholeFile(sandbox.Upgrade() / "a.mp3", "bad sound");

    EXPECT_EQ(RunReplace(), 0);

    ASSERT_TRUE(sandbox.WaitUntilQuiet());
    EXPECT_EQ(ReadWholeFile(sandbox.Data() / "zel_1.bin"), "old lesson");
    EXPECT_FALSE(fs::exists(sandbox.Data() / "sounds/zel_6/a.mp3"));
    EXPECT_TRUE(fs::exists(sandbox.Upgrade() / "zel_1.bin"));
    // Cleared, so that the next start does not run the chain again for nothing.
    EXPECT_EQ(MayIReplace(), 0);
    EXPECT_NE(ReadWholeFile(sandbox.Upgrade() / "Replace.log").find("a.mp3"), std::string::npos);
    EXPECT_EQ(ReadLines(log), MainProgramStarted());
    EXPECT_FALSE(fs::exists(sandbox.Release() / "version.ini"));
    EXPECT_EQ(Outcome().state, handover::HandOverState::Failed);
    EXPECT_EQ(Outcome().reason, handover::FailureReason::DownloadDamaged);
    EXPECT_EQ(Outcome().detail, "a.mp3");
}

// No room beside the targets: the copies that fit are removed again, the
// installation stays as it was, and the reason on record is the full disk,
// with the folder, not that a file "cannot be copied".
TEST_F(ReplaceProgramTest, AFullDiskLeavesTheInstallationAsItWasAndIsRecordedAsSuch)
{
    upgrade.Lay(sandbox, kUpgrade);
    {
        const testsupport::ScopedFaults diskFull(FAULT_SHIM, {{"QUORVELLAN_FAULT_PROGRAM", "Replace.exe"},
                                                              {"QUORVELLAN_FAULT_NOSPACE", "a.mp3.new-"}});
        EXPECT_EQ(RunReplace(), 0);
        ASSERT_TRUE(sandbox.WaitUntilQuiet());
    }

    EXPECT_EQ(ReadWholeFile(sandbox.Data() / "zel_1.bin"), "old lesson");
    EXPECT_EQ(ReadWholeFile(sandbox.Release() / "Replace.exe"), ReadWholeFile(REPLACE_EXE));
    EXPECT_FALSE(fs::exists(sandbox.Data() / "sounds/zel_6/a.mp3"));
    EXPECT_FALSE(fs::exists(sandbox.Release() / "version.ini"));
    ExpectNothingStaged();
    EXPECT_EQ(Outcome().state, handover::HandOverState::Failed);
    EXPECT_EQ(Outcome().reason, handover::FailureReason::DiskFull);
    EXPECT_EQ(Outcome().detail, (sandbox.Data() / "sounds/zel_6").string());
    EXPECT_EQ(MayIReplace(), 0);
    EXPECT_TRUE(fs::exists(sandbox.Upgrade() / "a.mp3"));
    EXPECT_EQ(ReadLines(log), MainProgramStarted());
}

TEST_F(ReplaceProgramTest, NothingPendingInstallsNothingAndStartsTheMainProgram)
{
    upgrade.Lay(sandbox, kUpgrade, 0);

    EXPECT_EQ(RunReplace(), 0);

    ASSERT_TRUE(sandbox.WaitUntilQuiet());
    EXPECT_EQ(ReadWholeFile(sandbox.Data() / "zel_1.bin"), "old lesson");
    EXPECT_TRUE(fs::exists(sandbox.Upgrade() / "zel_1.bin"));
    EXPECT_EQ(ReadLines(log), MainProgramStarted());
}

// Without a usable INSTALLROOT the installer does nothing at all: no file is
// moved, the flag stays, and the main program is not started.
TEST_F(ReplaceProgramTest, WithoutAUsableInstallRootDoesNothingAtAll)
{
    upgrade.Lay(sandbox, kUpgrade);
    // Where a lost installer would find "a main program" if it went on.
    testsupport::WriteStandIn(sandbox.CopiesFolder() / "Parl.exe", log, "stray");
    struct Case {
        const char* name;
        std::function<void()> arrange;
    };
    const Case cases[] = {
        {"missing", [&] { platform::DeleteRegistryKey("SOFTWARE\\MORQUENTTECH\\BRIMVALE\\"); }},
        {"empty", [&] { sandbox.SetProductValue("INSTALLROOT", ""); }},
        // Both name the installation, seen from the installer's copy.
        {"relative", [&] { sandbox.SetProductValue("INSTALLROOT", "../../../../Brimvale/"); }},
        {"relative, no slash", [&] { sandbox.SetProductValue("INSTALLROOT", "../../../../Brimvale"); }},
        {"too long",
         [&] {
             std::string longRoot = sandbox.Root().string() + "/";
             while (longRoot.size() < 260) {
                 longRoot += "./";
             }
             sandbox.SetProductValue("INSTALLROOT", longRoot);
         }},
        {"without a Release folder",
         [&] { sandbox.SetProductValue("INSTALLROOT", sandbox.Elsewhere().string() + "/"); }},
    };
    for (const Case& item : cases) {
        item.arrange();
        EXPECT_EQ(RunReplace(), 0) << item.name;
        ASSERT_TRUE(sandbox.WaitUntilQuiet()) << item.name;
        EXPECT_EQ(MayIReplace(), 1) << item.name;
        EXPECT_EQ(ReadWholeFile(sandbox.Data() / "zel_1.bin"), "old lesson") << item.name;
        EXPECT_TRUE(fs::exists(sandbox.Upgrade() / "zel_1.bin")) << item.name;
        EXPECT_FALSE(fs::exists(log)) << item.name;
    }
}
