#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "FaultShim.h"
#include "UpgradeRoundTripFixture.h"

using testsupport::ReadWholeFile;
using testsupport::WriteWholeFile;
using upgradetest::kHandOverBox;
using upgradetest::kNotInstalledBox;
using upgradetest::UpgradeRoundTrip;
using upgradetest::WaitFor;
namespace fs = std::filesystem;

namespace {

using UpgradeRoundTripTest = UpgradeRoundTrip;

} // namespace

TEST_F(UpgradeRoundTripTest, DownloadRelaunchInstallAndTheNewVersionStartsWithoutASecondInstall)
{
    DownloadTheUpgrade();
    EXPECT_EQ(MainProgramDownloads(), 1);

    // The next start hands over and ends; the chain installs and starts the
    // new main program, which says so and asks for what is newer than 2.0.0.1.
    EXPECT_TRUE(HandsOverAndEnds(StartParl())) << sandbox.Output();
    EXPECT_EQ(Told(kHandOverBox), 0u) << "nothing is installed while the old program runs";
    ASSERT_TRUE(WaitFor([this] { return Checks("2.0.0.1") == 1; })) << sandbox.Output();

    std::string installRoot;
    EXPECT_TRUE(sandbox.ReadProductValue("INSTALLROOT", installRoot));
    EXPECT_EQ(installRoot, fs::canonical(sandbox.Root()).string() + "/");
    EXPECT_EQ(MayIReplace(), 0);
    EXPECT_EQ(RecordedVersion(), "2.0.0.1");
    EXPECT_EQ(ReadWholeFile(sandbox.Data() / "sounds/zel_6/a.mp3"), "new sound");
    EXPECT_EQ(ReadWholeFile(sandbox.Release() / "Parl.exe"), NewMainProgram());
    EXPECT_TRUE(fs::exists(sandbox.CopiesFolder() / "Replace.exe"));
    EXPECT_FALSE(fs::exists(sandbox.UserTemplates()));
    EndMainPrograms();

    // The new version's check finds nothing newer: nothing is downloaded or
    // handed over again, and nothing more is said.
    RunUntilChecked("2.0.0.1");
    EXPECT_EQ(MainProgramDownloads(), 1);
    EXPECT_EQ(MayIReplace(), 0);
    EXPECT_EQ(Told(kHandOverBox), 1u) << sandbox.Output();
    EXPECT_EQ(Told(kNotInstalledBox), 0u) << sandbox.Output();
}

// An upgrade this installation cannot install never keeps the learner out:
// the flag is cleared, the learner is told why, once, and the program starts.
TEST_F(UpgradeRoundTripTest, AnUpgradeThatCannotBeInstalledIsDroppedAndTheProgramStarts)
{
    DownloadTheUpgrade();
    // Another installation of this user holds INSTALLROOT.
    const fs::path other = sandbox.Base() / "Other";
    fs::create_directories(other / "Release");
    WriteWholeFile(other / "Release/Parl.exe", "#!/bin/sh\n");
    fs::permissions(other / "Release/Parl.exe", fs::perms::owner_all);
    sandbox.SetProductValue("INSTALLROOT", other.string() + "/");

    RunUntilChecked();

    EXPECT_EQ(Told(kHandOverBox), 0u) << sandbox.Output();
    EXPECT_EQ(Told(kNotInstalledBox + "\n注册信息中记录的安装文件夹是另一个 Parl：" + fs::canonical(other).string()),
              1u)
        << sandbox.Output();
    EXPECT_FALSE(fs::exists(sandbox.Data() / "sounds/zel_6/a.mp3"));
}

// A hand-over that the chain never completed (the installer did nothing) is
// not tried at every start: the next start says so, once, and runs.
TEST_F(UpgradeRoundTripTest, AHandOverThatNeverInstalledIsNotRepeated)
{
    DownloadTheUpgrade();
    WriteWholeFile(sandbox.Release() / "Replace.exe", "#!/bin/sh\nexit 0\n"); // does nothing, starts nothing
    fs::permissions(sandbox.Release() / "Replace.exe", fs::perms::owner_all);

    EXPECT_TRUE(HandsOverAndEnds(StartParl()));
    ASSERT_TRUE(sandbox.WaitUntilQuiet());
    EXPECT_EQ(MayIReplace(), 1);

    RunUntilHeldBack();
    RunUntilHeldBack();

    EXPECT_EQ(Told(kHandOverBox), 0u) << sandbox.Output();
    EXPECT_EQ(Told(kNotInstalledBox), 1u) << sandbox.Output();
    EXPECT_EQ(MainProgramDownloads(), 1);
    EXPECT_EQ(MayIReplace(), 0);
}

