/*
 * Runs CUpgrade against a loopback WebService that serves the fixture's server tree and then
 * checks what the run left behind: patch.ini and its MayIReplace flag in the upgrade folder, the
 * other downloaded files, the library's download file, target folders, and the request targets the
 * service logged. SetUp starts one service and writes its address and the fixture's public key
 * into the installation's service.ini. Tests that need a different page start another service or
 * replace single targets with raw answers. StartService repoints the installation each time it
 * runs, so the most recently started service is the one the next check talks to.
 */
#include <chrono>
#include <functional>
#include <future>
#include <memory>
#include <set>
#include <thread>

#include "Netfetch.h"
#include "PatchscoutFixture.h"
#include "WebService.h"
#include "platform/Ini.h"
#include "upgrade/Upgrade.h"

using testsupport::Fault;
using testsupport::FaultKind;
using testsupport::InstallationTree;
using testsupport::ReadWholeFile;
using testsupport::WebService;
using testsupport::WriteWholeFile;

namespace {

// An already verified list at the installed version with no patches and the flag at 0. Tests write
// it before a run and compare it byte for byte afterwards to see whether the check kept it.
constexpr const char* kOldList = "[Parl]\r\nVersion=2.0.0.0\r\nMayIReplace=0\r\n\r\n[Patch]\r\nCount=0\r\n\r\n";

// The update page of a loopback service on the two-version server tree of
// PatchscoutFixture (2.0.0.1 adds an empty file here), signing with the
// fixture's key; the installation's service.ini names the service and the
// public key.
class UpgradeCheckTest : public PatchscoutFixture {
protected:
    // Unset before the fixture's setup, so every test starts without this variable in its
    // environment.
    void SetUp() override
    {
        ::unsetenv("QUORVELLAN_NETFETCH_TIMEOUT_MS");
        PatchscoutFixture::SetUp();
        WriteFile("2.0.0.1/Data/empty.txt", "");
        service = StartService();
        ASSERT_NE(service, nullptr);
        // Written after StartService, which has already put the service's host and port into the
        // same service.ini.
        WriteInstallationKey(m_publicKey);
    }

    // Returns nullptr when the service cannot start, which callers turn into an ASSERT. On success
    // it records the port both as the fixture's UpdatePort setting and in service.ini, so the
    // list's URLs and the client both name this service.
    std::unique_ptr<WebService> StartService()
    {
        testsupport::WebServiceSettings settings;
        settings.patchRoot = Root();
        // Captures this, so the page asks the fixture's module for the list matching whatever
        // version the client sent.
        settings.updatePage = [this](const std::string& version) { return m_module->PatchList(version); };
        auto started = std::make_unique<WebService>(settings);
        if (!started->Start()) {
            return nullptr;
        }
        WriteSetting("UpdatePort", std::to_string(started->Port()));
        PointAt(started->Port());
        return started;
    }

    // Also used to aim the installation at a port whose service has already been stopped.
    void PointAt(std::uint16_t port)
    {
        platform::WriteProfileString("Service", "ServiceHost", "127.0.0.1", ServiceIni());
        platform::WriteProfileString("Service", "ServicePort", std::to_string(port), ServiceIni());
    }

    void WriteInstallationKey(const patchtrust::PublicKey& key)
    {
        // Stored as hex; AnInstallationWithoutAUsableKeyLooksForNothing overwrites this value with
        // empty, short or non-hex text.
        platform::WriteProfileString("Service", "PatchKey", patchtrust::ToHex(key.data(), key.size()), ServiceIni());
    }

    std::string ServiceIni() const { return (tree.Release() / "service.ini").string(); }
    std::filesystem::path ListFile() const { return tree.Upgrade() / "patch.ini"; }

    // The list the page sends a 2.0.0.0 client.
    std::string ServedList() const { return m_module->PatchList("2.0.0.0").value_or(""); }

    // Builds a complete raw HTTP reply whose Content-Length is the body's byte count; an empty
    // body gives "Content-Length: 0" and no bytes after the blank line.
    static std::string Answer(const std::string& body)
    {
        return "HTTP/1.1 200 OK\r\nContent-Length: " + std::to_string(body.size()) + "\r\n\r\n" + body;
    }

