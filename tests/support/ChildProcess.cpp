#include "ChildProcess.h"

#include <sys/wait.h>

#include <chrono>
#include <thread>

namespace testsupport {

int WaitForChild(pid_t child, int limitMs)
{
    for (int waited = 0; waited <= limitMs; waited += 5) {
        int status = 0;
        if (::waitpid(child, &status, WNOHANG) == child) {
            return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5)); // a real process: poll it
    }
    return -1;
}

} // namespace testsupport
