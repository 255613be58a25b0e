#include "platform/Shell.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>

#include "BackendTable.h"
#include "platform/Paths.h"

namespace platform {

bool StartProgram(const std::string& folder, const std::string& fileName, int /*showCommand*/)
{
    // Our programs have no window to hide; the show command is accepted for
    // the callers' sake and has no effect here.
    if (!IsPlainFileName(fileName)) {
        return false;
    }
    const std::string directory = folder.empty() ? std::string(".") : MapPath(folder);
    const std::string program = directory + "/" + fileName;
    if (::access(program.c_str(), X_OK) != 0) {
        return false;
    }
    int reportPipe[2];
    if (::pipe2(reportPipe, O_CLOEXEC) != 0) {
        return false;
    }
    const pid_t child = ::fork();
    if (child < 0) {
        ::close(reportPipe[0]);
        ::close(reportPipe[1]);
        return false;
    }
    if (child == 0) {
        // Detach through a second fork so the started program is never our
        // zombie. Only async-signal-safe calls from here on.
        ::setsid();
        const pid_t grandchild = ::fork();
        if (grandchild != 0) {
            ::_exit(grandchild < 0 ? 1 : 0);
        }
        int error = 0;
        if (::chdir(directory.c_str()) != 0) {
            error = errno;
        } else {
            char* const arguments[] = {const_cast<char*>(program.c_str()), nullptr};
            ::execv(program.c_str(), arguments);
            error = errno;
        }
        [[maybe_unused]] auto written = ::write(reportPipe[1], &error, sizeof error);
        ::_exit(127);
    }
    ::close(reportPipe[1]);
    int status = 0;
    ::waitpid(child, &status, 0);
    int error = 0;
    const auto got = ::read(reportPipe[0], &error, sizeof error); // EOF when exec succeeded
    ::close(reportPipe[0]);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0 && got == 0;
}

bool OpenUrl(const std::string& url)
{
    if (url.rfind("http://", 0) != 0 && url.rfind("https://", 0) != 0) {
        return false;
    }
    return detail::ActiveBackend().openUrl(url);
}

} // namespace platform