    // A second service whose update page answers with exactly these bytes,
    // and whose patch files are the server tree's.
    std::unique_ptr<WebService> ServiceAnsweringList(const std::string& listText)
    {
        auto raw = StartService();
        if (raw != nullptr) {
            raw->ServeRaw("/Update.aspx?v=2.0.0.0", Answer(listText));
        }
        return raw;
    }

    // Request targets in the order the service received them; the list request comes first.
    std::vector<std::string> Targets(const WebService& from) const
    {
        std::vector<std::string> targets;
        for (const auto& request : from.Requests()) {
            targets.push_back(request.target);
        }
        return targets;
    }

    // Yields -1 when patch.ini or its key is absent, so a test can tell "no list kept" apart from
    // "list kept with the flag at 0".
    int MayIReplace() const { return platform::ReadProfileInt("Parl", "MayIReplace", -1, ListFile().string()); }

    // Files in the upgrade folder but patch.ini.
    std::set<std::string> Downloads() const
    {
        std::set<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(tree.Upgrade())) {
            // Only patch.ini is left out, so a leftover such as patch.ini.new still counts as a
            // download.
            if (entry.path().filename() != "patch.ini") {
                names.insert(entry.path().filename().string());
            }
        }
        return names;
    }

    void EmptyTheUpgradeFolder() const
    {
        std::filesystem::remove_all(tree.Upgrade());
        std::filesystem::create_directories(tree.Upgrade());
    }

    // The page answers with `listText`: the list kept before stays, nothing
    // is downloaded and nothing waits for the installer.
    void ExpectListNotUsed(const std::string& listText, const char* what)
    {
        // Seeding the old list first makes "kept the list" and "wrote nothing" the same observable
        // outcome.
        WriteWholeFile(ListFile(), kOldList);
        auto page = ServiceAnsweringList(listText);
        ASSERT_NE(page, nullptr);

        CUpgrade check;
        check.Run();

        EXPECT_EQ(ReadWholeFile(ListFile()), kOldList) << what;
        // Exactly one request means only the list page was fetched and no patch file was
        // requested.
        EXPECT_EQ(Targets(*page).size(), 1u) << what << ": nothing downloaded";
        EXPECT_TRUE(Downloads().empty()) << what;
        EXPECT_EQ(MayIReplace(), 0) << what;
    }

    InstallationTree tree;
    std::unique_ptr<WebService> service;
};

std::string ServerPathOf(const std::string& url)
{
    const std::string marker = "/Update/";
    return url.substr(url.find(marker) + marker.size());
}

} // namespace

TEST_F(UpgradeCheckTest, ANewerVersionIsDownloadedCheckedAndLeftForTheInstaller)
{
    CUpgrade check;
    EXPECT_EQ(check.Run(), 0);

    patchtrust::PatchList list;
    ASSERT_EQ(Verify(ReadWholeFile(ListFile()), list), patchtrust::ListVerdict::Verified);
    EXPECT_EQ(list.version, "2.0.0.1");
    EXPECT_EQ(list.mayIReplace, 1);
    // Seven entries plus the single list request give the eight targets checked next.
    ASSERT_EQ(list.entries.size(), 7u);
    const auto targets = Targets(*service);
    ASSERT_EQ(targets.size(), 8u);
    EXPECT_EQ(targets[0], "/Update.aspx?v=2.0.0.0");
    std::set<std::string> expectedNames;
    for (const auto& entry : list.entries) {
        expectedNames.insert(entry.fileName);
        EXPECT_EQ(ReadWholeFile(tree.Upgrade() / entry.fileName), ReadWholeFile(Root() / ServerPathOf(entry.url)))
            << entry.fileName;
    }
    EXPECT_EQ(Downloads(), expectedNames) << "nothing else is left in the folder";
    // big.bin is 3000 bytes, and the check expects it to pass through the library's download file,
    // which must then be gone.
    EXPECT_EQ(std::filesystem::file_size(tree.Upgrade() / "big.bin"), 3000u) << "through the download file";
    EXPECT_EQ(std::filesystem::file_size(tree.Upgrade() / "empty.txt"), 0u) << "an empty file is a file";
    EXPECT_FALSE(std::filesystem::exists(tree.Release() / HTTPC_DOWNLOAD_FILE_NAME));
    EXPECT_TRUE(std::filesystem::is_directory(tree.Data() / "sounds" / "zel_1")) << "the target folders exist";
}

