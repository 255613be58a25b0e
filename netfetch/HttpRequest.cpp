/*
 * Turns a URL and an optional body into an HTTP/1.1 request on the session's channel, then feeds
 * the answer to the response parser. requestBlock is shared state: httpc_SetRequestField collects
 * field lines there, httpc_IssueRequest adds Host, and httpc_BuildRequestHead replaces the block
 * with the full head. After the exchange the block is emptied, so field lines apply to one request
 * only. Each exchange connects, sends the head and body, receives until the parser reports
 * completion, and then disconnects. Results are 0 for success, -1 for failure and -2 for a
 * time-out.
 */
#include <netdb.h>
#include <netinet/in.h>
#include <arpa/inet.h>
#include <sys/socket.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

#include "HttpSession.h"

namespace {

bool IsControl(char character)
{
    const auto code = static_cast<unsigned char>(character);
    // Bytes below 0x20 and DEL count as controls; bytes from 0x80 up pass as ordinary text.
    return code < 0x20 || code == 0x7F;
}

bool EqualsNoCase(std::string_view left, std::string_view right)
{
    auto lower = [](char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; };
    return left.size() == right.size() &&
           std::equal(left.begin(), left.end(), right.begin(), [&](char a, char b) { return lower(a) == lower(b); });
}

bool IsFieldName(std::string_view name)
{
    // A field name is refused when it is empty or holds a colon, a space or a control byte, since
    // any of these would break the "name: value" line.
    return !name.empty() && std::none_of(name.begin(), name.end(), [](char c) {
        return IsControl(c) || c == ':' || c == ' ';
    });
}

// A value may hold blanks and tabs but no line break: a line break would
// start another field or another request.
bool IsFieldValue(std::string_view value)
{
    return std::none_of(value.begin(), value.end(), [](char c) { return IsControl(c) && c != '\t'; });
}

bool IsHostCharacter(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' || c == '-' ||
           c == '_';
}

bool IsDigitsAndDots(std::string_view text)
{
    return std::all_of(text.begin(), text.end(), [](char c) { return (c >= '0' && c <= '9') || c == '.'; });
}

bool ParsePort(std::string_view text, int& port)
{
    // At most five digits are allowed, so the value stays below 100000 and cannot overflow. It
    // must then lie from 1 to 65535: "8080" passes, while "0" and "70000" fail.
    if (text.empty() || text.size() > 5) {
        return false;
    }
    int value = 0;
    for (char c : text) {
        if (c < '0' || c > '9') {
            return false;
        }
        value = value * 10 + (c - '0');
    }
    if (value < 1 || value > 65535) {
        return false;
    }
    port = value;
    return true;
}

void ClearForResponse(httpc_Session& session)
{
    session.requestBlock[0] = '\0';
    httpc_ClearResponse(session.response);
}

// A failed or finished exchange leaves the connection closed.
std::int32_t EndExchange(httpc_Session& session, std::int32_t result)
{
    httpc_ChannelDisconnect(session.netChannel);
    return result;
}

// Sends all of `size` bytes in one operation; 0, -1 or -2 as the request
// reports them.
std::int32_t SendWhole(httpc_Session& session, char* bytes, std::int32_t size)
{
    const std::int32_t transfer = httpc_ChannelTransfer(session.netChannel, ChannelOp::Send, bytes, size);
    // A partial send counts as failure even when the transfer reports done.
    if (session.netChannel.opResult != size) {
        return -1;
    }
    return transfer == kTransferDone ? 0 : (transfer == kTransferTimedOut ? -2 : -1);
}

std::int32_t ReceiveResponse(httpc_Session& session)
{
    for (;;) {
        // The buffer is zeroed before each read so the received bytes are followed by NULs.
        std::memset(session.recvBuffer, 0, sizeof session.recvBuffer);
        const std::int32_t transfer =
            httpc_ChannelTransfer(session.netChannel, ChannelOp::Receive, session.recvBuffer, kReceiveSize);
        const std::int32_t received = session.netChannel.opResult;
        if (received <= 0) {
            return -1; // the peer closed before the response was complete, or the call failed
        }
        if (transfer != kTransferDone) {
            return transfer == kTransferTimedOut ? -2 : -1;
        }
        // kFeedMore asks for another block. Any result other than more or complete becomes -1.
        switch (httpc_FeedResponse(received, session.recvBuffer, session.response)) {
        case kFeedMore:
            continue;
        case kFeedComplete:
            return 0;
        default:
            return -1;
        }
    }
}

} // namespace

