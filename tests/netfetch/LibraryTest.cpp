/*
 * Calls the exported C functions the way a linking program does. Every function must answer a null
 * handle, and a GET must yield its status, a field and the body through the getters. The time-out
 * is taken from an environment variable set before the session is made. A cancel from another
 * thread ends a stalled request and every later request on that handle.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <future>
#include <thread>
#include <memory>
#include <string>

#include "Netfetch.h"
#include "TempFolder.h"
#include "WebService.h"

// Netfetch through its shared library, as Parl links it.
namespace {

TEST(NetfetchLibraryTest, NullHandleIsAnsweredByEveryFunction)
{
    std::int32_t code = 7;
    char text[HTTPC_TEXT_BUFFER_SIZE] = "";
    std::int32_t kind = 5;
    std::int32_t length = 5;
    // On a null handle each call returns its failure value (2 for the field lookup) and leaves the
    // output arguments untouched.
    _httpc_Close(nullptr);
    EXPECT_EQ(_httpc_SetValueOfField(nullptr, "A", "b"), -1);
    EXPECT_EQ(_httpc_IssueHttpRequest(nullptr, "http://127.0.0.1/", 0, nullptr, 0), -1);
    EXPECT_EQ(_httpc_GetHttpStatus(nullptr, &code, text), -1);
    EXPECT_EQ(_httpc_GetResponseValueOfField(nullptr, "A", text), 2);
    EXPECT_EQ(_httpc_GetResponseBody(nullptr, &kind, &length), nullptr);
    EXPECT_EQ(kind, 5);
    EXPECT_EQ(length, 5);
}

TEST(NetfetchLibraryTest, FetchesThroughTheExportedFunctions)
{
    testsupport::InstallationTree installation;
    testsupport::WebService service;
    ASSERT_TRUE(service.Start());
    service.ServeRaw("/Update.aspx?v=2.0.0.0", "HTTP/1.1 200 OK\r\nContent-Length: 4\r\nX-Tag: t\r\n\r\nlist");
    httpc_Session* session = _httpc_Create();
    ASSERT_NE(session, nullptr);
    // Method 0 is GET and 1 is POST; 2 is refused with -1.
    EXPECT_EQ(_httpc_IssueHttpRequest(session, (service.BaseUrl() + "/Update.aspx?v=2.0.0.0").c_str(), 2, nullptr, 0),
              -1)
        << "a method other than GET and POST";
    ASSERT_EQ(_httpc_IssueHttpRequest(session, (service.BaseUrl() + "/Update.aspx?v=2.0.0.0").c_str(), 0, nullptr, 0),
              0);
    std::int32_t code = 0;
    char reason[HTTPC_TEXT_BUFFER_SIZE] = "";
    ASSERT_EQ(_httpc_GetHttpStatus(session, &code, reason), 0);
    EXPECT_EQ(code, 200);
    char value[HTTPC_TEXT_BUFFER_SIZE] = "";
    // The lookup ignores case: "x-tag" finds X-Tag.
    EXPECT_EQ(_httpc_GetResponseValueOfField(session, "x-tag", value), 1);
    EXPECT_STREQ(value, "t");
    std::int32_t kind = -1;
    std::int32_t length = -1;
    EXPECT_STREQ(_httpc_GetResponseBody(session, &kind, &length), "list");
    // Kind 1 marks a body held in memory.
    EXPECT_EQ(kind, 1);
    EXPECT_EQ(length, 4);
    // Both output pointers may be null and the body is still returned.
    EXPECT_NE(_httpc_GetResponseBody(session, nullptr, nullptr), nullptr);
    _httpc_Close(session);
}

TEST(NetfetchLibraryTest, TimeOutIsASettingOfTheEnvironment)
{
    // 250 ms replaces the default time-out; it is unset at the end so later tests get the default
    // again.
    ASSERT_EQ(::setenv("QUORVELLAN_NETFETCH_TIMEOUT_MS", "250", 1), 0);
    testsupport::InstallationTree installation;
    testsupport::WebService service;
    ASSERT_TRUE(service.Start());
    service.SetFault("/", testsupport::Fault{testsupport::FaultKind::Stall});
    httpc_Session* session = _httpc_Create();
    ASSERT_NE(session, nullptr);
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(_httpc_IssueHttpRequest(session, (service.BaseUrl() + "/").c_str(), 0, nullptr, 0), -1);
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(10));
    _httpc_Close(session);
    ::unsetenv("QUORVELLAN_NETFETCH_TIMEOUT_MS");
}

TEST(NetfetchLibraryTest, CancelFromAnotherThreadEndsAStalledRequestAndEveryLaterOne)
{
    ::unsetenv("QUORVELLAN_NETFETCH_TIMEOUT_MS");
    testsupport::InstallationTree installation;
    testsupport::WebService service;
    ASSERT_TRUE(service.Start());
    service.SetFault("/stall", testsupport::Fault{testsupport::FaultKind::Stall});
    service.ServeRaw("/ok", "HTTP/1.1 200 OK\r\nContent-Length: 2\r\n\r\nok");
    httpc_Session* session = _httpc_Create();
    ASSERT_NE(session, nullptr);
    // The request runs on its own thread so this one can cancel it while it is blocked.
    auto request = std::async(std::launch::async, [&] {
        return _httpc_IssueHttpRequest(session, (service.BaseUrl() + "/stall").c_str(), 0, nullptr, 0);
    });
    // Polls every 10 ms for up to 20 s until the service has seen the request, so the cancel lands
    // while the request is stalled.
    for (int waited = 0; waited < 20000 && service.Requests().empty(); waited += 10) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    ASSERT_EQ(service.Requests().size(), 1u) << "the request is held by the service";

    _httpc_Cancel(session);

    // Its time-out is 60 s; the cancel ends it long before.
    ASSERT_EQ(request.wait_for(std::chrono::seconds(10)), std::future_status::ready);
    EXPECT_EQ(request.get(), -1);
    // A cancelled handle refuses without connecting, so the service still counts one request.
    EXPECT_EQ(_httpc_IssueHttpRequest(session, (service.BaseUrl() + "/ok").c_str(), 0, nullptr, 0), -1)
        << "a cancelled handle makes no more requests";
    EXPECT_EQ(service.Requests().size(), 1u);
    // Cancel also answers a null handle.
    _httpc_Cancel(nullptr);
    _httpc_Close(session);
}

} // namespace
