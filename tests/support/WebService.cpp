/*
 * A loopback HTTP/1.1 server for tests. Start binds a port and runs AcceptLoop on its own thread,
 * which gives each connection a thread running Serve. Serve reads one request, records it and
 * hands it to Answer, which picks a raw or routed response and applies any fault set for the
 * target's prefix. Every wait also polls an eventfd, so Stop can wake all threads with one write,
 * join them and close the descriptors. Settings, faults, raw answers and records are shared under
 * m_lock, and each connection gets at most one response before it is closed.
 */
#include "WebService.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <sstream>

namespace testsupport {

namespace {

// Upper bound on the bytes buffered while looking for the end of a request head.
constexpr std::size_t kRequestHeadLimit = 64 * 1024;

bool SendAll(int socket, const char* bytes, std::size_t size)
{
    while (size > 0) {
        // MSG_NOSIGNAL makes a peer that has gone away give an error instead of SIGPIPE; partial
        // sends move the pointer on until all bytes are out.
        const ssize_t sent = ::send(socket, bytes, size, MSG_NOSIGNAL);
        if (sent < 0 && errno == EINTR) {
            continue;
        }
        if (sent <= 0) {
            return false;
        }
        bytes += sent;
        size -= static_cast<std::size_t>(sent);
    }
    return true;
}

bool SendAll(int socket, const std::string& bytes)
{
    return SendAll(socket, bytes.data(), bytes.size());
}

std::string Lower(std::string text)
{
    for (char& c : text) {
        if (c >= 'A' && c <= 'Z') {
            c = static_cast<char>(c - 'A' + 'a');
        }
    }
    return text;
}

std::size_t ContentLengthOf(const std::string& head)
{
    const std::string lower = Lower(head);
    // The leading CRLF makes the match start a header line, so text in the request line is never
    // taken as the field.
    const std::size_t at = lower.find("\r\ncontent-length:");
    if (at == std::string::npos) {
        return 0;
    }
    // 17 is the length of the searched text, so strtoull starts right after the colon and skips
    // leading spaces itself.
    return static_cast<std::size_t>(std::strtoull(lower.c_str() + at + 17, nullptr, 10));
}

std::string ReasonOf(int status)
{
    switch (status) {
    case 200:
        return "OK";
    case 400:
        return "Bad Request";
    case 404:
        return "Not Found";
    default:
        return "Error";
    }
}

std::string Head(int status, const std::string& extraFields)
{
    // Every response asks for the connection to be closed, matching the one request served per
    // connection.
    return "HTTP/1.1 " + std::to_string(status) + " " + ReasonOf(status) + "\r\n" + extraFields +
           "Connection: close\r\n\r\n";
}

std::string PercentDecoded(const std::string& text)
{
    std::string decoded;
    for (std::size_t i = 0; i < text.size(); ++i) {
        // Decodes only when the characters after the percent sign parse fully as two hex digits;
        // otherwise the percent sign is kept as text.
        if (text[i] == '%' && i + 2 < text.size()) {
            const std::string hex = text.substr(i + 1, 2);
            char* end = nullptr;
            const long value = std::strtol(hex.c_str(), &end, 16);
            if (hex.size() == 2 && end == hex.c_str() + 2) {
                decoded.push_back(static_cast<char>(value));
                i += 2;
                continue;
            }
        }
        // As in form encoding, a plus sign outside an escape becomes a space.
        decoded.push_back(text[i] == '+' ? ' ' : text[i]);
    }
    return decoded;
}

std::optional<std::string> QueryValue(const std::string& target, const std::string& key)
{
    const std::size_t question = target.find('?');
    if (question == std::string::npos) {
        return std::nullopt;
    }
    std::stringstream query(target.substr(question + 1));
    std::string pair;
    while (std::getline(query, pair, '&')) {
        // Matches the first pair named exactly key: for "/Update.aspx?x=1&v=2.0" and key "v" the
        // result is "2.0"; a bare "v" without "=" does not match.
        if (pair.compare(0, key.size() + 1, key + "=") == 0) {
            return PercentDecoded(pair.substr(key.size() + 1));
        }
    }
    return std::nullopt;
}

// A path below /Update/ that stays inside the patch root.
std::optional<std::filesystem::path> PatchFile(const std::filesystem::path& root, const std::string& relative)
{
    if (root.empty() || relative.empty()) {
        return std::nullopt;
    }
    std::filesystem::path path = root;
    // Decoding comes before splitting, so an encoded slash becomes a separator and its parts are
    // checked like the rest.
    std::stringstream parts(PercentDecoded(relative));
    std::string part;
    while (std::getline(parts, part, '/')) {
        // Rejects ".", "..", backslashes and empty parts such as a leading or doubled slash: both
        // "a/../b" and "/a" give nothing.
        if (part.empty() || part == "." || part == ".." || part.find('\\') != std::string::npos) {
            return std::nullopt;
        }
        path /= part;
    }
    std::error_code error;
    // Only an existing regular file is served; folders and missing paths stay a 404 in Answer.
    if (!std::filesystem::is_regular_file(path, error)) {
        return std::nullopt;
    }
    return path;
}

std::string ReadFile(const std::filesystem::path& path)
{
    std::ifstream file(path, std::ios::binary);
    std::stringstream buffer;
    buffer << file.rdbuf();
    return buffer.str();
}

} // namespace

WebService::WebService(WebServiceSettings settings) : m_settings(std::move(settings)) {}

WebService::~WebService()
{
    Stop();
}

bool WebService::Start(std::uint16_t port)
{
    // A second Start while already listening is refused.
    if (m_listener >= 0) {
        return false;
    }
    // On failure, Stop handles the half-made state by closing whichever descriptor was opened.
    m_stopEvent = ::eventfd(0, EFD_CLOEXEC);
    m_listener = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (m_stopEvent < 0 || m_listener < 0) {
        Stop();
        return false;
    }
    const int reuse = 1;
    ::setsockopt(m_listener, SOL_SOCKET, SO_REUSEADDR, &reuse, sizeof reuse);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    // Listens on loopback only; port 0 lets the system choose, and getsockname reads back the port
    // actually bound.
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    if (::bind(m_listener, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        ::listen(m_listener, 16) != 0 ||
        ::getsockname(m_listener, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
        Stop();
        return false;
    }
    m_port = ntohs(address.sin_port);
    m_acceptThread = std::thread([this] { AcceptLoop(); });
    return true;
}

void WebService::Stop()
{
    if (m_stopEvent >= 0) {
        const std::uint64_t one = 1;
        // One write makes the eventfd readable for every poll that watches it, in the accept
        // thread and in all connection threads.
        [[maybe_unused]] const ssize_t written = ::write(m_stopEvent, &one, sizeof one);
    }
    // The accept thread is joined first, so it can add no thread after the list is taken.
    if (m_acceptThread.joinable()) {
        m_acceptThread.join();
    }
    std::list<std::thread> threads;
    {
        std::lock_guard lock(m_lock);
        // Swapped out under the lock and joined without it, since the threads take m_lock
        // themselves while finishing.
        threads.swap(m_connectionThreads);
    }
    for (std::thread& thread : threads) {
        thread.join();
    }
    if (m_listener >= 0) {
        ::close(m_listener);
        m_listener = -1;
    }
    if (m_stopEvent >= 0) {
        ::close(m_stopEvent);
        m_stopEvent = -1;
    }
}

std::string WebService::BaseUrl() const
{
    return "http://127.0.0.1:" + std::to_string(m_port);
}

void WebService::SetFault(const std::string& targetPrefix, Fault fault)
{
    std::lock_guard lock(m_lock);
    // Faults accumulate; FaultFor uses the first added prefix that matches, so a later fault for
    // the same prefix has no effect until ClearFaults.
    m_faults.emplace_back(targetPrefix, fault);
}

void WebService::ClearFaults()
{
    std::lock_guard lock(m_lock);
    m_faults.clear();
}

void WebService::SetReportAnswer(const std::string& answer)
{
    std::lock_guard lock(m_lock);
    m_settings.reportAnswer = answer;
}

void WebService::ServeRaw(const std::string& target, const std::string& responseBytes)
{
    std::lock_guard lock(m_lock);
    // Matched against the whole target, query included, and sent byte for byte ahead of all routes
    // and faults.
    m_rawAnswers.emplace_back(target, responseBytes);
}

std::vector<RecordedRequest> WebService::Requests() const
{
    std::lock_guard lock(m_lock);
    return m_requests;
}

std::vector<std::string> WebService::Reports() const
{
    std::lock_guard lock(m_lock);
    return m_reports;
}

std::optional<Fault> WebService::FaultFor(const std::string& target) const
{
    std::lock_guard lock(m_lock);
    for (const auto& [prefix, fault] : m_faults) {
        if (target.compare(0, prefix.size(), prefix) == 0) {
            return fault;
        }
    }
    return std::nullopt;
}

// True when the service is stopping (or the peer has hung up, when a socket
// is given) within the time; -1 waits without limit.
bool WebService::WaitForStop(int socket, int milliseconds) const
{
    // POLLRDHUP reports that the peer has shut its side; with no socket, only the first entry is
    // polled.
    pollfd watched[2] = {{m_stopEvent, POLLIN, 0}, {socket, POLLRDHUP, 0}};
    const int ready = ::poll(watched, socket >= 0 ? 2 : 1, milliseconds);
    return ready > 0;
}

void WebService::AcceptLoop()
{
    for (;;) {
        pollfd watched[2] = {{m_stopEvent, POLLIN, 0}, {m_listener, POLLIN, 0}};
        if (::poll(watched, 2, -1) < 0) {
            if (errno == EINTR) {
                continue;
            }
            return;
        }
        if (watched[0].revents != 0) {
            return;
        }
        const int socket = ::accept4(m_listener, nullptr, nullptr, SOCK_CLOEXEC);
        if (socket < 0) {
            continue;
        }
        ++m_connections;
        std::lock_guard lock(m_lock);
        // From here the thread owns the socket and closes it after Serve returns, however it
        // returns.
        m_connectionThreads.emplace_back([this, socket] {
            Serve(socket);
            ::close(socket);
        });
    }
}

void WebService::Serve(int socket)
{
    RecordedRequest request;
    std::string received;
    char block[4096];
    std::size_t headEnd = std::string::npos;
    while (headEnd == std::string::npos) {
        // Checked before each read, so the head may reach the limit plus one block before the
        // connection is dropped.
        if (received.size() > kRequestHeadLimit) {
            return;
        }
        pollfd watched[2] = {{m_stopEvent, POLLIN, 0}, {socket, POLLIN, 0}};
        // A stop or a poll error ends the connection without an answer.
        if (::poll(watched, 2, -1) <= 0 || watched[0].revents != 0) {
            return;
        }
        const ssize_t count = ::recv(socket, block, sizeof block, 0);
        if (count <= 0) {
            return;
        }
        received.append(block, static_cast<std::size_t>(count));
        headEnd = received.find("\r\n\r\n");
    }
    request.head = received.substr(0, headEnd + 4);
    std::istringstream requestLine(request.head.substr(0, request.head.find("\r\n")));
    // The request line gives the method and the target; the HTTP version is not read.
    requestLine >> request.method >> request.target;
    const Fault fault = FaultFor(request.target).value_or(Fault{});
    // A stalled request is recorded with its head only and gets no answer; the connection waits
    // until Stop or until the client hangs up.
    if (fault.kind == FaultKind::Stall) {
        {
            std::lock_guard lock(m_lock);
            m_requests.push_back(request);
        }
        WaitForStop(socket, -1);
        return;
    }
    // Zero when the head has no Content-Length, so no more is read.
    const std::size_t bodyLength = ContentLengthOf(request.head);
    request.body = received.substr(headEnd + 4);
    while (request.body.size() < bodyLength) {
        pollfd watched[2] = {{m_stopEvent, POLLIN, 0}, {socket, POLLIN, 0}};
        if (::poll(watched, 2, -1) <= 0 || watched[0].revents != 0) {
            return;
        }
        const ssize_t count = ::recv(socket, block, sizeof block, 0);
        if (count <= 0) {
            return;
        }
        request.body.append(block, static_cast<std::size_t>(count));
    }
    // Bytes beyond the declared length that arrived along with the head are cut off.
    request.body.resize(std::min(request.body.size(), bodyLength));
    {
        std::lock_guard lock(m_lock);
        m_requests.push_back(request);
    }
    // Slow waits delayMs before answering; a stop or a hang-up during that time drops the answer.
    if (fault.kind == FaultKind::Slow && WaitForStop(socket, fault.delayMs)) {
        return;
    }
    Answer(socket, request, fault);
}

void WebService::Answer(int socket, const RecordedRequest& request, const Fault& fault)
{
    {
        std::lock_guard lock(m_lock);
        // The first raw answer added for the exact target wins.
        for (const auto& [target, bytes] : m_rawAnswers) {
            if (target == request.target) {
                SendAll(socket, bytes);
                return;
            }
        }
    }
    // Anything the routes below do not match stays a 404 with "not found".
    int status = 404;
    std::string body = "not found";
    const std::string path = request.target.substr(0, request.target.find('?'));
    if (request.method == "GET" && path == "/Update.aspx" && m_settings.updatePage) {
        // The updatePage callback gets the v query value, or an empty string without one; an empty
        // optional from it gives 400 with "refused".
        const auto list = m_settings.updatePage(QueryValue(request.target, "v").value_or(""));
        status = list ? 200 : 400;
        body = list.value_or("refused");
    } else if (request.method == "GET" && path.compare(0, 8, "/Update/") == 0) {
        // The path after "/Update/" is resolved under patchRoot; a rejected path stays 404.
        if (auto file = PatchFile(m_settings.patchRoot, path.substr(8))) {
            status = 200;
            body = ReadFile(*file);
        }
    } else if (request.method == "POST" && path == "/TestPost.aspx") {
        // The report body is kept for Reports(), and reportAnswer is read under the same lock that
        // SetReportAnswer writes it under.
        std::lock_guard lock(m_lock);
        m_reports.push_back(request.body);
        status = 200;
        body = m_settings.reportAnswer;
    }
    switch (fault.kind) {
    case FaultKind::WrongStatus:
        // Replaces whatever was routed with fault.status and a five-byte body.
        SendAll(socket, Head(fault.status, "Content-Length: 5\r\n") + "error");
        return;
    case FaultKind::CutOff:
        // Declares the full length but sends half: a 9-byte body declares 9 and sends 4 bytes,
        // then the connection closes.
        SendAll(socket, Head(status, "Content-Length: " + std::to_string(body.size()) + "\r\n") +
                            body.substr(0, body.size() / 2));
        return;
    case FaultKind::Chunked: {
        if (!SendAll(socket, Head(status, "Transfer-Encoding: chunked\r\n"))) {
            return;
        }
        // A chunk size below 1 is taken as 1; a 10-byte body at size 4 goes out as chunks of 4, 4
        // and 2, with sizes in hex, then the zero chunk.
        const std::size_t size = static_cast<std::size_t>(std::max(1, fault.chunkSize));
        for (std::size_t at = 0; at < body.size(); at += size) {
            const std::string piece = body.substr(at, size);
            std::ostringstream line;
            line << std::hex << piece.size() << "\r\n";
            if (!SendAll(socket, line.str()) || !SendAll(socket, piece) || !SendAll(socket, "\r\n")) {
                return;
            }
        }
        SendAll(socket, "0\r\n\r\n");
        return;
    }
    default:
        // Any other fault kind, including Slow after its wait, gets the plain response with
        // Content-Length.
        SendAll(socket, Head(status, "Content-Length: " + std::to_string(body.size()) + "\r\n") + body);
        return;
    }
}

} // namespace testsupport