TEST_F(UpgradeCheckTest, ANewestVersionThatIsNotNewerDownloadsNothing)
{
    // A newest version equal to the installed one, and one older than it: the signed list is still
    // stored, but the flag stays 0 and only the list page is requested.
    for (const char* newest : {"2.0.0.0", "1.9.9.9"}) {
        auto page = StartService();
        ASSERT_NE(page, nullptr);
        WriteSetting("LastVersionNumber", newest);
        WriteWholeFile(ListFile(), kOldList);

        CUpgrade check;
        check.Run();

        patchtrust::PatchList list;
        ASSERT_EQ(Verify(ReadWholeFile(ListFile()), list), patchtrust::ListVerdict::Verified) << newest;
        EXPECT_EQ(list.version, newest);
        EXPECT_EQ(MayIReplace(), 0) << newest;
        EXPECT_EQ(Targets(*page), std::vector<std::string>{"/Update.aspx?v=2.0.0.0"}) << newest;
        EXPECT_TRUE(Downloads().empty()) << newest;
    }
}

TEST_F(UpgradeCheckTest, AListThatIsNotSignedWithTheInstallationsKeyIsNotKept)
{
    const std::string signedList = ServedList();
    ASSERT_FALSE(signedList.empty());
    patchtrust::PatchList parsed;
    ASSERT_EQ(Verify(signedList, parsed), patchtrust::ListVerdict::Verified);

    patchtrust::PublicKey otherPublic{};
    patchtrust::SecretKey otherSecret{};
    ASSERT_TRUE(patchtrust::GenerateKeyPair(otherPublic, otherSecret));
    std::string changedUrl = signedList;
    // Changes one character of a URL after signing; "libnew.so" is 9 characters long.
    changedUrl.replace(changedUrl.find("libnew.so"), 9, "libnex.so");
    std::string changedDigest = signedList;
    const std::size_t digest = changedDigest.find("Sha256=") + 7;
    // Flips the first hex digit of the first digest. A '0' becomes '1' and anything else becomes
    // '0', so the digit always changes.
    changedDigest[digest] = changedDigest[digest] == '0' ? '1' : '0';
    // Built from a genuine entry but with no signature section at all.
    const std::string unsignedList = "[Parl]\r\nVersion=2.0.0.1\r\nMayIReplace=0\r\n\r\n[Patch0]\r\nUrl=" +
                                     parsed.entries[0].url + "\r\nFileName=" + parsed.entries[0].fileName +
                                     "\r\nClientPath=" + parsed.entries[0].clientPath +
                                     "\r\n\r\n[Patch]\r\nCount=1\r\n\r\n";

    struct Case {
        const char* what;
        std::string list;
    };
    for (const Case& item : {Case{"signed with another key", *patchtrust::WriteSignedPatchList(parsed, otherSecret)},
                             Case{"a URL changed", changedUrl}, Case{"a digest changed", changedDigest},
                             Case{"unsigned", unsignedList}, Case{"not a list", "<html>busy</html>"}}) {
        ExpectListNotUsed(item.list, item.what);
    }
}

