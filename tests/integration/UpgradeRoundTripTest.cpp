#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <thread>

#include "MaintenanceSandbox.h"
#include "WebService.h"
#include "patchtrust/PatchSigning.h"
#include "platform/Ini.h"

using testsupport::MaintenanceSandbox;
using testsupport::Occurrences;
using testsupport::ReadWholeFile;
using testsupport::SignedUpgrade;
using testsupport::WaitForChild;
using testsupport::WebService;
using testsupport::WriteWholeFile;
namespace fs = std::filesystem;

namespace {

const std::string kHandOverBox = "[message box] 升级提示: Parl新版，已升级完毕！";
const std::string kNotInstalledBox = "[message box] 升级提示: Parl新版未能安装";

bool WaitFor(const std::function<bool()>& condition, int limitMs = 60000)
{
    for (int waited = 0; waited <= limitMs; waited += 20) {
        if (condition()) {
            return true;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return false;
}

// The built programs in a sandbox installation, the real main program at
// every step, against a loopback service whose update page offers 2.0.0.1
// (a new main program and a new sound) to 2.0.0.0 and nothing newer to
// 2.0.0.1. The installation is laid out as the README's demo installation:
// the programs with their libraries, the demo course, and no INSTALLROOT in
// the key store.
class UpgradeRoundTripTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        const fs::path built = fs::path(PARL_EXE).parent_path();
        for (const char* program : {PARL_EXE, PROCREAPER_EXE, REPLACE_EXE}) {
            sandbox.InstallProgram(program, sandbox.Release());
        }
        for (const auto& entry : fs::directory_iterator(built)) {
            if (entry.path().extension() == ".so") {
                fs::create_symlink(entry.path(), sandbox.Release() / entry.path().filename());
            }
        }
        fs::copy(built / "source.ini", sandbox.Release() / "source.ini");
        fs::copy(fs::path(QUORVELLAN_ROOT_FOLDER) / "Data", sandbox.Data(), fs::copy_options::recursive);
        fs::remove_all(sandbox.Root() / "QuorvellanUiRes");
        fs::create_directory_symlink(fs::path(QUORVELLAN_ROOT_FOLDER) / "QuorvellanUiRes",
                                     sandbox.Root() / "QuorvellanUiRes");

        const fs::path server = sandbox.Base() / "server";
        fs::create_directories(server / "2.0.0.1/Release");
        fs::create_directories(server / "2.0.0.1/Data/sounds/zel_6");
        fs::copy(PARL_EXE, server / "2.0.0.1/Release/Parl.exe");
        WriteWholeFile(server / "2.0.0.1/Data/sounds/zel_6/a.mp3", "new sound");

        testsupport::WebServiceSettings settings;
        settings.patchRoot = server;
        settings.updatePage = [this, server](const std::string& version) { return PatchList(server, version); };
        service = std::make_unique<WebService>(settings);
        ASSERT_TRUE(service->Start());
        WriteWholeFile(sandbox.Release() / "service.ini",
                       "[Service]\r\nServiceHost=127.0.0.1\r\nServicePort=" + std::to_string(service->Port()) + "\r\n");
        upgrade.WriteKey(sandbox);
    }

    std::optional<std::string> PatchList(const fs::path& server, const std::string& version) const
    {
        patchtrust::PatchList list;
        list.version = "2.0.0.1";
        list.fromVersion = version;
        if (version == "2.0.0.0") {
            for (const auto& [clientPath, file] : std::map<std::string, std::string>{
                     {"..\\Release\\", "Release/Parl.exe"}, {"..\\Data\\sounds\\zel_6\\", "Data/sounds/zel_6/a.mp3"}}) {
                patchtrust::PatchEntry entry;
                entry.url = service->BaseUrl() + "/Update/2.0.0.1/" + file;
                entry.fileName = fs::path(file).filename().string();
                entry.clientPath = clientPath;
                patchtrust::DigestOfFile((server / "2.0.0.1" / file).string(), entry.sha256, entry.length);
                list.entries.push_back(entry);
            }
        }
        return upgrade.Sign(list);
    }

    int Requested(const std::string& target) const
    {
        int count = 0;
        for (const auto& request : service->Requests()) {
            count += request.target == target ? 1 : 0;
        }
        return count;
    }

    int MayIReplace() const
    {
        return platform::ReadProfileInt("Parl", "MayIReplace", -1, (sandbox.Upgrade() / "patch.ini").string());
    }

    pid_t StartParl() const { return sandbox.Start(sandbox.Release() / "Parl.exe", sandbox.Release()); }

    // Ends a main program this test started.
    // A main program that hands over exits at once; the chain it started
    // ends every main program still running, so a slow exit (under a
    // sanitizer's leak check, say) may end by SIGKILL instead.
    static bool HandsOverAndEnds(pid_t parl)
    {
        const int code = WaitForChild(parl, 30000);
        return code == 0 || code == 128 + SIGKILL;
    }

    static void End(pid_t parl)
    {
        ::kill(parl, SIGKILL);
        WaitForChild(parl, 5000);
    }

    // A run that downloads the upgrade; it is ended once the upgrade waits.
    void DownloadTheUpgrade()
    {
        const pid_t first = StartParl();
        ASSERT_TRUE(WaitFor([this] { return MayIReplace() == 1; })) << sandbox.Output();
        End(first);
    }

    MaintenanceSandbox sandbox;
    SignedUpgrade upgrade;
    std::unique_ptr<WebService> service;
};

} // namespace

