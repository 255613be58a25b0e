/*
 * Lists and ends processes through /proc. TakeProcessSnapshot walks the numeric /proc entries and
 * keeps those whose exe link and status Uid line can be read. When this process carries a tag
 * variable, it keeps only processes with the same tag. The installation variants filter that list
 * with an InstallationScope, built from the resolved release folder, the Templates shell folder
 * and the real user id. KillProcessesByName opens a pidfd for each matching entry and rereads the
 * process before sending SIGKILL through it. It then polls the descriptors for up to five seconds
 * while the processes end.
 */
#include "platform/Processes.h"

#include <dirent.h>
#include <poll.h>
#include <signal.h>
#include <sys/syscall.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <optional>
#include <string_view>

#include "platform/Paths.h"
#include "platform/ShellFolders.h"

namespace platform {

namespace {

constexpr int kCapabilityKill = 5; // CAP_KILL
// After this limit, descriptors of processes still not reported as ended are closed without
// further waiting.
constexpr auto kEndWaitLimit = std::chrono::seconds(5);
constexpr std::string_view kDeletedSuffix = " (deleted)";

// Through the system calls: the C library's declarations of these are not
// usable from C++ on every system we build on.
int OpenProcessDescriptor(int processId)
{
    return static_cast<int>(::syscall(SYS_pidfd_open, processId, 0));
}

bool SignalThroughDescriptor(int descriptor, int signal)
{
    return ::syscall(SYS_pidfd_send_signal, descriptor, signal, nullptr, 0) == 0;
}

std::optional<std::string> LinkTarget(const std::string& path)
{
    char buffer[4096];
    const ssize_t length = ::readlink(path.c_str(), buffer, sizeof buffer);
    // A length filling the whole buffer may be truncated, so it is refused rather than returned
    // cut short; read errors and empty results give nothing.
    if (length <= 0 || static_cast<std::size_t>(length) >= sizeof buffer) {
        return std::nullopt;
    }
    return std::string(buffer, static_cast<std::size_t>(length));
}

// The program behind a /proc/.../exe link; nothing for a process that has
// ended, a kernel thread, or a process that is not ours to see.
std::optional<std::string> ProgramPathOf(const std::string& exeLink)
{
    auto program = LinkTarget(exeLink);
    // A program whose file was replaced or removed while it runs.
    if (program && program->size() > kDeletedSuffix.size() &&
        program->compare(program->size() - kDeletedSuffix.size(), kDeletedSuffix.size(), kDeletedSuffix) == 0) {
        program->resize(program->size() - kDeletedSuffix.size());
    }
    return program;
}

std::string ProcessFolder(int processId)
{
    return "/proc/" + std::to_string(processId);
}

std::string FolderPart(const std::string& path)
{
    const auto slash = path.find_last_of('/');
    // "/usr/bin/prog" gives "/usr/bin", "/prog" gives "/", and a bare name gives an empty folder.
    return slash == std::string::npos ? std::string() : slash == 0 ? std::string("/") : path.substr(0, slash);
}

std::string FileNamePart(const std::string& path)
{
    const auto slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::optional<unsigned> RealUserIdOf(int processId)
{
    std::ifstream status(ProcessFolder(processId) + "/status");
    std::string line;
    while (std::getline(status, line)) {
        // The first number after "Uid:" is the real id, and the ids after it are ignored. strtoul
        // skips the leading tab, so "Uid:\t1000\t1000..." gives 1000.
        if (line.rfind("Uid:", 0) == 0) {
            char* end = nullptr;
            const unsigned long value = std::strtoul(line.c_str() + 4, &end, 10);
            if (end == line.c_str() + 4) {
                return std::nullopt;
            }
            return static_cast<unsigned>(value);
        }
    }
    return std::nullopt;
}

// What the snapshot tells of a process; nothing for a process that has
// ended, a kernel thread, or a process that is not ours to see.
std::optional<ProcessEntry> ReadProcess(int processId)
{
    const auto program = ProgramPathOf(ProcessFolder(processId) + "/exe");
    const auto user = RealUserIdOf(processId);
    // Both the exe link and the status file must be readable; an unreadable cwd link only leaves
    // workingFolder empty.
    if (!program || !user) {
        return std::nullopt;
    }
    ProcessEntry entry;
    entry.processId = processId;
    entry.programFileName = FileNamePart(*program);
    entry.programFolder = FolderPart(*program);
    entry.workingFolder = LinkTarget(ProcessFolder(processId) + "/cwd").value_or("");
    entry.realUserId = *user;
    return entry;
}

std::optional<std::string> RealFolder(const std::string& path)
{
    // realpath resolves links and relative parts, so the folder compares equal to program folders
    // taken from exe links.
    std::unique_ptr<char, decltype(&std::free)> real(::realpath(MapPath(path).c_str(), nullptr), &std::free);
    struct stat info {};
    if (!real || ::stat(real.get(), &info) != 0 || !S_ISDIR(info.st_mode)) {
        return std::nullopt;
    }
    return std::string(real.get());
}

// The processes of one installation and user, told apart by the folders
// their programs lie in and work in; see TakeInstallationSnapshot.
struct InstallationScope {
    std::string releaseFolder;
    std::optional<std::string> copiesFolder;
    unsigned userId = 0;

    bool Holds(const ProcessEntry& process) const
    {
        if (process.realUserId != userId) {
            return false;
        }
        // A process counts when its program lies in the release folder itself, or in the copies
        // folder while working in the release folder. The user id must match in either case.
        return process.programFolder == releaseFolder ||
               (copiesFolder && process.programFolder == *copiesFolder && process.workingFolder == releaseFolder);
    }
};

std::optional<InstallationScope> ScopeOf(const std::string& releaseFolder)
{
    auto release = RealFolder(releaseFolder);
    if (!release) {
        return std::nullopt;
    }
    InstallationScope scope;
    scope.releaseFolder = std::move(*release);
    std::string copies;
    // The copies folder is optional: if GetShellFolder answers non-zero or the path does not
    // resolve to a directory, only programs in the release folder count.
    if (GetShellFolder(ShellFolder::Templates, false, copies) == 0) {
        scope.copiesFolder = RealFolder(copies);
    }
    scope.userId = static_cast<unsigned>(::getuid());
    return scope;
}

bool CarriesTag(int processId, const std::string& tag)
{
    std::ifstream file("/proc/" + std::to_string(processId) + "/environ", std::ios::binary);
    const std::string wanted = "QUORVELLAN_PROCESS_TAG=" + tag;
    std::string entry;
    // environ holds NUL-separated NAME=value entries. An unreadable file, as for another user or
    // an ended process, reads as carrying no tag.
    while (std::getline(file, entry, '\0')) {
        if (entry == wanted) {
            return true;
        }
    }
    return false;
}

bool EqualsNoCase(const std::string& left, const std::string& right)
{
    return left.size() == right.size() &&
           std::equal(left.begin(), left.end(), right.begin(), [](char a, char b) {
               return std::tolower(static_cast<unsigned char>(a)) == std::tolower(static_cast<unsigned char>(b));
           });
}

std::optional<int> ProcessIdOf(const char* name)
{
    if (*name == '\0') {
        return std::nullopt;
    }
    int value = 0;
    for (const char* character = name; *character != '\0'; ++character) {
        // Only all-digit names count. Refusing to go on past 100000000 keeps value * 10 + 9 below
        // the int limit.
        if (*character < '0' || *character > '9' || value > 100000000) {
            return std::nullopt;
        }
        value = value * 10 + (*character - '0');
    }
    return value;
}

// Waits until every process behind the descriptors has ended, or the limit.
void WaitUntilEnded(std::vector<pollfd>& ending)
{
    const auto deadline = std::chrono::steady_clock::now() + kEndWaitLimit;
    while (!ending.empty()) {
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        // A passed deadline or any poll error, including an interruption by a signal, ends the
        // wait early.
        if (left.count() <= 0 || ::poll(ending.data(), ending.size(), static_cast<int>(left.count())) < 0) {
            break;
        }
        for (auto item = ending.begin(); item != ending.end();) {
            // A pidfd becomes readable when its process ends, so any returned event marks that
            // process done and its descriptor is closed.
            if (item->revents != 0) {
                ::close(item->fd);
                item = ending.erase(item);
            } else {
                ++item;
            }
        }
    }
    for (const pollfd& item : ending) {
        ::close(item.fd);
    }
}

} // namespace

bool TakeProcessSnapshot(std::vector<ProcessEntry>& processes)
{
    processes.clear();
    DIR* folder = ::opendir("/proc");
    if (folder == nullptr) {
        return false;
    }
    const char* tagVariable = std::getenv("QUORVELLAN_PROCESS_TAG");
    const std::string tag = tagVariable == nullptr ? std::string() : std::string(tagVariable);
    const int self = static_cast<int>(::getpid());
    while (const dirent* entry = ::readdir(folder)) {
        const auto processId = ProcessIdOf(entry->d_name);
        // Skips non-process entries and this process itself. With a tag set, only processes whose
        // environment holds the same tag are read further.
        if (!processId || *processId == self || (!tag.empty() && !CarriesTag(*processId, tag))) {
            continue;
        }
        if (auto process = ReadProcess(*processId)) {
            processes.push_back(std::move(*process));
        }
    }
    ::closedir(folder);
    return true;
}

namespace {

bool SnapshotWithin(const InstallationScope& scope, std::vector<ProcessEntry>& processes)
{
    std::vector<ProcessEntry> everyProcess;
    if (!TakeProcessSnapshot(everyProcess)) {
        return false;
    }
    for (ProcessEntry& process : everyProcess) {
        if (scope.Holds(process)) {
            processes.push_back(std::move(process));
        }
    }
    return true;
}

} // namespace

bool TakeInstallationSnapshot(const std::string& releaseFolder, std::vector<ProcessEntry>& processes)
{
    processes.clear();
    const auto scope = ScopeOf(releaseFolder);
    // A release folder that does not resolve answers true with an empty list, so only a failed
    // /proc scan answers false.
    return !scope || SnapshotWithin(*scope, processes);
}

int KillProcessesByName(const std::string& programFileName, const std::string& releaseFolder)
{
    const auto scope = ScopeOf(releaseFolder);
    std::vector<ProcessEntry> processes;
    if (!scope || !SnapshotWithin(*scope, processes)) {
        return 0;
    }
    bool matched = false;
    std::vector<pollfd> ending;
    for (const ProcessEntry& process : processes) {
        // Names compare case-insensitively, both here and on the reread below.
        if (!EqualsNoCase(process.programFileName, programFileName)) {
            continue;
        }
        matched = true;
        // Through a process descriptor, and only after looking at the process
        // again, so that a number reused since the snapshot is left alone.
        const int descriptor = OpenProcessDescriptor(process.processId);
        if (descriptor < 0) {
            continue;
        }
        const auto now = ReadProcess(process.processId);
        // The reread entry must still fall within the scope and run a program of that name;
        // otherwise the descriptor is closed unsignalled.
        if (now && scope->Holds(*now) && EqualsNoCase(now->programFileName, programFileName) &&
            SignalThroughDescriptor(descriptor, SIGKILL)) {
            ending.push_back(pollfd{descriptor, POLLIN, 0});
        } else {
            ::close(descriptor);
        }
    }
    WaitUntilEnded(ending);
    // Answers 1 when any process matched by name, even if none could be signalled; it answers 0
    // when none matched or when the scope or snapshot failed.
    return matched ? 1 : 0;
}

int EnableDebugPrivilege()
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind("CapEff:", 0) == 0) {
            // CapEff is a hexadecimal mask of effective capabilities; bit kCapabilityKill is
            // tested.
            const unsigned long long effective = std::strtoull(line.c_str() + 7, nullptr, 16);
            if ((effective >> kCapabilityKill) & 1ULL) {
                return 1;
            }
            break;
        }
    }
    // Without that bit, this answers 0 only for an effective root user and 1 for anyone else.
    return ::geteuid() != 0 ? 1 : 0;
}

std::string CurrentProgramPath()
{
    return ProgramPathOf("/proc/self/exe").value_or("");
}

std::string CurrentProgramFolder()
{
    const std::string program = CurrentProgramPath();
    // The trailing slash is kept. An empty path gives npos + 1 = 0, and so an empty folder.
    return program.substr(0, program.find_last_of('/') + 1);
}

bool SetWorkingFolder(const std::string& path)
{
    // An empty path is refused before chdir is tried; other paths are mapped first.
    return !path.empty() && ::chdir(MapPath(path).c_str()) == 0;
}

} // namespace platform
