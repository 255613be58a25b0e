// A program for the tests of ending processes by name:
//   EndByNameProbe wait        runs until it is ended
//   EndByNameProbe kill NAME FOLDER   ends the processes of program NAME of
//                                     the installation with the Release folder
//                                     FOLDER; exits with 10 + the result
#include <unistd.h>

#include <cstring>

#include "platform/Processes.h"

int main(int argc, char** argv)
{
    if (argc == 2 && std::strcmp(argv[1], "wait") == 0) {
        for (;;) {
            ::pause();
        }
    }
    if (argc == 4 && std::strcmp(argv[1], "kill") == 0) {
        return 10 + platform::KillProcessesByName(argv[2], argv[3]);
    }
    return 2;
}
