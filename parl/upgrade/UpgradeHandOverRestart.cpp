/*
 * Reruns the file now at the program's path in this process, and tells whether that file differs
 * from the running image by comparing their device and inode.
 */
#include "upgrade/UpgradeHandOverRestart.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <string>

#include "platform/Processes.h"

void RestartFromProgramFile()
{
    // The file at the program's path now, not the one this image came from.
    const std::string program = platform::CurrentProgramPath();
    if (program.empty()) {
        return;
    }
    // Unwritten stdio buffers would be lost when execv replaces the process image.
    std::fflush(nullptr);
    // Only the program path is passed as argv; this run's arguments are not carried over.
    char* const arguments[] = {const_cast<char*>(program.c_str()), nullptr};
    ::execv(program.c_str(), arguments);
    // execv returns only on failure, so the caller goes on with the current image.
    std::fprintf(stderr, "upgrade: %s cannot be started again\n", program.c_str());
}

bool ProgramFileReplaced()
{
    struct stat running {};
    struct stat file {};
    const std::string program = platform::CurrentProgramPath();
    // A missing path or a failed stat of either file counts as not replaced.
    return !program.empty() && ::stat("/proc/self/exe", &running) == 0 && ::stat(program.c_str(), &file) == 0 &&
           (running.st_dev != file.st_dev || running.st_ino != file.st_ino);
}
