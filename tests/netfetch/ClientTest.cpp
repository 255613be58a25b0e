/*
 * Drives the netfetch client against a local WebService that serves a small patch tree, with one
 * session handle per test, closed by a unique_ptr. The tests pin the exact request head the client
 * writes: path, query, Host without port, field order and replacement, and the POST length. They
 * check refusals that must happen before any connection, and where response bodies land: in memory
 * for the small file, in the download file in the installation's release folder for the large one.
 * Time-out, cut-off, stall and refused connection must fail, and the same handle must still serve
 * a request afterwards.
 */
#include <gtest/gtest.h>

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <memory>
#include <string>

#include "HttpSession.h"
#include "Netfetch.h"
#include "TempFolder.h"
#include "WebService.h"

namespace {

using testsupport::Fault;
using testsupport::FaultKind;

constexpr std::int32_t kShortTimeoutMs = 300;

// The same seed gives the same bytes, so a fetched body is compared with a fresh call instead of a
// stored copy; the bytes can include zeros.
std::string Bytes(std::size_t count, unsigned seed)
{
    std::string bytes(count, '\0');
    for (std::size_t i = 0; i < count; ++i) {
        seed = seed * 1103515245 + 12345;
        bytes[i] = static_cast<char>((seed >> 16) & 0xFF);
    }
    return bytes;
}

struct SessionCloser {
    // The deleter closes the handle even when an ASSERT returns from the test early.
    void operator()(httpc_Session* session) const { _httpc_Close(session); }
};
using Session = std::unique_ptr<httpc_Session, SessionCloser>;

class NetfetchClientTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        const auto patchRoot = m_installation.Root() / "server";
        std::filesystem::create_directories(patchRoot / "2.0.0.1" / "Data");
        testsupport::WriteWholeFile(patchRoot / "2.0.0.1" / "Data" / "small.bin", Bytes(100, 1));
        testsupport::WriteWholeFile(patchRoot / "2.0.0.1" / "Data" / "big.bin", Bytes(5000, 2));
        // The POST test expects "1" as the reply body, the value given here.
        m_service = std::make_unique<testsupport::WebService>(testsupport::WebServiceSettings{patchRoot, {}, "1"});
        ASSERT_TRUE(m_service->Start());
        m_session.reset(_httpc_Create());
        ASSERT_NE(m_session, nullptr);
        // A short time-out keeps each stall test well under a second.
        httpc_SetTimeout(*m_session, kShortTimeoutMs);
    }

    std::string Url(const std::string& path) const { return m_service->BaseUrl() + path; }

    // Method 0 is GET with no body; the result is one of the HTTPC_ codes.
    std::int32_t Get(const std::string& url) { return _httpc_IssueHttpRequest(m_session.get(), url.c_str(), 0, nullptr, 0); }

    std::string LastRequestHead() const
    {
        const auto requests = m_service->Requests();
        // Empty when the service saw no request, so a refused request compares unequal instead of
        // reading past the end.
        return requests.empty() ? std::string() : requests.back().head;
    }

    std::string MemoryBody()
    {
        std::int32_t kind = -1;
        std::int32_t length = -1;
        const char* body = _httpc_GetResponseBody(m_session.get(), &kind, &length);
        EXPECT_EQ(kind, HTTPC_BODY_IN_MEMORY);
        // The length is used instead of a terminator because the random bodies can hold zero
        // bytes.
        return body == nullptr ? std::string() : std::string(body, static_cast<std::size_t>(length));
    }

    testsupport::InstallationTree m_installation;
    std::unique_ptr<testsupport::WebService> m_service;
    Session m_session;
};

TEST_F(NetfetchClientTest, RequestHeadCarriesPathQueryAndHostWithoutPort)
{
    m_service->ServeRaw("/a/b?x=1", "HTTP/1.1 200 OK\r\nContent-Length: 2\r\n\r\nok");
    ASSERT_EQ(Get(Url("/a/b?x=1")), HTTPC_OK);
    // The base URL carries the service's port, yet the Host line names only the address.
    EXPECT_EQ(LastRequestHead(), "GET /a/b?x=1 HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n");
    EXPECT_EQ(MemoryBody(), "ok");
}

TEST_F(NetfetchClientTest, UrlWithoutPathAsksForTheRoot)
{
    ASSERT_EQ(Get(Url("")), HTTPC_OK);
    EXPECT_EQ(LastRequestHead(), "GET / HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n");
}

