#include "usage/ReportPost.h"

#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <thread>

#include "Netfetch.h"
#include "app/ServiceSettings.h"

namespace {

// The fields the report page has always been sent, in this order.
constexpr const char* kReportFields[][2] = {
    {"Accept", "text/html,application/xhtml+xml,application/xml;q=0.9,*/*;q=0.8"},
    {"Accept-Language", "zh-cn,zh;q=0.5"},
    {"Accept-Charset", "GB2312,utf-8;q=0.7,*;q=0.7"},
    {"Connection", "keep-alive"},
    {"User-Agent", "Mozilla/5.0 (Windows NT 5.1; rv:8.0) Gecko/20100101 Firefox/8.0"},
};

// The page answers "1"; a reply longer than this is refused as soon as that
// shows. Below the 2048 bytes that Netfetch keeps in memory, so that a
// reply never goes to the download file, which belongs to the upgrade check.
constexpr std::int32_t kReplyLimit = 256;

// Cancels a request when the deadline comes before the request is done.
class DeadlineWatch {
public:
    DeadlineWatch(httpc_Session* request, CNetfetch::Deadline deadline)
    {
        if (deadline == CNetfetch::Deadline::max()) {
            return;
        }
        m_thread = std::thread([this, request, deadline] {
            std::unique_lock lock(m_mutex);
            if (!m_wake.wait_until(lock, deadline, [this] { return m_done; })) {
                _httpc_Cancel(request);
                m_expired = true;
            }
        });
    }
    ~DeadlineWatch() { Stop(); }
    DeadlineWatch(const DeadlineWatch&) = delete;
    DeadlineWatch& operator=(const DeadlineWatch&) = delete;

    // Ends the watch; true when the deadline had come.
    bool Stop()
    {
        {
            std::lock_guard lock(m_mutex);
            m_done = true;
        }
        m_wake.notify_all();
        if (m_thread.joinable()) {
            m_thread.join();
        }
        return m_expired;
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_wake;
    bool m_done = false;
    bool m_expired = false;
    std::thread m_thread;
};

} // namespace

std::string ReportPageUrl()
{
    return ServiceAddress() + "/TestPost.aspx";
}

CNetfetch::~CNetfetch()
{
    Close();
}

void CNetfetch::Close()
{
    if (m_request != nullptr) {
        _httpc_Close(m_request);
        m_request = nullptr;
    }
}

std::string CNetfetch::ReplyText(httpc_Session* request)
{
    std::int32_t kind = -1;
    std::int32_t length = 0;
    const char* body = _httpc_GetResponseBody(request, &kind, &length);
    if (body == nullptr || length <= 0) {
        return {};
    }
    if (kind != HTTPC_BODY_IN_MEMORY) {
        std::remove(body); // not with the reply limit; and never "1"
        return {};
    }
    return std::string(body, static_cast<std::size_t>(length));
}

void CNetfetch::SetDeadline(Deadline deadline)
{
    m_deadline = deadline;
}

int CNetfetch::PostData(const char* body)
{
    Close();
    if (std::chrono::steady_clock::now() >= m_deadline) {
        return kTimedOut;
    }
    m_request = _httpc_Create();
    if (m_request == nullptr) {
        return kFailed;
    }
    DeadlineWatch watch(m_request, m_deadline);
    const int result = Exchange(body);
    // The watch may still cancel the request until it has stopped; only then
    // may the request go.
    const bool expired = watch.Stop();
    Close();
    return expired ? kTimedOut : result;
}

int CNetfetch::Exchange(const char* body)
{
    _httpc_SetBodyLimit(m_request, kReplyLimit);
    for (const auto& field : kReportFields) {
        _httpc_SetValueOfField(m_request, field[0], field[1]);
    }
    const auto length = body != nullptr ? static_cast<std::int32_t>(std::strlen(body)) : 0;
    const std::int32_t issued = _httpc_IssueHttpRequest(m_request, ReportPageUrl().c_str(), 1, body, length);
    if (issued != HTTPC_OK) {
        return issued == HTTPC_TIMEOUT ? kTimedOut : kFailed;
    }
    return ReplyText(m_request) == "1" ? kAccepted : kFailed;
}
