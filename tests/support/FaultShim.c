// Faults for the tests of the maintenance programs, loaded with LD_PRELOAD
// into the programs a test starts; the programs themselves know nothing of
// it. Each fault is switched on by an environment variable:
//
//   QUORVELLAN_FAULT_PROGRAM=Replace.exe  the program (file name) the next
//       three act in; other programs are left alone
//   QUORVELLAN_FAULT_KILL_AT_RENAME=k     SIGKILL in place of the k-th
//       rename(2) / renameat(2) / renameat2(2) of that program
//   QUORVELLAN_FAULT_KILL_AFTER_RENAME=k  SIGKILL right after the k-th
//   QUORVELLAN_FAULT_RENAME_LOG=path      every rename of that program, one
//       line each, appended to this file
//   QUORVELLAN_FAULT_NOSPACE=text         write(2) to a file whose path holds
//       this text fails with ENOSPC, as on a full disk
//   QUORVELLAN_FAULT_NOEXEC=path[:path]   in every program, execv(3) and
//       execve(2) of a file below one of these paths fail with EACCES, as on a
//       file system mounted noexec
#define _GNU_SOURCE
#include <dlfcn.h>
#include <errno.h>
#include <fcntl.h>
#include <limits.h>
#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

static int g_programMatches = -1;
static long g_renames;

static int ProgramMatches(void)
{
    if (g_programMatches < 0) {
        const char* wanted = getenv("QUORVELLAN_FAULT_PROGRAM");
        char program[PATH_MAX];
        const ssize_t length = readlink("/proc/self/exe", program, sizeof program - 1);
        g_programMatches = 0;
        if (wanted != NULL && length > 0) {
            program[length] = '\0';
            const char* name = strrchr(program, '/');
            g_programMatches = strcmp(name != NULL ? name + 1 : program, wanted) == 0;
        }
    }
    return g_programMatches;
}

static long Number(const char* variable)
{
    const char* value = getenv(variable);
    return value != NULL && *value != '\0' ? strtol(value, NULL, 10) : -1;
}

static void LogRename(const char* from, const char* to)
{
    const char* log = getenv("QUORVELLAN_FAULT_RENAME_LOG");
    if (log == NULL) {
        return;
    }
    const int file = open(log, O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
    if (file >= 0) {
        dprintf(file, "%ld %s -> %s\n", g_renames, from, to);
        close(file);
    }
}

static void BeforeRename(const char* from, const char* to)
{
    if (!ProgramMatches()) {
        return;
    }
    ++g_renames;
    LogRename(from, to);
    if (Number("QUORVELLAN_FAULT_KILL_AT_RENAME") == g_renames) {
        raise(SIGKILL);
    }
}

static void AfterRename(void)
{
    if (ProgramMatches() && Number("QUORVELLAN_FAULT_KILL_AFTER_RENAME") == g_renames) {
        raise(SIGKILL);
    }
}

int rename(const char* from, const char* to)
{
    int (*real)(const char*, const char*) = (int (*)(const char*, const char*))dlsym(RTLD_NEXT, "rename");
    BeforeRename(from, to);
    const int result = real(from, to);
    const int error = errno;
    AfterRename();
    errno = error;
    return result;
}

int renameat(int fromFolder, const char* from, int toFolder, const char* to)
{
    int (*real)(int, const char*, int, const char*) =
        (int (*)(int, const char*, int, const char*))dlsym(RTLD_NEXT, "renameat");
    BeforeRename(from, to);
    const int result = real(fromFolder, from, toFolder, to);
    const int error = errno;
    AfterRename();
    errno = error;
    return result;
}

int renameat2(int fromFolder, const char* from, int toFolder, const char* to, unsigned int flags)
{
    int (*real)(int, const char*, int, const char*, unsigned int) =
        (int (*)(int, const char*, int, const char*, unsigned int))dlsym(RTLD_NEXT, "renameat2");
    BeforeRename(from, to);
    const int result = real(fromFolder, from, toFolder, to, flags);
    const int error = errno;
    AfterRename();
    errno = error;
    return result;
}

ssize_t write(int file, const void* bytes, size_t count)
{
    ssize_t (*real)(int, const void*, size_t) = (ssize_t(*)(int, const void*, size_t))dlsym(RTLD_NEXT, "write");
    const char* mark = getenv("QUORVELLAN_FAULT_NOSPACE");
    if (mark != NULL && *mark != '\0' && ProgramMatches()) {
        char link[64];
        char path[PATH_MAX];
        snprintf(link, sizeof link, "/proc/self/fd/%d", file);
        const ssize_t length = readlink(link, path, sizeof path - 1);
        if (length > 0) {
            path[length] = '\0';
            if (strstr(path, mark) != NULL) {
                errno = ENOSPC;
                return -1;
            }
        }
    }
    return real(file, bytes, count);
}

static int ExecDenied(const char* program)
{
    const char* list = getenv("QUORVELLAN_FAULT_NOEXEC");
    char resolved[PATH_MAX];
    if (list == NULL || realpath(program, resolved) == NULL) {
        return 0;
    }
    while (*list != '\0') {
        const char* end = strchr(list, ':');
        const size_t length = end != NULL ? (size_t)(end - list) : strlen(list);
        if (length > 0 && strncmp(resolved, list, length) == 0) {
            return 1;
        }
        list += length + (end != NULL ? 1 : 0);
    }
    return 0;
}

int execv(const char* program, char* const arguments[])
{
    int (*real)(const char*, char* const[]) = (int (*)(const char*, char* const[]))dlsym(RTLD_NEXT, "execv");
    if (ExecDenied(program)) {
        errno = EACCES;
        return -1;
    }
    return real(program, arguments);
}

int execve(const char* program, char* const arguments[], char* const environment[])
{
    int (*real)(const char*, char* const[], char* const[]) =
        (int (*)(const char*, char* const[], char* const[]))dlsym(RTLD_NEXT, "execve");
    if (ExecDenied(program)) {
        errno = EACCES;
        return -1;
    }
    return real(program, arguments, environment);
}
