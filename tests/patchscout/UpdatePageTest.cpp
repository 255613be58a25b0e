/*
 * Serves the fixture's server tree from a loopback WebService and fetches from it through the
 * Netfetch httpc client, in the way the upgrade check would. Each update-page request is answered
 * by the loaded module's PatchList. SetUp starts the service before it writes UpdatePort, because
 * the port is known only after Start. It also moves the working folder into a scratch "client"
 * folder, so downloads given relative names land there. TearDown closes the client before it stops
 * the service, and then restores the working folder. The tests cover a full download and check, a
 * chunked answer, a file forged on the way, and a version parameter that the page refuses.
 */
#include <memory>
#include <string>

#include "Netfetch.h"
#include "PatchscoutFixture.h"
#include "WebService.h"

// The update page on the loopback web service, asked through Netfetch as the
// upgrade check asks it: the list is verified, every listed file fetched and
// checked against its entry.
namespace {

using patchtrust::FileVerdict;
using patchtrust::ListVerdict;
using testsupport::Fault;
using testsupport::FaultKind;

// Lets unique_ptr release the session through _httpc_Close instead of delete.
struct SessionCloser {
    void operator()(httpc_Session* session) const { _httpc_Close(session); }
};

class UpdatePageTest : public PatchscoutFixture {
protected:
    void SetUp() override
    {
        PatchscoutFixture::SetUp();
        testsupport::WebServiceSettings settings;
        settings.patchRoot = Root();
        // The lambda captures `this`, so each request asks the module that is loaded at that
        // moment.
        settings.updatePage = [this](const std::string& version) { return m_module->PatchList(version); };
        m_service = std::make_unique<testsupport::WebService>(settings);
        ASSERT_TRUE(m_service->Start());
        WriteSetting("UpdatePort", std::to_string(m_service->Port()));
        m_client.reset(_httpc_Create());
        ASSERT_NE(m_client, nullptr);
        // The previous folder is saved here, so that TearDown can return to it.
        m_previousFolder = std::filesystem::current_path();
        std::filesystem::create_directories(m_folder.Path() / "client");
        std::filesystem::current_path(m_folder.Path() / "client");
    }

    void TearDown() override
    {
        // The client is released first, while the service it talks to is still running.
        m_client.reset();
        m_service.reset();
        std::filesystem::current_path(m_previousFolder);
    }

    // GETs the URL and keeps the body in `destination`, as the upgrade check
    // does; false unless the status is 200.
    bool Download(const std::string& url, const std::string& destination)
    {
        if (_httpc_IssueHttpRequest(m_client.get(), url.c_str(), 0, nullptr, 0) != HTTPC_OK) {
            return false;
        }
        std::int32_t code = 0;
        char reason[HTTPC_TEXT_BUFFER_SIZE];
        // A status call that fails, or any status other than 200, gives false. The status stays
        // readable afterwards, and the refused-version test relies on this.
        if (_httpc_GetHttpStatus(m_client.get(), &code, reason) != 0 || code != 200) {
            return false;
        }
        std::int32_t kind = -1;
        std::int32_t length = 0;
        const char* body = _httpc_GetResponseBody(m_client.get(), &kind, &length);
        // The client hands back the body either in memory with its length, or as a path to a file
        // it has saved. That file is then moved to `destination` rather than copied.
        if (kind == HTTPC_BODY_IN_MEMORY) {
            testsupport::WriteWholeFile(destination, std::string(body, static_cast<std::size_t>(length)));
        } else {
            std::filesystem::rename(body, destination);
        }
        return true;
    }

    std::unique_ptr<testsupport::WebService> m_service;
    std::unique_ptr<httpc_Session, SessionCloser> m_client;
    std::filesystem::path m_previousFolder;
};

TEST_F(UpdatePageTest, ListedFilesArriveAndMatchTheirEntries)
{
    ASSERT_TRUE(Download(m_service->BaseUrl() + "/Update.aspx?v=2.0.0.0", "patch.ini"));
    patchtrust::PatchList list;
    ASSERT_EQ(patchtrust::VerifyPatchListFile("patch.ini", m_publicKey, list), ListVerdict::Verified);
    // The six entries are the four changed files (Parl.exe, big.bin, a.mp3, top.ini) and the two
    // added ones (new.fcf, libnew.so).
    ASSERT_EQ(list.entries.size(), 6u);
    for (const auto& entry : list.entries) {
        SCOPED_TRACE(entry.url);
        ASSERT_TRUE(Download(entry.url, entry.fileName));
        // Each entry is checked with the length and digest it was signed with, and SCOPED_TRACE
        // names the URL of any entry that fails.
        EXPECT_EQ(patchtrust::CheckDownloadedFile(entry.fileName, entry), FileVerdict::Matches);
    }
}

TEST_F(UpdatePageTest, ChunkedAnswersCarryTheSameList)
{
    ASSERT_TRUE(Download(m_service->BaseUrl() + "/Update.aspx?v=2.0.0.0", "plain.ini"));
    // The fault is set on "/" only after the plain copy has been taken, so the two downloads can
    // be compared.
    m_service->SetFault("/", Fault{FaultKind::Chunked, 0, 0, 100});
    ASSERT_TRUE(Download(m_service->BaseUrl() + "/Update.aspx?v=2.0.0.0", "chunked.ini"));
    // A chunked answer has to be reassembled into exactly the same bytes as the plain one.
    EXPECT_EQ(testsupport::ReadWholeFile("chunked.ini"), testsupport::ReadWholeFile("plain.ini"));
    patchtrust::PatchList list;
    EXPECT_EQ(patchtrust::VerifyPatchListFile("chunked.ini", m_publicKey, list), ListVerdict::Verified);
}

TEST_F(UpdatePageTest, FileReplacedOnTheWayIsRefused)
{
    ASSERT_TRUE(Download(m_service->BaseUrl() + "/Update.aspx?v=2.0.0.0", "patch.ini"));
    patchtrust::PatchList list;
    ASSERT_EQ(patchtrust::VerifyPatchListFile("patch.ini", m_publicKey, list), ListVerdict::Verified);
    const auto& entry = list.entries.at(3); // Release/Parl.exe
    ASSERT_EQ(entry.fileName, "Parl.exe");
    std::string forged = testsupport::ReadWholeFile(Root() / "2.0.0.1" / "Release" / "Parl.exe");
    forged[0] = 'P';
    // Only the path from "/Update/" on is kept, which is what ServeRaw is keyed by.
    const std::string target = entry.url.substr(entry.url.find("/Update/"));
    // A well-formed 200 answer with a correct Content-Length, so Download succeeds and only the
    // content check can refuse the file.
    m_service->ServeRaw(target, "HTTP/1.1 200 OK\r\nContent-Length: " + std::to_string(forged.size()) + "\r\n\r\n" +
                                    forged);
    ASSERT_TRUE(Download(entry.url, entry.fileName));
    EXPECT_EQ(patchtrust::CheckDownloadedFile(entry.fileName, entry), FileVerdict::WrongDigest);
}

TEST_F(UpdatePageTest, PageRefusesAVersionThatIsNotDigitsAndDots)
{
    EXPECT_FALSE(Download(m_service->BaseUrl() + "/Update.aspx?v=..%2F2.0.0.1", "patch.ini"));
    std::int32_t code = 0;
    char reason[HTTPC_TEXT_BUFFER_SIZE];
    // The session still holds the status of the refused request.
    ASSERT_EQ(_httpc_GetHttpStatus(m_client.get(), &code, reason), 0);
    EXPECT_EQ(code, 400);
}

} // namespace
