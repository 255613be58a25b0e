#include "usage/ReportPost.h"

#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>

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
    if (kind == HTTPC_BODY_IN_MEMORY) {
        return std::string(body, static_cast<std::size_t>(length));
    }
    // A long reply went to the library's download file, which is ours to
    // remove; it cannot be "1" anyway.
    std::ifstream file(body, std::ios::binary);
    std::string text((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    file.close();
    std::remove(body);
    return text;
}

int CNetfetch::PostData(const char* body)
{
    Close();
    m_request = _httpc_Create();
    if (m_request == nullptr) {
        return kFailed;
    }
    for (const auto& field : kReportFields) {
        _httpc_SetValueOfField(m_request, field[0], field[1]);
    }
    const auto length = body != nullptr ? static_cast<std::int32_t>(std::strlen(body)) : 0;
    const std::int32_t issued = _httpc_IssueHttpRequest(m_request, ReportPageUrl().c_str(), 1, body, length);
    if (issued != HTTPC_OK) {
        Close();
        return issued == HTTPC_TIMEOUT ? kTimedOut : kFailed;
    }
    const std::string reply = ReplyText(m_request);
    Close();
    return reply == "1" ? kAccepted : kFailed;
}