TEST_F(NetfetchClientTest, FieldSetTwiceIsSentOnceAtTheEndAndOnlyWithTheNextRequest)
{
    ASSERT_EQ(_httpc_SetValueOfField(m_session.get(), "Accept", "a"), 0);
    ASSERT_EQ(_httpc_SetValueOfField(m_session.get(), "User-Agent", "u"), 0);
    // Given in another case, "accept" replaces "Accept", keeps the new spelling and moves after
    // User-Agent.
    ASSERT_EQ(_httpc_SetValueOfField(m_session.get(), "accept", "b"), 0);
    ASSERT_EQ(Get(Url("/one")), HTTPC_OK);
    EXPECT_EQ(LastRequestHead(), "GET /one HTTP/1.1\r\nUser-Agent: u\r\naccept: b\r\nHost: 127.0.0.1\r\n\r\n");
    ASSERT_EQ(Get(Url("/two")), HTTPC_OK);
    // Fields are used up by one request, so the second head has only Host.
    EXPECT_EQ(LastRequestHead(), "GET /two HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n");
}

TEST_F(NetfetchClientTest, PostSendsItsLengthAfterTheFieldsAndThenTheBody)
{
    ASSERT_EQ(_httpc_SetValueOfField(m_session.get(), "Accept", "*/*"), 0);
    const std::string body = "0123456789";
    ASSERT_EQ(_httpc_IssueHttpRequest(m_session.get(), Url("/TestPost.aspx").c_str(), 1, body.data(), 10), HTTPC_OK);
    // Content-Length follows the caller's fields and Host; the body itself is what the service
    // records in Reports.
    EXPECT_EQ(LastRequestHead(),
              "POST /TestPost.aspx HTTP/1.1\r\nAccept: */*\r\nHost: 127.0.0.1\r\nContent-Length: 10\r\n\r\n");
    EXPECT_EQ(m_service->Reports(), std::vector<std::string>{body});
    EXPECT_EQ(MemoryBody(), "1");
}

TEST_F(NetfetchClientTest, StatusAndFieldsOfTheResponse)
{
    m_service->SetFault("/missing", Fault{FaultKind::WrongStatus, 0, 404});
    ASSERT_EQ(Get(Url("/missing")), HTTPC_OK);
    std::int32_t code = 0;
    char reason[HTTPC_TEXT_BUFFER_SIZE] = "";
    ASSERT_EQ(_httpc_GetHttpStatus(m_session.get(), &code, reason), 0);
    EXPECT_EQ(code, 404);
    EXPECT_STREQ(reason, "Not Found");
    char value[HTTPC_TEXT_BUFFER_SIZE] = "";
    // Field names match regardless of case; a found field returns 1 and an absent one 0.
    ASSERT_EQ(_httpc_GetResponseValueOfField(m_session.get(), "connection", value), 1);
    EXPECT_STREQ(value, "close");
    EXPECT_EQ(_httpc_GetResponseValueOfField(m_session.get(), "X-Absent", value), 0);
}

TEST_F(NetfetchClientTest, ShortBodyArrivesInMemoryAndLongOneInTheDownloadFile)
{
    ASSERT_EQ(Get(Url("/Update/2.0.0.1/Data/small.bin")), HTTPC_OK);
    EXPECT_EQ(MemoryBody(), Bytes(100, 1));

    ASSERT_EQ(Get(Url("/Update/2.0.0.1/Data/big.bin")), HTTPC_OK);
    std::int32_t kind = -1;
    std::int32_t length = -1;
    const char* name = _httpc_GetResponseBody(m_session.get(), &kind, &length);
    ASSERT_EQ(kind, HTTPC_BODY_IN_FILE);
    EXPECT_EQ(length, 5000);
    // The 100 bytes stay in memory and the 5000 bytes go to the download file; for a file body the
    // returned pointer is the file's name.
    EXPECT_STREQ(name, HTTPC_DOWNLOAD_FILE_NAME);
    EXPECT_EQ(testsupport::ReadWholeFile(m_installation.Release() / HTTPC_DOWNLOAD_FILE_NAME), Bytes(5000, 2));

    m_session.reset();
    // Closing the handle leaves the downloaded file in place.
    EXPECT_TRUE(std::filesystem::exists(m_installation.Release() / HTTPC_DOWNLOAD_FILE_NAME));
}

TEST_F(NetfetchClientTest, ChunkedAnswerIsReadWhole)
{
    // With chunked answers, the same bodies must come out byte for byte in memory and in the file.
    m_service->SetFault("/Update/", Fault{FaultKind::Chunked, 0, 0, 7});
    ASSERT_EQ(Get(Url("/Update/2.0.0.1/Data/small.bin")), HTTPC_OK);
    EXPECT_EQ(MemoryBody(), Bytes(100, 1));
    ASSERT_EQ(Get(Url("/Update/2.0.0.1/Data/big.bin")), HTTPC_OK);
    std::int32_t kind = -1;
    std::int32_t length = -1;
    _httpc_GetResponseBody(m_session.get(), &kind, &length);
    EXPECT_EQ(kind, HTTPC_BODY_IN_FILE);
    EXPECT_EQ(length, 5000);
    EXPECT_EQ(testsupport::ReadWholeFile(m_installation.Release() / HTTPC_DOWNLOAD_FILE_NAME), Bytes(5000, 2));
}

