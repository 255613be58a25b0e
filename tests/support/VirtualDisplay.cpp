/*
 * Starts Xvfb as a child process and learns the display number it picks through a pipe given to
 * -displayfd, then points DISPLAY at that display. The destructor puts DISPLAY back and stops the
 * server.
 */
#include "VirtualDisplay.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>

#include "ChildProcess.h"

namespace testsupport {

namespace {

// The display number Xvfb writes once it listens, or empty.
std::string ReadDisplayNumber(int fd)
{
    std::string number;
    pollfd waiting{fd, POLLIN, 0};
    char c = 0;
    // Each byte may wait up to 30 seconds; reading ends at the newline, at end of file, or on a
    // timeout.
    while (::poll(&waiting, 1, 30000) == 1 && ::read(fd, &c, 1) == 1 && c != '\n') {
        number += c;
    }
    return number;
}

} // namespace

VirtualDisplay::VirtualDisplay(const char* screen)
{
    int pipeEnds[2];
    if (::pipe(pipeEnds) != 0) {
        return;
    }
    m_pid = ::fork();
    if (m_pid == 0) {
        ::close(pipeEnds[0]);
        const int quiet = ::open("/dev/null", O_WRONLY);
        ::dup2(quiet, STDOUT_FILENO);
        ::dup2(quiet, STDERR_FILENO);
        // Xvfb writes its display number to this descriptor, which the child keeps open across
        // exec.
        const std::string fd = std::to_string(pipeEnds[1]);
        ::execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", screen, "-nolisten", "tcp", "-noreset",
                 static_cast<char*>(nullptr));
        ::_exit(127);
    }
    ::close(pipeEnds[1]);
    // The parent's write end is already closed, so the read sees end of file if Xvfb exits without
    // writing.
    const std::string number = m_pid > 0 ? ReadDisplayNumber(pipeEnds[0]) : std::string();
    ::close(pipeEnds[0]);
    // With no number, DISPLAY is left alone and Started() is false, but m_pid still names the
    // child, which the destructor stops.
    if (number.empty()) {
        return;
    }
    if (const char* previous = std::getenv("DISPLAY"); previous != nullptr) {
        m_previous = previous;
        m_hadPrevious = true;
    }
    m_name = ":" + number;
    ::setenv("DISPLAY", m_name.c_str(), 1);
}

VirtualDisplay::~VirtualDisplay()
{
    if (m_hadPrevious) {
        ::setenv("DISPLAY", m_previous.c_str(), 1);
    } else if (Started()) {
        ::unsetenv("DISPLAY");
    }
    if (m_pid > 0) {
        ::kill(m_pid, SIGTERM);
        // SIGTERM comes first; when the wait gives -1, the server is killed outright and reaped.
        if (WaitForChild(m_pid, 10000) == -1) {
            ::kill(m_pid, SIGKILL);
            ::waitpid(m_pid, nullptr, 0);
        }
    }
}

} // namespace testsupport