std::int32_t httpc_ConfiguredTimeoutMs()
{
    const char* setting = std::getenv("QUORVELLAN_NETFETCH_TIMEOUT_MS");
    if (setting != nullptr) {
        char* end = nullptr;
        const long value = std::strtol(setting, &end, 10);
        // The whole text must be a number from 1 ms to one day. "5000" gives 5000, while "5000ms",
        // "0" or an empty value fall back to the default.
        if (end != setting && *end == '\0' && value > 0 && value <= 24L * 3600 * 1000) {
            return static_cast<std::int32_t>(value);
        }
    }
    return kDefaultTimeoutMs;
}

void httpc_SetTimeout(httpc_Session& session, std::int32_t milliseconds)
{
    // Zero or a negative value restores the default rather than turning the time-out off.
    session.netChannel.timeoutMs = milliseconds > 0 ? milliseconds : kDefaultTimeoutMs;
}

void httpc_InitSession(httpc_Session& session)
{
    session.urlScratch[0] = '\0';
    session.recvBuffer[0] = '\0';
    session.requestBlock[0] = '\0';
    httpc_ClearResponse(session.response);
    // Only InitSession reads the environment; ResetSession keeps whatever time-out is already set.
    session.netChannel.timeoutMs = httpc_ConfiguredTimeoutMs();
}

void httpc_ResetSession(httpc_Session& session)
{
    // Unlike InitSession, this closes the channel and any open download file before clearing.
    httpc_ChannelClose(session.netChannel);
    session.urlScratch[0] = '\0';
    session.requestBlock[0] = '\0';
    httpc_CloseDownloadFile(session.response);
    httpc_ClearResponse(session.response);
}

std::int32_t httpc_SetRequestField(httpc_Session& session, const char* name, const char* value)
{
    if (name == nullptr || value == nullptr || !IsFieldName(name) || !IsFieldValue(value)) {
        return -1;
    }
    std::string block;
    const std::string_view current(session.requestBlock);
    std::size_t position = 0;
    while (position < current.size()) {
        std::size_t end = current.find("\r\n", position);
        end = end == std::string_view::npos ? current.size() : end + 2;
        const std::string_view line = current.substr(position, end - position);
        const std::size_t colon = line.find(':');
        // Drops every line already naming this field, in any case, so the new value replaces it at
        // the end. For example, with "Accept: a\r\nhost: x\r\n", setting Host to y gives "Accept:
        // a\r\nHost: y\r\n".
        if (colon == std::string_view::npos || !EqualsNoCase(line.substr(0, colon), name)) {
            block += line;
        }
        position = end;
    }
    block.append(name).append(": ").append(value).append("\r\n");
    // On overflow, requestBlock keeps its old lines.
    if (block.size() > kRequestHeadLimit) {
        return -1;
    }
    std::memcpy(session.requestBlock, block.c_str(), block.size() + 1);
    return 0;
}

void httpc_ResolveHost(const char* name, char (&ipText)[16])
{
    ipText[0] = '\0';
    addrinfo hints{};
    hints.ai_family = AF_INET;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* found = nullptr;
    // Only IPv4 addresses are asked for, and only the first result is used.
    if (::getaddrinfo(name, nullptr, &hints, &found) != 0 || found == nullptr) {
        return;
    }
    const auto* address = reinterpret_cast<const sockaddr_in*>(found->ai_addr);
    if (::inet_ntop(AF_INET, &address->sin_addr, ipText, sizeof ipText) == nullptr) {
        ipText[0] = '\0';
    }
    ::freeaddrinfo(found);
}