// A list carries only the files that changed between its two versions. The
// genuine list from 2.0.0.1 to 2.0.0.2, replayed to this 2.0.0.0
// installation, once had it download the one file that changed and hand it
// to the installer, which then recorded 2.0.0.2 over a tree of 2.0.0.0 that
// the service never offered to mend. Neither is a list of the older form
// used, which does not say what it upgrades, nor one whose version is not
// four numbers (installed, it could not be recorded, and was installed
// again at every start).
TEST_F(UpgradeCheckTest, AListThatDoesNotUpgradeTheInstalledVersionIsNotUsed)
{
    std::filesystem::copy(Root() / "2.0.0.1", Root() / "2.0.0.2", std::filesystem::copy_options::recursive);
    WriteFile("2.0.0.2/Data/new.fcf", "context of 2.0.0.2");
    WriteSetting("LastVersionNumber", "2.0.0.2");
    const std::string madeFor2001 = m_module->PatchList("2.0.0.1").value_or("");
    patchtrust::PatchList olderForm;
    ASSERT_EQ(Verify(madeFor2001, olderForm), patchtrust::ListVerdict::Verified);
    ASSERT_EQ(olderForm.fromVersion, "2.0.0.1");
    ASSERT_EQ(olderForm.entries.size(), 1u);
    // Clearing fromVersion turns the otherwise genuine list into the older form, which is then
    // re-signed with the fixture's own key.
    olderForm.fromVersion.clear();
    WriteSetting("LastVersionNumber", "2.0.0.1");
    std::string notFourNumbers = ServedList();
    notFourNumbers = notFourNumbers.substr(0, notFourNumbers.find("[Signature]"));
    notFourNumbers.replace(notFourNumbers.find("Version=2.0.0.1\r\n"), 17, "Version=2.0.0.2b\r\n");

    struct Case {
        const char* what;
        std::string list;
    };
    for (const Case& item : {Case{"made for 2.0.0.1", madeFor2001},
                             Case{"of the older form", *patchtrust::WriteSignedPatchList(olderForm, m_secretKey)},
                             Case{"of version 2.0.0.2b", *patchtrust::SignListText(notFourNumbers, m_secretKey)}}) {
        // Each case starts from an empty upgrade folder, so nothing a previous case downloaded can
        // be counted.
        EmptyTheUpgradeFolder();
        ExpectListNotUsed(item.list, item.what);
    }
}

// The library's download file is this check's alone; one that a run ended
// half-way through a transfer left behind goes before the next check does
// anything else.
TEST_F(UpgradeCheckTest, ADownloadFileLeftByAnEndedRunIsRemoved)
{
    struct Case {
        const char* what;
        const char* patchKey;
    };
    // In the second case the empty key makes the check request nothing, so the leftover must go
    // before the key is even looked at.
    for (const Case& item : {Case{"nothing newer", nullptr}, Case{"no patch key", ""}}) {
        WriteSetting("LastVersionNumber", "2.0.0.0"); // a short list: it stays in memory
        if (item.patchKey != nullptr) {
            platform::WriteProfileString("Service", "PatchKey", item.patchKey, ServiceIni());
        }
        WriteWholeFile(tree.Release() / HTTPC_DOWNLOAD_FILE_NAME, std::string(300000, 'x'));

        CUpgrade check;
        check.Run();

        EXPECT_FALSE(std::filesystem::exists(tree.Release() / HTTPC_DOWNLOAD_FILE_NAME)) << item.what;
    }
}

TEST_F(UpgradeCheckTest, AnInstallationWithoutAUsableKeyLooksForNothing)
{
    // A key that is empty, too short, or not hex at all. Comparing request counts before and after
    // shows the check made no request.
    for (const char* key : {"", "12ab", "not hexadecimal at all"}) {
        platform::WriteProfileString("Service", "PatchKey", key, ServiceIni());
        const auto before = service->Requests().size();
        CUpgrade check;
        check.Run();
        EXPECT_EQ(service->Requests().size(), before) << key;
        EXPECT_FALSE(std::filesystem::exists(ListFile())) << key;
    }
}

TEST_F(UpgradeCheckTest, AFileThatDoesNotMatchTheListIsNotInstalled)
{
    const std::string original = ReadWholeFile(Root() / "2.0.0.1/Data/new.fcf");
    std::string sameLength = original;
    // Flipping the lowest bit of the last byte keeps the length but changes the content. The other
    // two cases are one byte too long and empty.
    sameLength.back() = static_cast<char>(sameLength.back() ^ 1);

    for (const std::string& served : {sameLength, original + "!", std::string()}) {
        EmptyTheUpgradeFolder();
        auto page = StartService(); // the list's URLs name this service
        ASSERT_NE(page, nullptr);
        // The page's flag is not taken: a list that arrives with it set must
        // not hand unchecked files to the installer either.
        std::string listWithFlag = ServedList();
        // The served list differs from the fixture's only in this flag; "MayIReplace=0" is 13
        // characters.
        listWithFlag.replace(listWithFlag.find("MayIReplace=0"), 13, "MayIReplace=1");
        page->ServeRaw("/Update.aspx?v=2.0.0.0", Answer(listWithFlag));
        page->ServeRaw("/Update/2.0.0.1/Data/new.fcf", Answer(served));

        CUpgrade check;
        check.Run();

        EXPECT_EQ(MayIReplace(), 0) << served;
        EXPECT_FALSE(std::filesystem::exists(tree.Upgrade() / "new.fcf")) << "a refused download is removed";
        // No target folders may be made before every file matches.
        EXPECT_FALSE(std::filesystem::exists(tree.Data() / "sounds")) << "no target folders";
    }
}