TEST_F(UpgradeRoundTripTest, DownloadRelaunchInstallAndTheNewVersionStartsWithoutASecondInstall)
{
    DownloadTheUpgrade();
    EXPECT_EQ(Requested("/Update/2.0.0.1/Release/Parl.exe"), 1);

    // The next start hands over and ends; the chain installs and starts the
    // new main program, which asks for what is newer than 2.0.0.1.
    EXPECT_TRUE(HandsOverAndEnds(StartParl()));
    ASSERT_TRUE(WaitFor([this] { return Requested("/Update.aspx?v=2.0.0.1") == 1; })) << sandbox.Output();

    std::string installRoot;
    EXPECT_TRUE(sandbox.ReadProductValue("INSTALLROOT", installRoot));
    EXPECT_EQ(installRoot, fs::canonical(sandbox.Root()).string() + "/");
    EXPECT_EQ(MayIReplace(), 0);
    EXPECT_EQ(platform::ReadProfileString("Parl", "Version", "", (sandbox.Release() / "version.ini").string()),
              "2.0.0.1");
    EXPECT_EQ(ReadWholeFile(sandbox.Data() / "sounds/zel_6/a.mp3"), "new sound");
    EXPECT_EQ(ReadWholeFile(sandbox.Release() / "Parl.exe"), ReadWholeFile(PARL_EXE));
    EXPECT_TRUE(fs::exists(sandbox.CopiesFolder() / "Replace.exe"));
    EXPECT_FALSE(fs::exists(sandbox.UserTemplates()));

    // The new version's check finds nothing newer: nothing is downloaded or
    // handed over again.
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    EXPECT_EQ(Requested("/Update/2.0.0.1/Release/Parl.exe"), 1);
    EXPECT_EQ(MayIReplace(), 0);
    const std::string output = sandbox.Output();
    EXPECT_EQ(Occurrences(output, kHandOverBox), 1u) << output;
    EXPECT_EQ(Occurrences(output, kNotInstalledBox), 0u) << output;
}

// An upgrade this installation cannot install never keeps the learner out:
// the flag is cleared, the learner is told why, and the program starts.
TEST_F(UpgradeRoundTripTest, AnUpgradeThatCannotBeInstalledIsDroppedAndTheProgramStarts)
{
    DownloadTheUpgrade();
    // Another installation of this user holds INSTALLROOT.
    const fs::path other = sandbox.Base() / "Other";
    fs::create_directories(other / "Release");
    WriteWholeFile(other / "Release/Parl.exe", "#!/bin/sh\n");
    fs::permissions(other / "Release/Parl.exe", fs::perms::owner_all);
    sandbox.SetProductValue("INSTALLROOT", other.string() + "/");
    const int checksBefore = Requested("/Update.aspx?v=2.0.0.0");

    const pid_t parl = StartParl();

    ASSERT_TRUE(WaitFor([&] { return Requested("/Update.aspx?v=2.0.0.0") > checksBefore; })) << sandbox.Output();
    End(parl);
    const std::string output = sandbox.Output();
    EXPECT_EQ(Occurrences(output, kHandOverBox), 0u) << output;
    EXPECT_EQ(Occurrences(output, kNotInstalledBox), 1u) << output;
    EXPECT_NE(output.find("another installation"), std::string::npos) << output;
    EXPECT_FALSE(fs::exists(sandbox.Data() / "sounds/zel_6/a.mp3"));
}

// A hand-over that the chain never completed (the installer could not run)
// is not tried at every start: the next start drops it, says so and runs.
TEST_F(UpgradeRoundTripTest, AHandOverThatNeverInstalledIsNotRepeated)
{
    DownloadTheUpgrade();
    WriteWholeFile(sandbox.Release() / "Replace.exe", "#!/bin/sh\nexit 0\n"); // does nothing, starts nothing
    fs::permissions(sandbox.Release() / "Replace.exe", fs::perms::owner_all);

    EXPECT_TRUE(HandsOverAndEnds(StartParl()));
    ASSERT_TRUE(sandbox.WaitUntilQuiet());
    EXPECT_EQ(MayIReplace(), 1);

    const int checksBefore = Requested("/Update.aspx?v=2.0.0.0");
    const pid_t parl = StartParl();
    ASSERT_TRUE(WaitFor([&] { return Requested("/Update.aspx?v=2.0.0.0") > checksBefore; })) << sandbox.Output();
    End(parl);

    const std::string output = sandbox.Output();
    EXPECT_EQ(Occurrences(output, kHandOverBox), 1u) << output;
    EXPECT_EQ(Occurrences(output, kNotInstalledBox), 1u) << output;
}

// The installer refuses a download spoilt after it was checked: the
// installation stays as it was, and the main program it starts again tells
// the learner why, once.
TEST_F(UpgradeRoundTripTest, ARefusedUpgradeIsToldByTheMainProgramTheInstallerStarts)
{
    DownloadTheUpgrade();
    WriteWholeFile(sandbox.Upgrade() / "a.mp3", "bad sound");

    EXPECT_TRUE(HandsOverAndEnds(StartParl()));
    ASSERT_TRUE(WaitFor([this] { return Occurrences(sandbox.Output(), kNotInstalledBox) == 1; })) << sandbox.Output();

    const std::string output = sandbox.Output();
    const std::string told = output.substr(output.find(kNotInstalledBox));
    EXPECT_NE(told.substr(0, told.find(" -> ")).find("a.mp3"), std::string::npos) << told;
    EXPECT_FALSE(fs::exists(sandbox.Data() / "sounds/zel_6/a.mp3"));
    EXPECT_FALSE(fs::exists(sandbox.Release() / "version.ini"));
    EXPECT_FALSE(fs::exists(sandbox.Upgrade() / "handed-over"));
}