// "http://host[:port][/path]". A URL, host or path beyond the record's
// limits is refused rather than cut, since a cut one names another resource;
// so is a byte that would change the request line (a blank or a control).
std::int32_t httpc_ParseUrl(httpc_Session& session, const char* url, ParsedUrl& parsed)
{
    parsed = ParsedUrl{};
    if (url == nullptr || std::strlen(url) > kUrlLimit) {
        return -1;
    }
    std::memcpy(session.urlScratch, url, std::strlen(url) + 1);
    std::string_view rest(session.urlScratch);
    // The scheme is optional and matched without regard to case. Any other scheme stays in the
    // authority and fails the later checks.
    if (rest.size() >= 7 && EqualsNoCase(rest.substr(0, 7), "http://")) {
        rest.remove_prefix(7);
    }
    if (std::any_of(rest.begin(), rest.end(), [](char c) { return IsControl(c) || c == ' '; })) {
        return -1;
    }
    const std::size_t slash = rest.find('/');
    std::string_view authority = rest.substr(0, slash);
    // "host:8080/a/b" gives authority "host:8080" and pathRest "a/b". Without a slash, pathRest is
    // empty and the path becomes "/".
    const std::string_view pathRest = slash == std::string_view::npos ? std::string_view{} : rest.substr(slash + 1);
    const std::size_t colon = authority.find(':');
    if (colon != std::string_view::npos) {
        if (!ParsePort(authority.substr(colon + 1), parsed.port)) {
            return -1;
        }
        authority = authority.substr(0, colon);
    }
    if (authority.empty() || authority.size() > kHostLimit ||
        !std::all_of(authority.begin(), authority.end(), IsHostCharacter) || pathRest.size() + 1 > kPathLimit) {
        return -1;
    }
    std::copy(authority.begin(), authority.end(), parsed.host);
    parsed.path[0] = '/';
    std::copy(pathRest.begin(), pathRest.end(), parsed.path + 1); // no path: an empty view without data
    // A host of digits and dots is used as the address as it stands. One of 16 or more characters
    // leaves ipText empty.
    if (IsDigitsAndDots(authority)) {
        if (authority.size() < sizeof parsed.ipText) {
            std::memcpy(parsed.ipText, authority.data(), authority.size());
        }
    } else {
        httpc_ResolveHost(parsed.host, parsed.ipText);
    }
    return 0;
}

std::int32_t httpc_BuildRequestHead(httpc_Session& session, const char* path, bool post, std::int32_t bodyLength)
{
    std::string head = post ? "POST" : "GET";
    head.append(" ").append(path).append(" HTTP/1.1\r\n").append(session.requestBlock);
    if (post) {
        // A POST always carries Content-Length, which is 0 when no body was given.
        head.append("Content-Length").append(": ").append(std::to_string(bodyLength)).append("\r\n");
    }
    head.append("\r\n");
    if (head.size() > kRequestHeadLimit) {
        return -1;
    }
    std::memcpy(session.requestBlock, head.c_str(), head.size() + 1);
    return 0;
}

std::int32_t httpc_IssueRequest(httpc_Session& session, const char* url, bool post, const char* body,
                                std::int32_t bodyLength)
{
    if (bodyLength < 0) {
        return -1;
    }
    if (body == nullptr) {
        // A null body sends no body bytes, and Content-Length then says 0.
        bodyLength = 0;
    }
    ParsedUrl parsed;
    if (httpc_ParseUrl(session, url, parsed) != 0) {
        return -1;
    }
    // Host is set here, so it replaces any Host the caller set. The full head then overwrites
    // requestBlock.
    const bool headReady = httpc_SetRequestField(session, "Host", parsed.host) == 0 &&
                           httpc_BuildRequestHead(session, parsed.path, post, bodyLength) == 0;
    if (!headReady || httpc_ChannelConnect(session.netChannel, parsed.ipText, parsed.port) != 0) {
        ClearForResponse(session);
        return -1;
    }
    // The head and the body go out in two sends. The body is sent only if the whole head went out.
    std::int32_t sent = SendWhole(session, session.requestBlock, static_cast<std::int32_t>(std::strlen(session.requestBlock)));
    if (sent == 0 && body != nullptr && bodyLength > 0) {
        sent = SendWhole(session, const_cast<char*>(body), bodyLength);
    }
    if (sent != 0) {
        session.requestBlock[0] = '\0'; // the head must not become the next request's field lines
        return EndExchange(session, sent);
    }
    // The response state is reset before receiving, keeping bodyLimit and the download file
    // pointer.
    ClearForResponse(session);
    return EndExchange(session, ReceiveResponse(session));
}
