/*
 * Runs test work in a forked child under a lowered file-size limit and brings the string it
 * returns back over a pipe; WaitForChild then reaps the child by polling, so a hung child costs
 * the test at most the limit.
 */
#include "ChildProcess.h"

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <thread>

namespace testsupport {

int WaitForChild(pid_t child, int limitMs)
{
    // Polls every 5 ms, so the default 30000 allows 6001 checks; only sleep time is counted, not
    // the time waitpid itself takes.
    for (int waited = 0; waited <= limitMs; waited += 5) {
        int status = 0;
        if (::waitpid(child, &status, WNOHANG) == child) {
            // A signal death maps above 128 as shells report it: SIGKILL, signal 9, gives 137.
            return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5)); // a real process: poll it
    }
    return -1;
}

std::string RunWithFileSizeLimit(std::size_t limit, const std::function<std::string()>& work)
{
    int channel[2];
    if (::pipe(channel) != 0) {
        return "no pipe";
    }
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(channel[0]);
        std::signal(SIGXFSZ, SIG_IGN); // the write fails instead of ending the process
        rlimit fileSize{};
        ::getrlimit(RLIMIT_FSIZE, &fileSize);
        fileSize.rlim_cur = limit;
        ::setrlimit(RLIMIT_FSIZE, &fileSize);
        const std::string answer = work();
        for (std::size_t written = 0; written < answer.size();) {
            const ssize_t put = ::write(channel[1], answer.data() + written, answer.size() - written);
            if (put <= 0) {
                break;
            }
            written += static_cast<std::size_t>(put);
        }
        ::_exit(0);
    }
    ::close(channel[1]);
    std::string answer;
    char block[4096];
    // Reading to end of file before waiting keeps a child with a long answer from blocking on a
    // full pipe while the parent waits for it.
    for (ssize_t got = 0; (got = ::read(channel[0], block, sizeof block)) > 0;) {
        answer.append(block, static_cast<std::size_t>(got));
    }
    ::close(channel[0]);
    const int ended = WaitForChild(child);
    return ended == 0 ? answer : "the child ended with " + std::to_string(ended) + ": " + answer;
}

} // namespace testsupport
