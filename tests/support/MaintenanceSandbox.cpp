#include "MaintenanceSandbox.h"

#include <dirent.h>
#include <fcntl.h>
#include <grp.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <thread>

#include "patchtrust/PatchSigning.h"
#include "platform/Ini.h"
#include "platform/Registry.h"

namespace testsupport {

namespace {

constexpr const char* kProductKey = "SOFTWARE\\MORQUENTTECH\\BRIMVALE\\";

// The tag joins the process id, a counter kept per process and the clock's tick count, e.g.
// "sandbox-4242-1-<ticks>", so that two sandboxes in one process, or in two test processes, do not
// share one.
std::string NewTag()
{
    static std::atomic<int> counter{0};
    return "sandbox-" + std::to_string(::getpid()) + "-" + std::to_string(++counter) + "-" +
           std::to_string(std::chrono::steady_clock::now().time_since_epoch().count());
}

// The state letter sits two characters after the last ')', because the command name before it may
// itself hold ')' or spaces. For "123 (a) b) Z" the last ')' is at 9 and index 11 holds 'Z'. A
// stat file that cannot be read or is cut short also counts as a zombie, so that process is not
// reported.
bool IsZombie(const std::string& processFolder)
{
    std::ifstream file(processFolder + "/stat");
    std::string line;
    std::getline(file, line);
    const auto close = line.rfind(')');
    return close == std::string::npos || close + 2 >= line.size() || line[close + 2] == 'Z';
}

// The environment is read as NUL-separated items and must hold exactly
// QUORVELLAN_PROCESS_TAG=<tag>, so a tag that is only a prefix of another does not match.
// Processes whose environment cannot be read yield no items and are passed over, and zombies,
// which have already ended, are left out.
std::vector<pid_t> TaggedProcesses(const std::string& tag)
{
    std::vector<pid_t> found;
    const std::string wanted = "QUORVELLAN_PROCESS_TAG=" + tag;
    DIR* proc = ::opendir("/proc");
    if (proc == nullptr) {
        return found;
    }
    while (const dirent* entry = ::readdir(proc)) {
        const std::string name = entry->d_name;
        // Only all-digit names are process folders; entries such as "self" are skipped.
        if (name.empty() || name.find_first_not_of("0123456789") != std::string::npos) {
            continue;
        }
        const std::string folder = "/proc/" + name;
        std::ifstream environment(folder + "/environ", std::ios::binary);
        std::string item;
        bool tagged = false;
        while (!tagged && std::getline(environment, item, '\0')) {
            tagged = item == wanted;
        }
        if (tagged && !IsZombie(folder)) {
            found.push_back(static_cast<pid_t>(std::stoi(name)));
        }
    }
    ::closedir(proc);
    return found;
}

} // namespace

MaintenanceSandbox::MaintenanceSandbox() : m_tag(NewTag())
{
    for (const auto& folder : {Release(), Data(), Root() / "QuorvellanUiRes", Upgrade(), Home(), Desktop(), Programs(),
                               KeyStore(), Elsewhere(), Base() / "locks"}) {
        std::filesystem::create_directories(folder);
    }
    // Setting QUORVELLAN_PROCESS_TAG here makes every program started afterwards, and everything
    // those start, carry the tag that TaggedProcesses and the destructor look for.
    const std::vector<std::pair<std::string, std::string>> environment = {
        {"HOME", Home().string()},
        {"XDG_CONFIG_HOME", (Home() / ".config").string()},
        {"XDG_DATA_HOME", (Home() / ".local/share").string()},
        {"XDG_STATE_HOME", (Home() / ".local/state").string()},
        {"QUORVELLAN_REGISTRY_DIR", KeyStore().string()},
        {"QUORVELLAN_LOCK_DIR", (Base() / "locks").string()},
        {"QUORVELLAN_BACKEND", "headless"},
        {"QUORVELLAN_PROCESS_TAG", m_tag},
    };
    for (const auto& [name, value] : environment) {
        const char* previous = std::getenv(name.c_str());
        // "\n" stands for a variable that was not set at all; the destructor unsets those instead
        // of setting them.
        m_savedEnvironment.emplace_back(name, previous == nullptr ? std::string("\n") : std::string(previous));
        ::setenv(name.c_str(), value.c_str(), 1);
    }
}

MaintenanceSandbox::~MaintenanceSandbox()
{
    // SIGKILL ends the processes without letting them run any cleanup. This happens before the
    // environment is restored, and the members, m_folder among them, are destroyed only after this
    // body ends.
    for (pid_t process : TaggedProcesses(m_tag)) {
        ::kill(process, SIGKILL);
    }
    for (const auto& [name, value] : m_savedEnvironment) {
        if (value == "\n") {
            ::unsetenv(name.c_str());
        } else {
            ::setenv(name.c_str(), value.c_str(), 1);
        }
    }
}

void MaintenanceSandbox::RecordInstallRoot() const
{
    // For a base of /tmp/x this writes "/tmp/x/Brimvale/".
    SetProductValue("INSTALLROOT", Root().string() + "/");
}

void MaintenanceSandbox::SetProductValue(const std::string& name, const std::string& value) const
{
    platform::WriteRegistryValue(kProductKey, name, value);
}

bool MaintenanceSandbox::ReadProductValue(const std::string& name, std::string& value) const
{
    return platform::ReadRegistryValue(kProductKey, name, value);
}

void MaintenanceSandbox::InstallProgram(const std::string& builtProgram, const std::filesystem::path& folder) const
{
    std::filesystem::create_directories(folder);
    // The copy keeps the program's file name, and installing it twice replaces the earlier copy.
    std::filesystem::copy_file(builtProgram, folder / std::filesystem::path(builtProgram).filename(),
                               std::filesystem::copy_options::overwrite_existing);
}

pid_t MaintenanceSandbox::Start(const std::filesystem::path& program, const std::filesystem::path& workingFolder,
                                const std::vector<std::string>& arguments) const
{
    // A userId of -1 tells StartProcess to stay the current user.
    return StartProcess(program, workingFolder, arguments, -1);
}

pid_t MaintenanceSandbox::StartAsUser(unsigned userId, const std::filesystem::path& program,
                                      const std::filesystem::path& workingFolder,
                                      const std::vector<std::string>& arguments) const
{
    return StartProcess(program, workingFolder, arguments, static_cast<int>(userId));
}

pid_t MaintenanceSandbox::StartProcess(const std::filesystem::path& program, const std::filesystem::path& workingFolder,
                                       const std::vector<std::string>& arguments, int userId) const
{
    // Every child appends to this one log with O_APPEND, so the writes of several processes land
    // at its end instead of over each other.
    const std::string output = (Base() / "output.log").string();
    std::vector<std::string> words = {program.string()};
    words.insert(words.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    // argv points into `words`, which must stay alive until the child has called execv.
    for (std::string& word : words) {
        argv.push_back(word.data());
    }
    argv.push_back(nullptr);
    // The parent learns through a pipe closed on exec when the program runs,
    // so that it can be found by its name as soon as this returns; a child
    // that cannot become the user sends its errno instead.
    int started[2];
    // If the pipe cannot be made, nothing is started and -1 is returned. A failed fork also yields
    // -1, because the read below then sees end of file at once.
    if (::pipe2(started, O_CLOEXEC) != 0) {
        return -1;
    }
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(started[0]);
        const int file = ::open(output.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
        ::dup2(file, STDOUT_FILENO);
        ::dup2(file, STDERR_FILENO);
        // The log is opened before rights are dropped, so the new user needs no access to it. The
        // working folder, however, is entered only afterwards and must be open to that user (see
        // HandOverTo).
        if (userId >= 0) {
            if (!BecomeUser(static_cast<unsigned>(userId))) {
                const int error = errno;
                (void)!::write(started[1], &error, sizeof error);
                ::_exit(122);
            }
        }
        // The exit codes 120, 121 and 122 tell whether changing folder, exec or becoming the user
        // failed.
        if (::chdir(workingFolder.c_str()) != 0) {
            ::_exit(120);
        }
        ::execv(argv[0], argv.data());
        const int error = errno;
        (void)!::write(started[1], &error, sizeof error);
        ::_exit(121);
    }
    ::close(started[1]);
    int error = 0;
    ssize_t got = 0;
    // The read is retried only when a signal interrupts it. It returns 0 once exec closes the
    // write end, or the child's errno when a step failed.
    while ((got = ::read(started[0], &error, sizeof error)) < 0 && errno == EINTR) {
    }
    ::close(started[0]);
    // For a plain Start a failed exec still returns the child, whose exit code 121 tells the
    // waiter. For StartAsUser any error reported makes it reap the child and return -1.
    if (got > 0 && userId >= 0) {
        ::waitpid(child, nullptr, 0);
        return -1;
    }
    return child;
}

void MaintenanceSandbox::HandOverTo(unsigned userId) const
{
    ::lchown(Base().c_str(), userId, userId);
    // lchown changes links themselves, not what they point to, and the iterator does not descend
    // through directory links by default.
    for (const auto& entry : std::filesystem::recursive_directory_iterator(Base())) {
        ::lchown(entry.path().c_str(), userId, userId);
    }
    // The temporary folder is private to its maker; the way through it is opened.
    ::chmod(Base().c_str(), 0755);
}

int MaintenanceSandbox::Run(const std::filesystem::path& program, const std::filesystem::path& workingFolder,
                            const std::vector<std::string>& arguments) const
{
    return WaitForChild(Start(program, workingFolder, arguments));
}

bool MaintenanceSandbox::WaitUntilQuiet(int limitMs) const
{
    // A process in the middle of exec shows an empty environment for a moment,
    // so one empty look may fall between two programs of a chain: quiet means
    // no tagged process through a whole stretch of looks.
    constexpr int kQuietLooks = 25;
    // With 10 ms between looks, 25 empty looks need at least 240 ms, so a limit below 240 always
    // yields false. Any tagged process seen resets the count to zero.
    int emptyLooks = 0;
    for (int waited = 0; waited <= limitMs; waited += 10) {
        emptyLooks = TaggedProcesses(m_tag).empty() ? emptyLooks + 1 : 0;
        if (emptyLooks == kQuietLooks) {
            return true;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
}

std::string MaintenanceSandbox::Output() const
{
    return ReadWholeFile(Base() / "output.log");
}

// Groups are changed first, while this process is still root; once the uid is changed, that right
// is gone. Evaluation stops at the first failing call, leaving its errno.
bool BecomeUser(unsigned userId)
{
    return ::setgroups(0, nullptr) == 0 && ::setresgid(userId, userId, userId) == 0 &&
           ::setresuid(userId, userId, userId) == 0;
}

std::filesystem::path MakeDummyProgram(const std::filesystem::path& folder, const std::string& fileName)
{
    std::filesystem::create_directories(folder);
    const auto path = folder / fileName;
    // Copying sleep under the given file name makes the process show up under that name.
    const char* sleep = std::filesystem::exists("/usr/bin/sleep") ? "/usr/bin/sleep" : "/bin/sleep";
    std::filesystem::copy_file(sleep, path, std::filesystem::copy_options::overwrite_existing);
    ::chmod(path.c_str(), 0755);
    return path;
}

void WriteStandIn(const std::filesystem::path& path, const std::filesystem::path& log, const std::string& label)
{
    // pwd -P logs the folder with links resolved, so label "old" run in /tmp/x appends the line
    // "old /tmp/x".
    WriteWholeFile(path, "#!/bin/sh\necho \"" + label + " $(pwd -P)\" >> '" + log.string() + "'\n");
    ::chmod(path.c_str(), 0755);
}

std::size_t Occurrences(const std::string& text, const std::string& part)
{
    std::size_t count = 0;
    // Each search restarts one past the last hit, so overlaps count: "aa" occurs twice in "aaa".
    // An empty part counts text.size() + 1.
    for (auto at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) {
        ++count;
    }
    return count;
}

std::vector<std::string> ReadLines(const std::filesystem::path& path)
{
    std::vector<std::string> lines;
    std::ifstream file(path);
    std::string line;
    // A missing file gives an empty vector.
    while (std::getline(file, line)) {
        lines.push_back(line);
    }
    return lines;
}

bool WaitForFile(const std::filesystem::path& path, int limitMs)
{
    // The file is checked every 10 ms; it may still be being written when this returns true.
    for (int waited = 0; waited <= limitMs; waited += 10) {
        if (std::filesystem::exists(path)) {
            return true;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
}

SignedUpgrade::SignedUpgrade()
{
    // The pair is made once per object, so every list it signs verifies against the one key that
    // WriteKey writes.
    patchtrust::GenerateKeyPair(m_publicKey, m_secretKey);
}

void SignedUpgrade::WriteKey(const MaintenanceSandbox& sandbox) const
{
    // The public key goes into the [Service] PatchKey value of Release/service.ini as hex text.
    platform::WriteProfileString("Service", "PatchKey", patchtrust::ToHex(m_publicKey.data(), m_publicKey.size()),
                                 (sandbox.Release() / "service.ini").string());
}

std::string SignedUpgrade::Sign(const patchtrust::PatchList& list) const
{
    // When signing fails, the text "not signed" is returned, which is not a signed list.
    return patchtrust::WriteSignedPatchList(list, m_secretKey).value_or("not signed");
}

std::string SignedUpgrade::SignText(const std::string& unsignedText) const
{
    return patchtrust::SignListText(unsignedText, m_secretKey).value_or("not signed");
}

std::string SignedUpgrade::Lay(const MaintenanceSandbox& sandbox, const std::vector<UpgradeFile>& files,
                               int mayIReplace, const ListVersions& versions) const
{
    patchtrust::PatchList list;
    list.version = versions.to;
    list.fromVersion = versions.from;
    for (const UpgradeFile& file : files) {
        const auto download = sandbox.Upgrade() / file.fileName;
        WriteWholeFile(download, file.bytes);
        patchtrust::PatchEntry entry;
        std::string urlPath = file.clientPath.substr(2);
        for (char& character : urlPath) {
            character = character == '\\' ? '/' : character;
        }
        entry.url = "http://127.0.0.1:80/Update/" + versions.to + urlPath + file.fileName;
        entry.fileName = file.fileName;
        entry.clientPath = file.clientPath;
        // The digest and length come from the file as it was written to disk.
        patchtrust::DigestOfFile(download.string(), entry.sha256, entry.length);
        list.entries.push_back(entry);
    }
    const std::string listPath = (sandbox.Upgrade() / "patch.ini").string();
    WriteWholeFile(listPath, patchtrust::WriteSignedPatchList(list, m_secretKey).value_or("not signed"));
    // MayIReplace is written after signing, into the same file as the signed list.
    platform::WriteProfileInt("Parl", "MayIReplace", mayIReplace, listPath);
    WriteKey(sandbox);
    // The list is read back from disk, so the text includes the MayIReplace value.
    return ReadWholeFile(listPath);
}

} // namespace testsupport