TEST_F(UpgradeCheckTest, AListThatNamesAFileTwiceIsNotInstalled)
{
    patchtrust::PatchList list;
    ASSERT_EQ(Verify(ServedList(), list), patchtrust::ListVerdict::Verified);
    ASSERT_GE(list.entries.size(), 2u);
    // Two entries share one file name, and the list is re-signed with the fixture's key so the
    // signature itself is valid.
    list.entries[1].fileName = list.entries[0].fileName;
    const auto twice = patchtrust::WriteSignedPatchList(list, m_secretKey);
    ASSERT_TRUE(twice.has_value());
    auto page = ServiceAnsweringList(*twice);
    ASSERT_NE(page, nullptr);

    CUpgrade check;
    check.Run();

    EXPECT_EQ(MayIReplace(), 0);
    // Only the list was requested, so the duplicate was found before any download began.
    EXPECT_EQ(Targets(*page).size(), 1u);
}

TEST_F(UpgradeCheckTest, AFailedListTransferLeavesEverythingAsItWas)
{
    struct Case {
        const char* what;
        Fault fault;
    };
    for (const Case& item : {Case{"cut off", Fault{FaultKind::CutOff}},
                             Case{"status 500", Fault{FaultKind::WrongStatus, 0, 500}},
                             Case{"status 404", Fault{FaultKind::WrongStatus, 0, 404}}}) {
        WriteWholeFile(ListFile(), kOldList);
        service->ClearFaults();
        // The fault is keyed by target prefix, so it applies to the list request whatever version
        // it carries.
        service->SetFault("/Update.aspx", item.fault);

        CUpgrade check;
        check.Run();

        EXPECT_EQ(ReadWholeFile(ListFile()), kOldList) << item.what;
        EXPECT_TRUE(Downloads().empty()) << item.what;
    }

    // Starting and then stopping a service yields a port where the service no longer answers, so
    // the connection itself fails.
    WebService gone;
    ASSERT_TRUE(gone.Start());
    const auto port = gone.Port();
    gone.Stop();
    PointAt(port);
    CUpgrade check;
    check.Run();
    EXPECT_EQ(ReadWholeFile(ListFile()), kOldList) << "no service";
}

TEST_F(UpgradeCheckTest, AFailedFileTransferLeavesTheFlagAtZeroAndMakesNoFolders)
{
    for (const Fault& fault : {Fault{FaultKind::CutOff}, Fault{FaultKind::WrongStatus, 0, 404}}) {
        EmptyTheUpgradeFolder();
        service->ClearFaults();
        service->SetFault("/Update/2.0.0.1/Data/big.bin", fault);

        CUpgrade check;
        check.Run();

        patchtrust::PatchList list;
        // The list fetched before big.bin is still stored and verifies; only the flag stays at 0.
        EXPECT_EQ(Verify(ReadWholeFile(ListFile()), list), patchtrust::ListVerdict::Verified);
        EXPECT_EQ(MayIReplace(), 0);
        EXPECT_FALSE(std::filesystem::exists(tree.Upgrade() / "big.bin")) << "no half file";
        EXPECT_FALSE(std::filesystem::exists(tree.Data() / "sounds"));
    }
}

