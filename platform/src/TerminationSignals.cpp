/*
 * Turns SIGINT and SIGTERM into a WM_CLOSE for one chosen window, using a self-pipe. The handler
 * only writes a byte to the non-blocking write end, and a watcher thread reads it and calls
 * RequestClose. If no window is set yet, or the post fails, the request is remembered and
 * SetTerminationSignalWindow delivers it later. StopTerminationSignalWatch restores default
 * handling, wakes the watcher with a stop byte, joins it and closes the pipe.
 */
#include "platform/TerminationSignals.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <mutex>
#include <thread>

#include "platform/MessageQueue.h"

namespace platform {

namespace {

constexpr char kSignalled = 1;
constexpr char kStop = 0;
constexpr int kWatchedSignals[] = {SIGINT, SIGTERM};

int g_pipe[2] = {-1, -1};
// Never destroyed: a program that calls exit() while watching must not be
// ended by a joinable thread's destructor.
std::thread* g_watcher = nullptr;

// Guarded by its mutex, because the watcher thread and the caller of SetTerminationSignalWindow
// both use it.
struct CloseTarget {
    std::mutex mutex;
    HWND window = nullptr;
    bool requested = false;
};

CloseTarget& Target()
{
    static CloseTarget target;
    return target;
}

void RequestClose()
{
    auto& target = Target();
    std::lock_guard lock(target.mutex);
    target.requested = true;
    // requested is cleared only when the post succeeds.
    if (target.window != nullptr && PostOuterLoopMessage(target.window, WM_CLOSE, 0, 0)) {
        target.requested = false;
    }
}

void OnTerminationSignal(int)
{
    const int savedErrno = errno;
    const char byte = kSignalled;
    // The handler touches only write and errno. A byte dropped on a full pipe loses nothing, since
    // a single pending request needs only one byte.
    [[maybe_unused]] const ssize_t written = ::write(g_pipe[1], &byte, 1);
    errno = savedErrno;
}

void Watch(int readEnd)
{
    for (;;) {
        char byte = kStop;
        const ssize_t got = ::read(readEnd, &byte, 1);
        if (got < 0 && errno == EINTR) {
            continue;
        }
        // End of file, a read error or the stop byte ends the watcher.
        if (got <= 0 || byte == kStop) {
            return;
        }
        RequestClose();
    }
}

void SetDisposition(void (*handler)(int), int flags)
{
    struct sigaction action {};
    action.sa_handler = handler;
    action.sa_flags = flags;
    sigemptyset(&action.sa_mask);
    for (const int signalNumber : kWatchedSignals) {
        ::sigaction(signalNumber, &action, nullptr);
    }
}

void ClosePipe()
{
    for (int& end : g_pipe) {
        if (end >= 0) {
            ::close(end);
            end = -1;
        }
    }
}

} // namespace

bool WatchTerminationSignals()
{
    // Calling this again restarts the watch from scratch.
    StopTerminationSignalWatch();
    if (::pipe2(g_pipe, O_CLOEXEC) != 0) {
        g_pipe[0] = g_pipe[1] = -1;
        return false;
    }
    ::fcntl(g_pipe[1], F_SETFL, O_NONBLOCK); // a handler never blocks on a full pipe
    try {
        g_watcher = new std::thread(Watch, g_pipe[0]);
    } catch (...) {
        ClosePipe();
        return false;
    }
    // Installed after the watcher runs, so a signal never writes to a pipe nobody reads.
    // SA_RESETHAND means a second signal gets the default action.
    SetDisposition(OnTerminationSignal, SA_RESTART | SA_RESETHAND);
    return true;
}

void SetTerminationSignalWindow(HWND window)
{
    auto& target = Target();
    std::lock_guard lock(target.mutex);
    target.window = window;
    if (window != nullptr && target.requested && PostOuterLoopMessage(window, WM_CLOSE, 0, 0)) {
        target.requested = false;
    }
}

void StopTerminationSignalWatch()
{
    if (g_watcher == nullptr) {
        return;
    }
    // Restored before the stop byte, so no handler writes to the pipe after it is closed.
    SetDisposition(SIG_DFL, 0);
    const char byte = kStop;
    // Retried only on EINTR. Any other failure still goes on to join.
    while (::write(g_pipe[1], &byte, 1) < 0 && errno == EINTR) {
    }
    g_watcher->join();
    delete g_watcher;
    g_watcher = nullptr;
    ClosePipe();
    auto& target = Target();
    std::lock_guard lock(target.mutex);
    target.window = nullptr;
    target.requested = false;
}

} // namespace platform