// The installer refuses a download spoilt after it was checked: the
// installation stays as it was, and the main program it starts again tells
// the learner why, once.
TEST_F(UpgradeRoundTripTest, ARefusedUpgradeIsToldByTheMainProgramTheInstallerStarts)
{
    DownloadTheUpgrade();
    WriteWholeFile(sandbox.Upgrade() / "a.mp3", "bad sound");

    StartParl();
    ASSERT_TRUE(WaitFor([this] { return Told(kNotInstalledBox) == 1; })) << sandbox.Output();
    ASSERT_TRUE(WaitFor([this] { return Checks("2.0.0.0") == 2; })) << sandbox.Output();
    EndMainPrograms();

    const std::string output = sandbox.Output();
    EXPECT_NE(output.find(kNotInstalledBox + "\n下载的文件不完整或已损坏：a.mp3"), std::string::npos) << output;
    EXPECT_EQ(Told(kHandOverBox), 0u) << output;
    EXPECT_FALSE(fs::exists(sandbox.Data() / "sounds/zel_6/a.mp3"));
    EXPECT_FALSE(fs::exists(sandbox.Release() / "version.ini"));
}

// The state folder cannot run programs (mounted noexec): the installer runs
// where it lies instead, and the upgrade is installed all the same.
TEST_F(UpgradeRoundTripTest, AnInstallerCopyThatCannotRunDoesNotStopTheUpgrade)
{
    DownloadTheUpgrade();
    fs::create_directories(sandbox.CopiesFolder());
    const testsupport::ScopedFaults noexec(FAULT_SHIM,
                                           {{"QUORVELLAN_FAULT_NOEXEC", fs::canonical(sandbox.CopiesFolder())}});

    StartParl();
    ASSERT_TRUE(WaitFor([this] { return Checks("2.0.0.1") == 1; })) << sandbox.Output();
    EndMainPrograms();

    EXPECT_EQ(RecordedVersion(), "2.0.0.1");
    EXPECT_EQ(Told(kHandOverBox), 1u) << sandbox.Output();
    EXPECT_EQ(Told(kNotInstalledBox), 0u) << sandbox.Output();
}

// No installer can run at all: Procreaper notices, the program starts on and
// says why, once; the same upgrade is not fetched and handed over again at
// the next start.
TEST_F(UpgradeRoundTripTest, AnInstallerThatCannotStartIsAFailedHandOverAndTheProgramStartsOn)
{
    DownloadTheUpgrade();
    fs::create_directories(sandbox.CopiesFolder());
    const std::string copies = fs::canonical(sandbox.CopiesFolder()).string();
    const testsupport::ScopedFaults noexec(
        FAULT_SHIM,
        {{"QUORVELLAN_FAULT_NOEXEC", copies + ":" + fs::canonical(sandbox.Release() / "Replace.exe").string()}});

    RunUntilHeldBack(); // the program the failed hand-over started again runs
    RunUntilHeldBack();

    const std::string output = sandbox.Output();
    EXPECT_NE(output.find(kNotInstalledBox + "\n升级程序 Replace.exe 无法启动，这个文件夹可能不允许运行程序：" +
                          sandbox.CopiesFolder().string() + "/"),
              std::string::npos)
        << output;
    EXPECT_EQ(Told(kNotInstalledBox), 1u) << output;
    EXPECT_EQ(Told(kHandOverBox), 0u) << output;
    EXPECT_EQ(MainProgramDownloads(), 1) << output;
    EXPECT_EQ(MayIReplace(), 0);
    EXPECT_FALSE(fs::exists(sandbox.Data() / "sounds/zel_6/a.mp3"));
}