TEST_F(UpgradeCheckTest, CancelEndsAStalledTransferAtOnce)
{
    struct Case {
        const char* stalled;
        bool oldListStays;
    };
    for (const Case& item : {Case{"/Update.aspx", true}, Case{"/Update/2.0.0.1/Data/big.bin", false}}) {
        EmptyTheUpgradeFolder();
        WriteWholeFile(ListFile(), kOldList);
        service->ClearFaults();
        service->SetFault(item.stalled, Fault{FaultKind::Stall});
        // Shared with the thread running UpgradeThreadProc, so the test can call Cancel while that
        // thread works.
        auto check = std::make_shared<CUpgrade>();
        auto running = std::async(std::launch::async, [check] { return UpgradeThreadProc(check); });

        // The transfer is stalled once the service holds its request.
        bool held = false;
        // Polls every 10 ms, up to 2000 times, for a request whose target starts with the stalled
        // path.
        for (int waited = 0; waited < 20000 && !held; waited += 10) {
            for (const auto& request : service->Requests()) {
                held = held || request.target.rfind(item.stalled, 0) == 0;
            }
            if (!held) {
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
            }
        }
        ASSERT_TRUE(held) << item.stalled;

        const auto cancelled = std::chrono::steady_clock::now();
        check->Cancel();
        // A transfer times out after 60 s: only the cancel ends it sooner.
        ASSERT_EQ(running.wait_for(std::chrono::seconds(30)), std::future_status::ready) << item.stalled;
        // Well under the transfer timeout, so only the cancel can have ended the stalled transfer.
        EXPECT_LT(std::chrono::steady_clock::now() - cancelled, std::chrono::seconds(5)) << item.stalled;
        EXPECT_EQ(MayIReplace(), 0) << item.stalled;
        // A stalled list keeps the old list. A stalled big.bin comes after the new list has
        // replaced it, so the comparison is false.
        EXPECT_EQ(ReadWholeFile(ListFile()) == kOldList, item.oldListStays) << item.stalled;
        EXPECT_FALSE(std::filesystem::exists(tree.Upgrade() / "big.bin")) << item.stalled;
    }
}

// Links planted where the check writes lead nowhere: a link at a download's
// name or at the library's download file is replaced by the new file, a
// linked upgrade folder takes no download, and no target folder is made
// through a linked level of the installation.
TEST_F(UpgradeCheckTest, LinksInTheUpgradeFolderOrTheInstallationAreNeverWrittenThrough)
{
    // Any file other than victim found here afterwards means something was written through a link.
    testsupport::TempFolder outside;
    const auto victim = outside.Path() / "victim";
    struct Case {
        const char* what;
        std::function<void()> plant;
        // True where the check is expected to finish and set the flag despite the planted link.
        bool installable;
    };
    const Case cases[] = {
        {"a link at a download's name",
         [&] { std::filesystem::create_symlink(victim, tree.Upgrade() / "libnew.so"); }, true},
        {"a link at the fetched list's name",
         [&] { std::filesystem::create_symlink(victim, tree.Upgrade() / "patch.ini.new"); }, true},
        {"a link at the download file",
         [&] { std::filesystem::create_symlink(victim, tree.Release() / HTTPC_DOWNLOAD_FILE_NAME); }, true},
        {"a linked upgrade folder",
         [&] {
             std::filesystem::remove_all(tree.Upgrade());
             std::filesystem::create_directory_symlink(outside.Path(), tree.Upgrade());
         },
         false},
        {"a linked level of a target folder",
         [&] {
             std::filesystem::remove_all(tree.Data() / "sounds");
             std::filesystem::create_directory_symlink(outside.Path(), tree.Data() / "sounds");
         },
         false},
    };
    // Each case first undoes what the previous one planted, so cases do not depend on their order.
    for (const Case& item : cases) {
        EmptyTheUpgradeFolder();
        std::filesystem::remove_all(tree.Data() / "sounds");
        std::filesystem::remove(tree.Release() / HTTPC_DOWNLOAD_FILE_NAME);
        WriteWholeFile(victim, "keep me");
        item.plant();

        CUpgrade check;
        check.Run();

        EXPECT_EQ(ReadWholeFile(victim), "keep me") << item.what;
        std::set<std::string> outsideNames;
        for (const auto& entry : std::filesystem::directory_iterator(outside.Path())) {
            outsideNames.insert(entry.path().filename().string());
        }
        EXPECT_EQ(outsideNames, std::set<std::string>{"victim"}) << item.what;
        if (item.installable) {
            EXPECT_EQ(MayIReplace(), 1) << item.what;
            EXPECT_FALSE(std::filesystem::is_symlink(tree.Upgrade() / "libnew.so")) << item.what;
        } else {
            // With a linked folder patch.ini may be missing entirely (giving -1), so only "not 1"
            // is required.
            EXPECT_NE(MayIReplace(), 1) << item.what;
        }
        // Removes only the links, never the folders they point to, before the upgrade folder is
        // made again.
        for (const auto& planted : {tree.Upgrade(), tree.Data() / "sounds"}) {
            if (std::filesystem::is_symlink(planted)) {
                std::filesystem::remove(planted);
            }
        }
        std::filesystem::create_directories(tree.Upgrade());
    }
}