TEST_F(NetfetchClientTest, RequestsThatCannotBeAskedAreRefusedBeforeAnyConnection)
{
    const std::string base = m_service->BaseUrl();
    // Each URL breaks one limit by one: 36 h plus ".com" is a 40-character host, and 259 p after
    // the slash make a 260-character path.
    const std::vector<std::pair<const char*, std::string>> cases = {
        {"host followed by a colon and nothing", "http://127.0.0.1:"},
        {"port that is not a number", "http://127.0.0.1:80a/"},
        {"port beyond 65535", "http://127.0.0.1:70000/"},
        {"port 0", "http://127.0.0.1:0/"},
        {"empty host", "http:///path"},
        {"host of 40 characters", "http://" + std::string(36, 'h') + ".com/"},
        {"path of 260 characters", base + "/" + std::string(259, 'p')},
        {"URL of 2049 characters", base + "/?" + std::string(2049 - base.size() - 2, 'q')},
        {"blank in the path", base + "/a b"},
        {"line break in the path", base + "/a\r\nX-Injected: 1"},
        {"other scheme", "https://127.0.0.1/"},
    };
    for (const auto& [name, url] : cases) {
        SCOPED_TRACE(name);
        EXPECT_EQ(Get(url), HTTPC_FAILED);
    }
    EXPECT_EQ(_httpc_IssueHttpRequest(m_session.get(), Url("/TestPost.aspx").c_str(), 1, "body", -4), HTTPC_FAILED)
        << "negative body length";
    EXPECT_EQ(_httpc_IssueHttpRequest(m_session.get(), nullptr, 0, nullptr, 0), HTTPC_FAILED) << "no URL";
    // No case may reach the network, so the service counts no connection at all.
    EXPECT_EQ(m_service->ConnectionCount(), 0);
}

TEST_F(NetfetchClientTest, LimitsThemselvesAreAccepted)
{
    const std::string base = m_service->BaseUrl();
    // 258 p after the slash make a 259-character path, the longest allowed.
    ASSERT_EQ(Get(base + "/" + std::string(258, 'p')), HTTPC_OK);
    EXPECT_EQ(m_service->Requests().back().target.size(), 259u);
}

TEST_F(NetfetchClientTest, AUrlWithoutAPathAsksForTheRoot)
{
    ASSERT_EQ(Get(m_service->BaseUrl()), HTTPC_OK);
    EXPECT_EQ(m_service->Requests().back().target, "/");
}

TEST_F(NetfetchClientTest, HeadLongerThan1024BytesIsRefused)
{
    // The head would be "GET / HTTP/1.1\r\n" (16) plus the X-Fill line (8 + 990 + 2 = 1000) plus
    // the Host line (17) plus the closing CRLF (2): 1035 bytes, over 1024.
    ASSERT_EQ(_httpc_SetValueOfField(m_session.get(), "X-Fill", std::string(990, 'f').c_str()), 0);
    EXPECT_EQ(Get(Url("/")), HTTPC_FAILED);
    EXPECT_EQ(m_service->ConnectionCount(), 0);
    // The refused request still uses up its fields, so the next head is short enough.
    ASSERT_EQ(Get(Url("/")), HTTPC_OK) << "the refused request's fields are gone";
}

TEST_F(NetfetchClientTest, FieldsThatWouldChangeTheRequestAreRefused)
{
    EXPECT_EQ(_httpc_SetValueOfField(m_session.get(), "X-A", "a\r\nX-Injected: 1"), -1);
    EXPECT_EQ(_httpc_SetValueOfField(m_session.get(), "X-A\r\nX-B", "b"), -1);
    EXPECT_EQ(_httpc_SetValueOfField(m_session.get(), "X:A", "b"), -1);
    EXPECT_EQ(_httpc_SetValueOfField(m_session.get(), "", "b"), -1);
    // A line break or colon in the name, an empty name and a value too long for a head are each
    // refused with -1 and not stored, as the plain head below shows.
    EXPECT_EQ(_httpc_SetValueOfField(m_session.get(), "X-Fill", std::string(1100, 'f').c_str()), -1);
    ASSERT_EQ(Get(Url("/")), HTTPC_OK);
    EXPECT_EQ(LastRequestHead(), "GET / HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n");
}

