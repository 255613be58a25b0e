#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <future>
#include <thread>

#include "PatchscoutFixture.h"
#include "WebService.h"
#include "WholeRunFixture.h"
#include "platform/Ini.h"
#include "upgrade/Upgrade.h"

using testsupport::ReadWholeFile;
using testsupport::WebService;
using testsupport::WriteWholeFile;

namespace {

// The upgrade check of a whole run, which reports when it has ended.
class ObservedUpgrade : public CUpgrade {
public:
    std::promise<void> ended;

    int Run() override
    {
        const int result = CUpgrade::Run();
        ended.set_value();
        return result;
    }
};

// A whole run against the loopback service whose update page offers 2.0.0.1
// (Patchscout on the two-version tree), then the next start of the built
// program, which hands the upgrade over to Procreaper.
class UpgradeRunTest : public PatchscoutFixture, public WholeRunTest {
protected:
    void SetUp() override
    {
        PatchscoutFixture::SetUp();
        testsupport::WebServiceSettings settings;
        settings.patchRoot = Root();
        settings.updatePage = [this](const std::string& version) { return m_module->PatchList(version); };
        service = std::make_unique<WebService>(settings);
        ASSERT_TRUE(service->Start());
        WriteSetting("UpdatePort", std::to_string(service->Port()));
        WriteServiceSettings("ServiceHost=127.0.0.1\r\nServicePort=" + std::to_string(service->Port()) +
                             "\r\nPatchKey=" + patchtrust::ToHex(m_publicKey.data(), m_publicKey.size()) + "\r\n");
        InstallUpgradeCheckMaker([this] {
            auto check = std::make_shared<ObservedUpgrade>();
            checkEnded = check->ended.get_future();
            return check;
        });
    }
    void TearDown() override { InstallUpgradeCheckMaker(nullptr); }

