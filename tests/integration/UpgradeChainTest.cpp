#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "MaintenanceSandbox.h"
#include "handover/HandOverRecord.h"
#include "platform/Ini.h"

using testsupport::MaintenanceSandbox;
using testsupport::ReadLines;
using testsupport::ReadWholeFile;
using testsupport::SignedUpgrade;
using testsupport::UpgradeFile;
using testsupport::WriteWholeFile;
namespace fs = std::filesystem;

namespace {

// The whole road of an installed upgrade on a sandbox machine: the real main
// program finds MayIReplace set, tells the learner and starts the real
// Procreaper, which starts the real Replace from the state folder, which
// installs the upgrade and starts the main program again. The installation's
// Parl.exe is a stand-in that logs its start; the upgrade replaces it with
// another stand-in, so the log tells which main program came back.
class UpgradeChainTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        sandbox.InstallProgram(PROCREAPER_EXE, sandbox.Release());
        sandbox.InstallProgram(REPLACE_EXE, sandbox.Release());
        testsupport::WriteStandIn(sandbox.Release() / "Parl.exe", log, "old parl");
        WriteWholeFile(sandbox.Data() / "zel_1.bin", "old lesson");
        sandbox.RecordInstallRoot();

        const auto newParl = sandbox.Base() / "new-parl";
        testsupport::WriteStandIn(newParl, log, "new parl");
        upgrade.Lay(sandbox, {{"..\\Release\\", "Parl.exe", ReadWholeFile(newParl)},
                              {"..\\Data\\", "zel_1.bin", "new lesson"},
                              {"..\\Data\\sounds\\zel_6\\", "a.mp3", "new sound"}});
    }

    // Starts the built main program in the sandbox's Release folder and waits
    // until the chain it starts has ended.
    void RunChain()
    {
        // The program works in its own folder: a copy of the built one
        // beside the stand-in, under another name.
        const fs::path parl = sandbox.Release() / "built-parl.exe";
        fs::copy_file(PARL_EXE, parl, fs::copy_options::overwrite_existing);
        ASSERT_EQ(sandbox.Run(parl.string(), sandbox.Release()), 0);
        ASSERT_TRUE(sandbox.WaitUntilQuiet());
        // Handing over installs nothing yet: the program the installer
        // starts again tells what came of it.
        EXPECT_EQ(sandbox.Output().find("[message box]"), std::string::npos) << sandbox.Output();
    }

    handover::HandOverRecord Outcome() const { return handover::ReadHandOverRecord(sandbox.Upgrade().string()); }

    int MayIReplace() const
    {
        return platform::ReadProfileInt("Parl", "MayIReplace", -1, (sandbox.Upgrade() / "patch.ini").string());
    }

    std::vector<std::string> Started(const std::string& label) const
    {
        return {label + " " + fs::canonical(sandbox.Release()).string()};
    }

    MaintenanceSandbox sandbox;
    SignedUpgrade upgrade;
    fs::path log = sandbox.Base() / "started.log";
};

} // namespace

TEST_F(UpgradeChainTest, TheUpgradeIsInstalledAndTheNewMainProgramStarts)
{
    RunChain();

    EXPECT_EQ(ReadLines(log), Started("new parl"));
    EXPECT_EQ(ReadWholeFile(sandbox.Data() / "zel_1.bin"), "new lesson");
    EXPECT_EQ(ReadWholeFile(sandbox.Data() / "sounds/zel_6/a.mp3"), "new sound");
    EXPECT_EQ(MayIReplace(), 0);
    std::vector<std::string> upgradeFolder;
    for (const auto& entry : fs::directory_iterator(sandbox.Upgrade())) {
        upgradeFolder.push_back(entry.path().filename().string());
    }
    std::sort(upgradeFolder.begin(), upgradeFolder.end());
    // The outcome stays for the main program to tell.
    EXPECT_EQ(upgradeFolder, (std::vector<std::string>{"handover.ini", "patch.ini"}));
    EXPECT_EQ(Outcome().state, handover::HandOverState::Installed);
    EXPECT_FALSE(Outcome().told);
    EXPECT_EQ(platform::ReadProfileString("Parl", "Version", "", (sandbox.Release() / "version.ini").string()),
              "2.0.0.1");
    EXPECT_EQ(ReadWholeFile(sandbox.CopiesFolder() / "Replace.exe"), ReadWholeFile(REPLACE_EXE));
}

TEST_F(UpgradeChainTest, ATamperedDownloadIsNotInstalledAndTheOldMainProgramStarts)
{
    std::string parl = ReadWholeFile(sandbox.Upgrade() / "Parl.exe");
    parl.replace(parl.find("new parl"), 8, "evil par");
    WriteWholeFile(sandbox.Upgrade() / "Parl.exe", parl);

    RunChain();

    EXPECT_EQ(ReadLines(log), Started("old parl"));
    EXPECT_EQ(ReadWholeFile(sandbox.Data() / "zel_1.bin"), "old lesson");
    EXPECT_EQ(MayIReplace(), 0);
    EXPECT_NE(ReadWholeFile(sandbox.Upgrade() / "Replace.log").find("Parl.exe"), std::string::npos);
    EXPECT_EQ(Outcome().state, handover::HandOverState::Failed);
    EXPECT_EQ(Outcome().reason, handover::FailureReason::DownloadDamaged);
}

TEST_F(UpgradeChainTest, ATamperedListIsNotInstalledAndTheOldMainProgramStarts)
{
    std::string list = ReadWholeFile(sandbox.Upgrade() / "patch.ini");
    list.replace(list.find("ClientPath=..\\Data\\\r\n"), 19, "ClientPath=..\\Font\\");
    WriteWholeFile(sandbox.Upgrade() / "patch.ini", list);

    RunChain();

    EXPECT_EQ(ReadLines(log), Started("old parl"));
    EXPECT_EQ(ReadWholeFile(sandbox.Data() / "zel_1.bin"), "old lesson");
    EXPECT_EQ(MayIReplace(), 0);
    EXPECT_NE(ReadWholeFile(sandbox.Upgrade() / "Replace.log").find("not signed"), std::string::npos);
    EXPECT_EQ(Outcome().state, handover::HandOverState::Failed);
    EXPECT_EQ(Outcome().reason, handover::FailureReason::ListRefused);
}
