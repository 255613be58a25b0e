#pragma once

#include <string>
#include <vector>

#include "platform/Export.h"

// Processes of the machine, seen through /proc, and ending the processes of
// one installation by the file name of their program. A process's program is
// the file it was started from (a program started through a script
// interpreter is the interpreter).
//
// When this process's environment carries QUORVELLAN_PROCESS_TAG, only
// processes that were started with the same value are seen, so that tests on
// a shared machine never reach processes that are not their own. Any thread.
namespace platform {

struct ProcessEntry {
    int processId = 0;
    std::string programFileName; // without its folder
    std::string programFolder;   // the real path of the program's folder, without a trailing "/"
    std::string workingFolder;   // its real path; empty when it cannot be read
    unsigned realUserId = 0;
};

// Every process but this one whose program can be read (a process of another
// user is visible only to root; a process that has ended is not). False when
// the process list cannot be read at all.
QUORVELLAN_EXPORT bool TakeProcessSnapshot(std::vector<ProcessEntry>& processes);

// The snapshot narrowed to one installation's processes of this process's
// user (the same real user id): those whose program lies in the
// installation's program folder `releaseFolder` (its Release folder, through
// MapPath), and those run from the maintenance programs' copies folder
// (ShellFolders.h) that work in `releaseFolder`, as the patch installer and
// the uninstaller copied there do. Empty when `releaseFolder` is not a
// folder; false when the process list cannot be read.
QUORVELLAN_EXPORT bool TakeInstallationSnapshot(const std::string& releaseFolder,
                                                std::vector<ProcessEntry>& processes);

// Ends every process of the installation's snapshot whose program's file
// name equals `programFileName` without regard to case, and waits (up to a
// few seconds) until they are gone. Another installation's program of that
// name, or another user's, is never touched. Such a process is meant to end
// with exit code 13, but no process can hand another an exit code here: it
// is killed (SIGKILL), as unconditionally, and its parent sees that signal.
// Never ends the calling process. Returns 1 when any process matched, also
// one that could not be ended, else 0 (also when no snapshot could be taken).
QUORVELLAN_EXPORT int KillProcessesByName(const std::string& programFileName, const std::string& releaseFolder);

// The debug privilege: the right to end programs, also other users'. On this
// system a process may end another when it holds CAP_KILL (as root does) or
// when both run under one user. Returns 1 when this process holds
// CAP_KILL, or when it is an ordinary user's process and so may end that
// user's own programs; 0 for a root process stripped of CAP_KILL, which could
// end nothing.
QUORVELLAN_EXPORT int EnableDebugPrivilege();

// The absolute path of this process's program; empty when unknown.
QUORVELLAN_EXPORT std::string CurrentProgramPath();

// The folder of CurrentProgramPath, ended by "/"; empty when unknown.
QUORVELLAN_EXPORT std::string CurrentProgramFolder();

// Makes `path` (through MapPath) the working folder; false when it cannot.
QUORVELLAN_EXPORT bool SetWorkingFolder(const std::string& path);

} // namespace platform