    std::unique_ptr<WebService> service;
    std::future<void> checkEnded;
};

// Starts the built program in the installation's Release folder, as the
// learner's next start; its exit code, or -1 when it still runs after the
// limit (it is then ended).
int RunParl(const std::filesystem::path& release, const std::string& lockFolder, int limitMs)
{
    // The program works in its own folder: it runs from the installation.
    const std::filesystem::path parl = release / "Parl.exe";
    std::filesystem::copy_file(PARL_EXE, parl, std::filesystem::copy_options::overwrite_existing);
    const pid_t pid = ::fork();
    if (pid == 0) {
        const int output = ::open((release / "parl-output").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        ::dup2(output, STDOUT_FILENO);
        ::dup2(output, STDERR_FILENO);
        if (::chdir(release.c_str()) != 0) {
            ::_exit(90);
        }
        ::setenv("QUORVELLAN_BACKEND", "headless", 1);
        ::setenv("QUORVELLAN_LOCK_DIR", lockFolder.c_str(), 1);
        // The hand-over records the installation in a key store of the test's.
        ::setenv("QUORVELLAN_REGISTRY_DIR", (lockFolder + "/registry").c_str(), 1);
        ::execl(parl.c_str(), parl.c_str(), static_cast<char*>(nullptr));
        ::_exit(91);
    }
    for (int waited = 0; waited <= limitMs; waited += 10) {
        int status = 0;
        if (::waitpid(pid, &status, WNOHANG) == pid) {
            return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    ::kill(pid, SIGKILL);
    ::waitpid(pid, nullptr, 0);
    return -1;
}

} // namespace

TEST_F(UpgradeRunTest, AnUpgradeFoundDuringARunIsHandedToTheInstallerAtTheNextStart)
{
    ASSERT_TRUE(Start(true));
    ASSERT_EQ(checkEnded.wait_for(std::chrono::seconds(30)), std::future_status::ready);
    Quit();

    const std::string listPath = (tree.Upgrade() / "patch.ini").string();
    EXPECT_EQ(platform::ReadProfileInt("Parl", "MayIReplace", -1, listPath), 1);
    patchtrust::PatchList list;
    ASSERT_EQ(Verify(ReadWholeFile(listPath), list), patchtrust::ListVerdict::Verified);
    for (const patchtrust::PatchEntry& entry : list.entries) {
        EXPECT_EQ(patchtrust::CheckDownloadedFile((tree.Upgrade() / entry.fileName).string(), entry),
                  patchtrust::FileVerdict::Matches)
            << entry.fileName;
    }
    EXPECT_EQ(service->Reports().size(), 1u) << "the run's report went to the same service";

    // The next start: Procreaper (a stand-in that leaves a mark) takes over.
    const auto procreaper = tree.Release() / "Procreaper.exe";
    WriteWholeFile(procreaper, "#!/bin/sh\ntouch started-by-parl\n");
    ::chmod(procreaper.c_str(), 0755);
    const auto installer = tree.Release() / "Replace.exe";
    WriteWholeFile(installer, "#!/bin/sh\n");
    ::chmod(installer.c_str(), 0755);
    testsupport::TempFolder lock;
    EXPECT_EQ(RunParl(tree.Release(), lock.Path().string(), 20000), 0);
    bool started = false;
    for (int waited = 0; waited < 5000 && !started; waited += 10) {
        started = std::filesystem::exists(tree.Release() / "started-by-parl");
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    EXPECT_TRUE(started);
}

TEST_F(UpgradeRunTest, QuittingWhileTheCheckWaitsOnTheServiceEndsTheRunAtOnce)
{
    service->SetFault("/Update/", testsupport::Fault{testsupport::FaultKind::Stall});
    ASSERT_TRUE(Start(true));
    bool held = false;
    for (int waited = 0; waited < 20000 && !held; waited += 10) {
        for (const auto& request : service->Requests()) {
            held = held || request.target.rfind("/Update/", 0) == 0;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    ASSERT_TRUE(held);

    const auto quit = std::chrono::steady_clock::now();
    Quit();
    EXPECT_LT(std::chrono::steady_clock::now() - quit, std::chrono::seconds(5)) << "a transfer times out after 60 s";
    EXPECT_EQ(platform::ReadProfileInt("Parl", "MayIReplace", -1, (tree.Upgrade() / "patch.ini").string()), 0);
    EXPECT_EQ(service->Reports().size(), 1u);
}

// The genuine list from 2.0.0.1 to 2.0.0.2 carries the one file that changed
// between them. Served to this 2.0.0.0 installation, it was once downloaded
// and handed over, and the installer recorded 2.0.0.2 over a tree of
// 2.0.0.0, which the service then never offered to mend. Now the run keeps
// neither the list nor a download, and nothing waits for the next start.
TEST_F(UpgradeRunTest, AListMadeForAnotherVersionIsNotDownloadedForTheNextStart)
{
    std::filesystem::copy(Root() / "2.0.0.1", Root() / "2.0.0.2", std::filesystem::copy_options::recursive);
    WriteFile("2.0.0.2/Release/libnew.so", "new library of 2.0.0.2");
    WriteSetting("LastVersionNumber", "2.0.0.2");
    const auto replayed = m_module->PatchList("2.0.0.1");
    ASSERT_TRUE(replayed.has_value());
    service->ServeRaw("/Update.aspx?v=2.0.0.0", "HTTP/1.1 200 OK\r\nContent-Length: " +
                                                    std::to_string(replayed->size()) + "\r\n\r\n" + *replayed);

    ASSERT_TRUE(Start(true));
    ASSERT_EQ(checkEnded.wait_for(std::chrono::seconds(30)), std::future_status::ready);
    Quit();

    EXPECT_NE(platform::ReadProfileInt("Parl", "MayIReplace", -1, (tree.Upgrade() / "patch.ini").string()), 1);
    EXPECT_FALSE(std::filesystem::exists(tree.Upgrade() / "libnew.so"));
    for (const auto& request : service->Requests()) {
        EXPECT_NE(request.target.rfind("/Update/", 0), 0u) << request.target << " was downloaded";
    }
}
