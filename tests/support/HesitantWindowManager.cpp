/*
 * Drives a helper window-manager program started as a child: commands go to its standard input as
 * lines, and its reports come back as lines on its standard output, setting flags that stay set.
 * The constructor waits for "ready" or "busy". Hold clears the held and answered-of-itself flags
 * before sending, so HoldsAMap and AnsweredOfItself see only later reports.
 */
#include "HesitantWindowManager.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>

#include "ChildProcess.h"

namespace testsupport {

HesitantWindowManager::HesitantWindowManager(const std::string& program, int patienceMs)
{
    int commands[2];
    int reports[2];
    // O_CLOEXEC keeps these pipe ends out of other programs; the dup2 copies in the child do not
    // carry the flag.
    if (::pipe2(commands, O_CLOEXEC) != 0) {
        return;
    }
    if (::pipe2(reports, O_CLOEXEC) != 0) {
        ::close(commands[0]);
        ::close(commands[1]);
        return;
    }
    const std::string patience = std::to_string(patienceMs);
    m_pid = ::fork();
    if (m_pid == 0) {
        ::dup2(commands[0], STDIN_FILENO);
        ::dup2(reports[1], STDOUT_FILENO);
        ::execl(program.c_str(), program.c_str(), patience.c_str(), static_cast<char*>(nullptr));
        ::_exit(127);
    }
    ::close(commands[0]);
    ::close(reports[1]);
    m_commands = commands[1];
    m_reports = reports[0];
    // When fork failed, the descriptors are still kept, so the destructor closes them.
    if (m_pid < 0) {
        return;
    }
    // A real process: wait for its word that it took the screen.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (!m_running && !m_busy && std::chrono::steady_clock::now() < deadline) {
        // A second without reports ends the wait only when the child has already exited; -1 then
        // keeps the destructor from waiting for it again.
        if (!ReadReports(1000) && ::waitpid(m_pid, nullptr, WNOHANG) == m_pid) {
            m_pid = -1;
            return;
        }
    }
}

HesitantWindowManager::~HesitantWindowManager()
{
    if (m_commands >= 0) {
        ::close(m_commands); // the end of its input ends it
    }
    if (m_pid > 0 && WaitForChild(m_pid, 10000) == -1) {
        ::kill(m_pid, SIGKILL);
        ::waitpid(m_pid, nullptr, 0);
    }
    if (m_reports >= 0) {
        ::close(m_reports);
    }
}

bool HesitantWindowManager::ReadReports(int limitMs)
{
    pollfd source{m_reports, POLLIN, 0};
    int waitMs = limitMs;
    char buffer[256];
    bool any = false;
    // After the first data, further polls do not wait, so one call takes what is buffered and
    // returns.
    while (::poll(&source, 1, waitMs) == 1 && (source.revents & POLLIN) != 0) {
        const ssize_t got = ::read(m_reports, buffer, sizeof buffer);
        if (got <= 0) {
            break;
        }
        m_pending.append(buffer, static_cast<std::size_t>(got));
        any = true;
        waitMs = 0;
    }
    // A partial last line stays in m_pending until its newline arrives in a later call.
    for (std::size_t end; (end = m_pending.find('\n')) != std::string::npos; m_pending.erase(0, end + 1)) {
        const std::string report = m_pending.substr(0, end);
        m_running = m_running || report == "ready";
        m_busy = m_busy || report == "busy";
        m_held = m_held || report == "held";
        m_answeredOfItself = m_answeredOfItself || report == "answered-of-itself";
    }
    return any;
}

void HesitantWindowManager::Tell(const char* command)
{
    const std::string line = std::string(command) + "\n";
    // Nothing is sent before "ready"; a short or failed write marks the manager not running, so
    // later commands are dropped.
    if (m_running && ::write(m_commands, line.data(), line.size()) != static_cast<ssize_t>(line.size())) {
        m_running = false;
    }
}

bool HesitantWindowManager::HoldsAMap(int limitMs)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(limitMs);
    ReadReports(0);
    while (!m_held && !m_answeredOfItself && std::chrono::steady_clock::now() < deadline) {
        ReadReports(100);
    }
    // A request the helper answered of itself counts as not held, even when "held" was also
    // reported.
    return m_held && !m_answeredOfItself;
}

void HesitantWindowManager::Answer()
{
    Tell("answer");
}

void HesitantWindowManager::Hold()
{
    ReadReports(0);
    m_held = false;
    m_answeredOfItself = false;
    Tell("hold");
}

bool HesitantWindowManager::AnsweredOfItself()
{
    ReadReports(0);
    return m_answeredOfItself;
}

} // namespace testsupport
