#pragma once

#include <chrono>
#include <string>

struct httpc_Session;

// The usage report's HTTP client: one POST of the report text to the report
// page of the maker's service, through Netfetch. The page answers "1" when it
// has stored the report. GUI thread; the call blocks until the reply is in,
// the transfer has failed or the deadline has come.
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

    using Deadline = std::chrono::steady_clock::time_point;

    // POSTs the bytes of `body` (without its NUL; null sends an empty body)
    // to the report page. kAccepted when the reply body is exactly "1",
    // whatever the HTTP status; kTimedOut when the transfer timed out or
    // was still going at the deadline (it is ended then); kFailed for any
    // other reply or failure. A reply longer than a few hundred bytes is
    // refused as soon as that shows, and no reply is kept in a file.
    int PostData(const char* body);
    // The moment by which every later POST ends, whatever the service does;
    // none (the default) leaves only the transfer's own time-outs.
    void SetDeadline(Deadline deadline);
    // Ends the request of a POST in progress, where there is one.
    void Close();

private:
    static std::string ReplyText(httpc_Session* request);
    int Exchange(const char* body);

    httpc_Session* m_request = nullptr;
    Deadline m_deadline = Deadline::max();
};

// "http://HOST:PORT/TestPost.aspx" from the service settings.
std::string ReportPageUrl();