// Nothing longer than it may be is taken: the list has a cap, a file the
// length the list signed for. What is refused is not left anywhere.
TEST_F(UpgradeCheckTest, AnOversizedListOrFileIsRefusedAndNotLeftBehind)
{
    // 2 MiB of 'x', larger than the cap the list may have.
    const std::string bigList(2u << 20, 'x');
    {
        WriteWholeFile(ListFile(), kOldList);
        auto page = ServiceAnsweringList(bigList);
        ASSERT_NE(page, nullptr);
        CUpgrade check;
        check.Run();
        EXPECT_EQ(ReadWholeFile(ListFile()), kOldList);
        EXPECT_TRUE(Downloads().empty());
        // A refused list leaves no trace in the download file either.
        EXPECT_FALSE(std::filesystem::exists(tree.Release() / HTTPC_DOWNLOAD_FILE_NAME));
    }
    // Two bodies for new.fcf, 200000 and 3000 bytes; both are expected to be refused.
    for (const std::string& served : {std::string(200000, 'y'), std::string(3000, 'z')}) {
        EmptyTheUpgradeFolder();
        auto page = StartService();
        ASSERT_NE(page, nullptr);
        page->ServeRaw("/Update/2.0.0.1/Data/new.fcf", Answer(served));

        CUpgrade check;
        check.Run();

        EXPECT_EQ(MayIReplace(), 0) << served.size();
        EXPECT_FALSE(std::filesystem::exists(tree.Upgrade() / "new.fcf")) << served.size();
        EXPECT_FALSE(std::filesystem::exists(tree.Release() / HTTPC_DOWNLOAD_FILE_NAME)) << served.size();
    }
}

// After an upgrade was installed the installation asks for what is newer
// than the version it now holds, and so is not offered the same upgrade
// again; a record that is not a version is passed over.
TEST_F(UpgradeCheckTest, TheInstalledVersionIsWhatTheCheckAsksFor)
{
    struct Case {
        const char* recorded;
        const char* asked;
        int mayIReplace;
    };
    for (const Case& item : {Case{"2.0.0.1", "/Update.aspx?v=2.0.0.1", 0}, Case{"1.0.0.0", "/Update.aspx?v=2.0.0.0", 1},
                             Case{"2.0.0.1&v=1", "/Update.aspx?v=2.0.0.0", 1},
                             Case{"2.0.1", "/Update.aspx?v=2.0.0.0", 1}, Case{"2.0.0.2b", "/Update.aspx?v=2.0.0.0", 1},
                             Case{"", "/Update.aspx?v=2.0.0.0", 1}}) {
        EmptyTheUpgradeFolder();
        // The recorded version sits in Release/version.ini, apart from service.ini.
        platform::WriteProfileString("Parl", "Version", item.recorded, (tree.Release() / "version.ini").string());
        auto page = StartService();
        ASSERT_NE(page, nullptr);

        CUpgrade check;
        check.Run();

        const auto targets = Targets(*page);
        ASSERT_FALSE(targets.empty()) << item.recorded;
        // Only the first target matters, because that is the list request carrying the version
        // asked for.
        EXPECT_EQ(targets[0], item.asked) << item.recorded;
        EXPECT_EQ(MayIReplace(), item.mayIReplace) << item.recorded;
    }
}
