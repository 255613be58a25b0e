#pragma once

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <list>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

// A small HTTP/1.1 server on the loopback interface that plays the maker's
// web service for tests and demos:
//   GET  /Update.aspx?v=VERSION   the patch list, from the update page callback
//   GET  /Update/PATH             the file PATH below the patch root
//   POST /TestPost.aspx           stores the report, answers the report answer ("1")
// Each connection serves one request and is closed. Faults make chosen
// requests slow, stall, cut off, answer another status or answer chunked.
namespace testsupport {

enum class FaultKind {
    None,
    Stall,       // after the request head, read nothing more and answer nothing
    Slow,        // answer normally after delayMs
    CutOff,      // send the head and half of the body, then close
    WrongStatus, // answer `status` with a short body
    Chunked,     // send the body chunked, chunkSize bytes a chunk, one send a piece
};

struct Fault {
    FaultKind kind = FaultKind::None;
    int delayMs = 0;
    int status = 500;
    int chunkSize = 7;
};

struct RecordedRequest {
    std::string method;
    std::string target;
    std::string head; // as received, up to and including the empty line
    std::string body;
};

struct WebServiceSettings {
    // Root of the version folders; /Update/2.0.0.1/Data/a.bin is
    // patchRoot/2.0.0.1/Data/a.bin.
    std::filesystem::path patchRoot;
    // The update page: the patch list for a client version, or nothing when
    // the page refuses (answered with 400).
    std::function<std::optional<std::string>(const std::string& clientVersion)> updatePage;
    std::string reportAnswer = "1";
};

class WebService {
public:
    explicit WebService(WebServiceSettings settings = {});
    ~WebService();
    WebService(const WebService&) = delete;
    WebService& operator=(const WebService&) = delete;

    // Listens on 127.0.0.1 (port 0: an ephemeral port). False when it cannot.
    bool Start(std::uint16_t port = 0);
    // Wakes every stalled or slow connection, closes them and joins all threads.
    void Stop();

    std::uint16_t Port() const { return m_port; }
    std::string Host() const { return "127.0.0.1"; }
    std::string BaseUrl() const; // "http://127.0.0.1:PORT"

    // A fault for every request whose target begins with the prefix; the
    // first matching fault wins. Any thread.
    void SetFault(const std::string& targetPrefix, Fault fault);
    void ClearFaults();
    void SetReportAnswer(const std::string& answer);
    // Answers requests for exactly this target with these bytes as they stand.
    void ServeRaw(const std::string& target, const std::string& responseBytes);

    std::vector<RecordedRequest> Requests() const;
    std::vector<std::string> Reports() const;
    int ConnectionCount() const { return m_connections.load(); }

private:
    void AcceptLoop();
    void Serve(int socket);
    void Answer(int socket, const RecordedRequest& request, const Fault& fault);
    std::optional<Fault> FaultFor(const std::string& target) const;
    bool WaitForStop(int socket, int milliseconds) const;

    WebServiceSettings m_settings;
    int m_listener = -1;
    int m_stopEvent = -1;
    std::uint16_t m_port = 0;
    std::thread m_acceptThread;
    std::atomic<int> m_connections{0};

    mutable std::mutex m_lock;
    std::list<std::thread> m_connectionThreads;
    std::vector<std::pair<std::string, Fault>> m_faults;
    std::vector<std::pair<std::string, std::string>> m_rawAnswers;
    std::vector<RecordedRequest> m_requests;
    std::vector<std::string> m_reports;
};

} // namespace testsupport
