#pragma once

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "MaintenanceSandbox.h"
#include "WebService.h"
#include "handover/HandOverRecord.h"
#include "patchtrust/PatchSigning.h"
#include "platform/Ini.h"
#include "platform/Processes.h"

namespace upgradetest {

namespace fs = std::filesystem;

inline const std::string kHandOverBox = "[message box] 升级提示: Parl新版，已升级完毕！";
inline const std::string kNotInstalledBox = "[message box] 升级提示: Parl新版未能安装，本次使用当前版本。";

inline bool WaitFor(const std::function<bool()>& condition, int limitMs = 60000)
{
    for (int waited = 0; waited <= limitMs; waited += 20) {
        if (condition()) {
            return true;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return false;
}

// A file the update page offers for 2.0.0.0: its client path, its path below
// the version folder, and its bytes in 2.0.0.1.
struct ServedFile {
    std::string clientPath;
    std::string path;
    std::string bytes;
};

// The built programs in a sandbox installation, the real main program at
// every step, against a loopback service whose update page offers 2.0.0.1
// to 2.0.0.0 and nothing newer to 2.0.0.1. The installation is laid out as
// the README's demo installation: the programs with their libraries, the
// demo course, and no INSTALLROOT in the key store. The new main program is
// the built one with a mark at its end, so that the file tells which
// version lies in the installation. Tests use it as a fixture
// (UpgradeRoundTrip) or make one machine after another.
class UpgradeMachine {
public:
    static std::string NewMainProgram() { return testsupport::ReadWholeFile(PARL_EXE) + "\n#Parl 2.0.0.1\n"; }

    // The files of 2.0.0.1; a test may add to them before SetUp.
    std::vector<ServedFile> served = {
        {"..\\Release\\", "Release/Parl.exe", NewMainProgram()},
        {"..\\Data\\sounds\\zel_6\\", "Data/sounds/zel_6/a.mp3", "new sound"},
    };

    // Lays out the machine and starts the service.
    void Prepare()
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

        server = sandbox.Base() / "server";
        for (const ServedFile& file : served) {
            fs::create_directories((server / "2.0.0.1" / file.path).parent_path());
            testsupport::WriteWholeFile(server / "2.0.0.1" / file.path, file.bytes);
        }

        testsupport::WebServiceSettings settings;
        settings.patchRoot = server;
        settings.updatePage = [this](const std::string& version) { return PatchList(version); };
        service = std::make_unique<testsupport::WebService>(settings);
        ASSERT_TRUE(service->Start());
        testsupport::WriteWholeFile(sandbox.Release() / "service.ini", "[Service]\r\nServiceHost=127.0.0.1\r\nServicePort=" +
                                                                         std::to_string(service->Port()) + "\r\n");
        upgrade.WriteKey(sandbox);
    }

    std::optional<std::string> PatchList(const std::string& version) const
    {
        patchtrust::PatchList list;
        list.version = "2.0.0.1";
        list.fromVersion = version;
        if (version == "2.0.0.0") {
            for (const ServedFile& file : served) {
                patchtrust::PatchEntry entry;
                entry.url = service->BaseUrl() + "/Update/2.0.0.1/" + file.path;
                entry.fileName = fs::path(file.path).filename().string();
                entry.clientPath = file.clientPath;
                patchtrust::DigestOfFile((server / "2.0.0.1" / file.path).string(), entry.sha256, entry.length);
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

    int Checks(const std::string& version) const { return Requested("/Update.aspx?v=" + version); }
    int MainProgramDownloads() const { return Requested("/Update/2.0.0.1/Release/Parl.exe"); }

    int MayIReplace() const
    {
        return platform::ReadProfileInt("Parl", "MayIReplace", -1, (sandbox.Upgrade() / "patch.ini").string());
    }

    std::string RecordedVersion() const
    {
        return platform::ReadProfileString("Parl", "Version", "", (sandbox.Release() / "version.ini").string());
    }

    handover::HandOverRecord Outcome() const { return handover::ReadHandOverRecord(sandbox.Upgrade().string()); }

    std::size_t Told(const std::string& box) const { return testsupport::Occurrences(sandbox.Output(), box); }

    pid_t StartParl() const { return sandbox.Start(sandbox.Release() / "Parl.exe", sandbox.Release()); }

    // A main program that hands over exits at once; the chain it started
    // ends every main program still running, so a slow exit (under a
    // sanitizer's leak check, say) may end by SIGKILL instead.
    static bool HandsOverAndEnds(pid_t parl)
    {
        const int code = testsupport::WaitForChild(parl, 30000);
        return code == 0 || code == 128 + SIGKILL;
    }

    // The sandbox's processes of one program (all of them are this test's).
    static std::vector<int> Running(const std::string& programFileName)
    {
        std::vector<platform::ProcessEntry> processes;
        platform::TakeProcessSnapshot(processes);
        std::vector<int> found;
        for (const platform::ProcessEntry& process : processes) {
            if (process.programFileName == programFileName) {
                found.push_back(process.processId);
            }
        }
        return found;
    }

    // Ends every main program of the sandbox, the one this test started and
    // any the installer started again.
    void EndMainPrograms() const
    {
        for (const int process : Running("Parl.exe")) {
            ::kill(process, SIGKILL);
        }
        EXPECT_TRUE(WaitFor([] { return Running("Parl.exe").empty(); }, 10000));
        while (::waitpid(-1, nullptr, WNOHANG) > 0) {
        }
    }

    // Starts the main program and lets it run until its upgrade check, the
    // last step of its start, has asked the service; then ends it. The
    // check asks for what is newer than `version`.
    void RunUntilChecked(const std::string& version = "2.0.0.0")
    {
        const int before = Checks(version);
        StartParl();
        EXPECT_TRUE(WaitFor([&] { return Checks(version) > before; })) << sandbox.Output();
        EndMainPrograms();
    }

    // Starts the main program and lets it run until its upgrade check has
    // found the offered version held back after a failure; then ends it.
    void RunUntilHeldBack()
    {
        const std::string heldBack = "upgrade check: 2.0.0.1 was not installed lately";
        const std::size_t before = testsupport::Occurrences(sandbox.Output(), heldBack);
        StartParl();
        EXPECT_TRUE(WaitFor([&] { return testsupport::Occurrences(sandbox.Output(), heldBack) > before; }))
            << sandbox.Output();
        EndMainPrograms();
    }

    // A run that downloads the upgrade; it is ended once the upgrade waits.
    void DownloadTheUpgrade()
    {
        StartParl();
        ASSERT_TRUE(WaitFor([this] { return MayIReplace() == 1; })) << sandbox.Output();
        EndMainPrograms();
    }

    // The time a failed version waits, as if it had passed.
    void LetTheBackOffPass() const
    {
        handover::HandOverRecord record = Outcome();
        record.time -= 8 * 24 * 60 * 60;
        record.retryAfter = record.time + 24 * 60 * 60;
        handover::WriteHandOverRecord(sandbox.Upgrade().string(), record);
    }

    testsupport::MaintenanceSandbox sandbox;
    testsupport::SignedUpgrade upgrade;
    fs::path server;
    std::unique_ptr<testsupport::WebService> service;
};

class UpgradeRoundTrip : public ::testing::Test, public UpgradeMachine {
protected:
    void SetUp() override { Prepare(); }
};

} // namespace upgradetest