TEST_F(NetfetchClientTest, RefusedConnectionFails)
{
    const int probe = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    // Binding to port 0 lets the system pick a free port, which getsockname reads back.
    ASSERT_EQ(::bind(probe, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    ASSERT_EQ(::getsockname(probe, reinterpret_cast<sockaddr*>(&address), &length), 0);
    ::close(probe); // nobody listens on that port now
    EXPECT_EQ(Get("http://127.0.0.1:" + std::to_string(ntohs(address.sin_port)) + "/"), HTTPC_FAILED);
}

TEST_F(NetfetchClientTest, SilentServerTimesOutAndTheHandleStaysUsable)
{
    m_service->SetFault("/silent", Fault{FaultKind::Stall});
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(Get(Url("/silent")), HTTPC_FAILED);
    const auto elapsed = std::chrono::steady_clock::now() - start;
    // The failure must wait out the time-out, yet not hang.
    EXPECT_GE(elapsed, std::chrono::milliseconds(kShortTimeoutMs));
    EXPECT_LT(elapsed, std::chrono::seconds(10));
    ASSERT_EQ(Get(Url("/Update/2.0.0.1/Data/small.bin")), HTTPC_OK);
    EXPECT_EQ(MemoryBody(), Bytes(100, 1));
}

TEST_F(NetfetchClientTest, SlowAnswerWithinTheTimeOutArrives)
{
    // A delay of 100 ms, a third of the time-out, must not be taken for a stall.
    m_service->SetFault("/Update/", Fault{FaultKind::Slow, kShortTimeoutMs / 3});
    ASSERT_EQ(Get(Url("/Update/2.0.0.1/Data/small.bin")), HTTPC_OK);
    EXPECT_EQ(MemoryBody(), Bytes(100, 1));
}

TEST_F(NetfetchClientTest, PeerClosingBeforeTheEndFails)
{
    m_service->SetFault("/Update/", Fault{FaultKind::CutOff});
    // A cut-off fails both a body kept in memory and one written to the file.
    EXPECT_EQ(Get(Url("/Update/2.0.0.1/Data/small.bin")), HTTPC_FAILED);
    EXPECT_EQ(Get(Url("/Update/2.0.0.1/Data/big.bin")), HTTPC_FAILED);
}

// A send on a connection that can no longer send fails with EPIPE; it must
// not raise SIGPIPE, which would end this test program.
TEST_F(NetfetchClientTest, SendOnABrokenConnectionNeverRaisesSigpipe)
{
    httpc_Channel& channel = m_session->netChannel;
    ASSERT_EQ(httpc_ChannelConnect(channel, "127.0.0.1", m_service->Port()), 0);
    // With its write side shut down, the socket's next send fails with EPIPE at once.
    ASSERT_EQ(::shutdown(channel.channelSocket, SHUT_WR), 0);
    char byte = 'x';
    // The transfer reports done with opResult -1 instead of a signal that would end the process.
    EXPECT_EQ(httpc_ChannelTransfer(channel, ChannelOp::Send, &byte, 1), kTransferDone);
    EXPECT_EQ(channel.opResult, -1);
    EXPECT_EQ(httpc_ChannelDisconnect(channel), 0);
}

// A peer that stops reading makes the body's send block; the time-out wakes
// the worker blocked in it, the request fails and the handle stays usable.
TEST_F(NetfetchClientTest, PeerThatStopsReadingEndsTheRequestAtTheTimeOut)
{
    m_service->SetFault("/TestPost.aspx", Fault{FaultKind::Stall});
    // 32 MiB is far more than the socket buffers hold, so the send blocks once the stalled peer
    // stops reading.
    const std::string body(32 * 1024 * 1024, 'r');
    const std::int32_t result = _httpc_IssueHttpRequest(m_session.get(), Url("/TestPost.aspx").c_str(), 1,
                                                        body.data(), static_cast<std::int32_t>(body.size()));
    // Either failure code is accepted.
    EXPECT_TRUE(result == HTTPC_FAILED || result == HTTPC_TIMEOUT) << result;
    m_service->ClearFaults();
    ASSERT_EQ(Get(Url("/Update/2.0.0.1/Data/small.bin")), HTTPC_OK);
    EXPECT_EQ(LastRequestHead(), "GET /Update/2.0.0.1/Data/small.bin HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n")
        << "nothing of the failed request is sent again";
}

TEST_F(NetfetchClientTest, ResponseStaysReadableUntilTheNextRequest)
{
    ASSERT_EQ(Get(Url("/Update/2.0.0.1/Data/small.bin")), HTTPC_OK);
    // A URL refused before sending leaves the previous response readable.
    EXPECT_EQ(Get(Url(":/bad")), HTTPC_FAILED); // refused before anything was sent
    EXPECT_EQ(MemoryBody(), Bytes(100, 1));
}

} // namespace
