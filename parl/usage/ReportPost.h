#pragma once

#include <string>

struct httpc_Session;

// The usage report's HTTP client: one POST of the report text to the report
// page of the maker's service, through Netfetch. The page answers "1" when it
// has stored the report. GUI thread; the call blocks until the reply is in or
// the transfer has failed.
class CNetfetch {
public:
    // PostData's results.
    static constexpr int kAccepted = 0;
    static constexpr int kFailed = 1;
    static constexpr int kTimedOut = 2;

    CNetfetch() = default;
    virtual ~CNetfetch();
    CNetfetch(const CNetfetch&) = delete;
    CNetfetch& operator=(const CNetfetch&) = delete;

    // POSTs the bytes of `body` (without its NUL; null sends an empty body)
    // to the report page. kAccepted when the reply body is exactly "1",
    // whatever the HTTP status; kTimedOut when the transfer timed out;
    // kFailed for any other reply or failure.
    int PostData(const char* body);
    // Ends the request of a POST in progress, where there is one.
    void Close();

private:
    static std::string ReplyText(httpc_Session* request);

    httpc_Session* m_request = nullptr;
};

// "http://HOST:PORT/TestPost.aspx" from the service settings.
std::string ReportPageUrl();
