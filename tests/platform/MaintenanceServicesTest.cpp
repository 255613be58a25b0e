/*
 * Tests the maintenance services on Linux inside a MaintenanceSandbox: ending an installation's
 * processes by program file name, the privilege to end processes, a key store kept as folders of
 * values.ini files, the user's special folders, and file replacement, creation and deletion that
 * never write through or delete the target of a symbolic link. Processes are started through the
 * sandbox and either reaped as killed or checked to be still running. Environment variables steer
 * the key store and folders, so each test sets or clears them before calling the services. The
 * file tests plant links to a victim file outside the sandbox's base and check that the victim
 * keeps its bytes.
 */
#include <gtest/gtest.h>

#include <linux/capability.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>

#include "MaintenanceSandbox.h"
#include "platform/FileOperations.h"
#include "platform/Processes.h"
#include "platform/Registry.h"
#include "platform/ShellFolders.h"

using namespace platform;
using testsupport::kNobody;
using testsupport::MaintenanceSandbox;
using testsupport::ReadWholeFile;
using testsupport::WaitForChild;
using testsupport::WriteWholeFile;
namespace fs = std::filesystem;

namespace {

// With WNOHANG, waitpid returns 0 only while the child is still running; a child that has ended is
// reaped by the call.
bool StillRuns(pid_t process)
{
    int status = 0;
    return ::waitpid(process, &status, WNOHANG) == 0;
}

// The blocking wait after SIGKILL reaps the child, so no zombie outlives the test.
void EndAndReap(pid_t process)
{
    ::kill(process, SIGKILL);
    ::waitpid(process, nullptr, 0);
}

} // namespace

// --- ending the processes of one installation by the file name of their program ---

namespace {

// The ids are sorted, so the comparison with the expected list does not depend on snapshot order.
std::vector<int> ProcessIds(const std::vector<ProcessEntry>& processes)
{
    std::vector<int> ids;
    for (const ProcessEntry& process : processes) {
        ids.push_back(process.processId);
    }
    std::sort(ids.begin(), ids.end());
    return ids;
}

} // namespace

// Two installations of one user side by side, and the copies folder the
// maintenance programs run from: only the programs of the named
// installation's Release folder, and copies working in it, are its own.
TEST(EndingProcesses, EndsThatProgramOfTheInstallationOnlyWhateverItsCase)
{
    MaintenanceSandbox sandbox;
    const fs::path other = sandbox.Base() / "Other/Release";
    // A process to start: where its program lives, its file name, its working folder, whether the
    // installation snapshot must list it, and whether ending by name must kill it.
    struct Runner {
        fs::path folder;
        const char* fileName;
        fs::path workingFolder;
        bool ofInstallation;
        bool ends;
        pid_t process = -1;
    };
    // Rows: the name matches without regard to case. "Parl.exe.old", "Parl" and "MyParl.exe"
    // belong to the installation but do not match the name. Programs in another installation, a
    // subfolder or the root do not count even when they work in Release. A copy in the copies
    // folder counts only while it works in this installation's Release folder.
    Runner runners[] = {
        {sandbox.Release(), "Parl.exe", sandbox.Base(), true, true},
        {sandbox.Release(), "PARL.EXE", sandbox.Base(), true, true},
        {sandbox.Release(), "parl.Exe", sandbox.Base(), true, true},
        {sandbox.Release(), "Parl.exe.old", sandbox.Base(), true, false},
        {sandbox.Release(), "Parl", sandbox.Base(), true, false},
        {sandbox.Release(), "MyParl.exe", sandbox.Base(), true, false},
        {other, "Parl.exe", sandbox.Release(), false, false}, // another installation's, wherever it works
        {sandbox.Release() / "sub", "Parl.exe", sandbox.Release(), false, false},
        {sandbox.Root(), "Parl.exe", sandbox.Release(), false, false},
        {sandbox.CopiesFolder(), "Parl.exe", sandbox.Release(), true, true}, // a copy working for the installation
        {sandbox.CopiesFolder(), "Parl.exe", other, false, false},           // a copy working for another
        {sandbox.Elsewhere(), "Parl.exe", sandbox.Release(), false, false},
    };
    std::vector<int> ofInstallation;
    for (Runner& runner : runners) {
        // The copies folder appears in two rows; the second reuses the program made for the first.
        const fs::path program = fs::exists(runner.folder / runner.fileName)
                                     ? runner.folder / runner.fileName
                                     : testsupport::MakeDummyProgram(runner.folder, runner.fileName);
        fs::create_directories(runner.workingFolder);
        runner.process = sandbox.Start(program, runner.workingFolder, {"600"});
        if (runner.ofInstallation) {
            ofInstallation.push_back(runner.process);
        }
    }
    // Sorted to compare with the sorted ids of the snapshot.
    std::sort(ofInstallation.begin(), ofInstallation.end());
    // A process of that name that is not the sandbox's (another test's) is
    // out of reach.
    ::setenv("QUORVELLAN_PROCESS_TAG", (sandbox.Tag() + "-other").c_str(), 1);
    // This process is started under a different tag, so the sandbox must not treat it as its own;
    // the tag is restored right after, so later starts belong to the sandbox again.
    const pid_t foreign = sandbox.Start(sandbox.Release() / "Parl.exe", sandbox.Base(), {"600"});
    ::setenv("QUORVELLAN_PROCESS_TAG", sandbox.Tag().c_str(), 1);
    // The installation named through a link is the same installation.
    fs::create_directory_symlink(sandbox.Release(), sandbox.Base() / "linked-release");
    const std::string release = (sandbox.Base() / "linked-release").string();

    std::vector<ProcessEntry> installation;
    ASSERT_TRUE(TakeInstallationSnapshot(release, installation));
    EXPECT_EQ(ProcessIds(installation), ofInstallation);
    // Three runners match, yet 1 is expected, so the result says whether any matched rather than
    // how many.
    EXPECT_EQ(KillProcessesByName("Parl.exe", release), 1);

    for (Runner& runner : runners) {
        const std::string what = (runner.folder / runner.fileName).string() + " in " + runner.workingFolder.string();
        if (runner.ends) {
            // A killed child is reported as 128 plus the signal number.
            EXPECT_EQ(WaitForChild(runner.process, 5000), 128 + SIGKILL) << what;
        } else {
            EXPECT_TRUE(StillRuns(runner.process)) << what;
            EndAndReap(runner.process);
        }
    }
    EXPECT_TRUE(StillRuns(foreign));
    EndAndReap(foreign);
    // Everything matching is already gone, so a second call finds none; neither does a folder that
    // does not exist.
    EXPECT_EQ(KillProcessesByName("Parl.exe", release), 0);
    EXPECT_EQ(KillProcessesByName("Parl.exe", (sandbox.Base() / "missing").string()), 0);
}

TEST(EndingProcesses, EndsOthersOfItsOwnNameButNeverItself)
{
    MaintenanceSandbox sandbox;
    const std::string probeFolder = fs::path(END_BY_NAME_PROBE).parent_path().string();
    // A namesake of the probe waits, so the probe started next has another process of its own name
    // to end.
    const pid_t waiting = sandbox.Start(END_BY_NAME_PROBE, sandbox.Base(), {"wait"});
    // The probe that ends its namesakes survives to report that one matched.
    EXPECT_EQ(sandbox.Run(END_BY_NAME_PROBE, sandbox.Base(), {"kill", "endbynameprobe", probeFolder}), 11);
    EXPECT_EQ(WaitForChild(waiting, 5000), 128 + SIGKILL);
}

TEST(EndingProcesses, TheSnapshotNamesTheProgramsOfTheSandboxOnly)
{
    MaintenanceSandbox sandbox;
    const pid_t replace = sandbox.Start(testsupport::MakeDummyProgram(sandbox.Base(), "Replace.exe"), sandbox.Release(),
                                        {"600"});
    std::vector<ProcessEntry> processes;
    ASSERT_TRUE(TakeProcessSnapshot(processes));
    // The sandbox limits the snapshot to its own processes, so exactly the one started here is
    // listed, with its folders in canonical form.
    ASSERT_EQ(processes.size(), 1u);
    EXPECT_EQ(processes[0].processId, replace);
    EXPECT_EQ(processes[0].programFileName, "Replace.exe");
    EXPECT_EQ(processes[0].programFolder, fs::canonical(sandbox.Base()).string());
    EXPECT_EQ(processes[0].workingFolder, fs::canonical(sandbox.Release()).string());
    EXPECT_EQ(processes[0].realUserId, ::getuid());
    EndAndReap(replace);
}

// The main program of the installation run by another user is that user's:
// even a process that may end it (root) leaves it alone.
TEST(EndingProcesses, AnotherUsersProgramInTheInstallationIsNeverEnded)
{
    if (::geteuid() != 0) {
        GTEST_SKIP() << "needs root to start a program as another user";
    }
    MaintenanceSandbox sandbox;
    const auto program = testsupport::MakeDummyProgram(sandbox.Release(), "Parl.exe");
    // The installation is handed to the other user before that user's process starts.
    sandbox.HandOverTo(kNobody);
    const pid_t others = sandbox.StartAsUser(kNobody, program, sandbox.Base(), {"600"});
    ASSERT_GT(others, 0) << "the program cannot be started as another user";
    const pid_t own = sandbox.Start(program, sandbox.Base(), {"600"});

    // Only the current user's copy is ended, so the count is 1 and the other user's process keeps
    // running.
    EXPECT_EQ(KillProcessesByName("Parl.exe", sandbox.Release().string()), 1);

    EXPECT_EQ(WaitForChild(own, 5000), 128 + SIGKILL);
    EXPECT_TRUE(StillRuns(others));
    EndAndReap(others);
}

// --- the privilege to end processes ---

namespace {

void DropCapabilityToKill()
{
    // Capability version 3 uses two data words, to cover 64 capability bits, so the array has two
    // entries.
    __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
    __user_cap_data_struct data[2]{};
    if (::syscall(SYS_capget, &header, data) != 0) {
        ::_exit(100);
    }
    // Only CAP_KILL is cleared, and only from the effective set. Exit codes 100 to 102 stand for a
    // failed setup, so they cannot be mistaken for the 0 or 1 the privilege call returns.
    data[0].effective &= ~(1u << CAP_KILL);
    if (::syscall(SYS_capset, &header, data) != 0) {
        ::_exit(101);
    }
}

void BecomeOrdinaryUser()
{
    // The group ids are set before the user ids, because once the user ids are dropped the process
    // may no longer change its groups.
    if (::setresgid(65534, 65534, 65534) != 0 || ::setresuid(65534, 65534, 65534) != 0) {
        ::_exit(102);
    }
}

} // namespace

TEST(DebugPrivilege, IsHeldWithTheCapabilityToKillOrAsAnOrdinaryUser)
{
    if (::geteuid() != 0) {
        GTEST_SKIP() << "needs root to give up the capability";
    }
    struct Case {
        const char* name;
        std::function<void()> prepare;
        int expected;
    };
    const Case cases[] = {
        {"root", [] {}, 1},
        {"root without CAP_KILL", DropCapabilityToKill, 0},
        {"an ordinary user", BecomeOrdinaryUser, 1},
    };
    for (const Case& item : cases) {
        // Each case runs in a forked child, so giving up rights never affects the test process;
        // _exit returns the privilege call's result as the child's exit status without running the
        // parent's exit handlers.
        const pid_t child = ::fork();
        if (child == 0) {
            item.prepare();
            ::_exit(EnableDebugPrivilege());
        }
        EXPECT_EQ(WaitForChild(child, 5000), item.expected) << item.name;
    }
}

// --- the machine's key store ---

TEST(KeyStore, KeepsValuesPerKeyAndFindsValueNamesWithoutRegardToCase)
{
    MaintenanceSandbox sandbox;
    // Key paths use backslashes with a trailing separator; each key becomes a folder holding a
    // values.ini file.
    ASSERT_TRUE(WriteRegistryValue("SOFTWARE\\MORQUENTTECH\\BRIMVALE\\", "INSTALLROOT", "/opt/brimvale/"));
    ASSERT_TRUE(WriteRegistryValue("SOFTWARE\\MORQUENTTECH\\BRIMVALE\\", "UNINSTALL", ""));
    EXPECT_TRUE(fs::is_regular_file(sandbox.KeyStore() / "SOFTWARE/MORQUENTTECH/BRIMVALE/values.ini"));

    std::string value;
    // Forward slashes without a trailing separator name the same key, and the value name matches
    // in lower case.
    EXPECT_TRUE(ReadRegistryValue("SOFTWARE/MORQUENTTECH/BRIMVALE", "installroot", value));
    EXPECT_EQ(value, "/opt/brimvale/");
    // An empty value is found and reads as empty, unlike a value that was never written.
    EXPECT_TRUE(ReadRegistryValue("SOFTWARE\\MORQUENTTECH\\BRIMVALE\\", "UNINSTALL", value));
    EXPECT_EQ(value, "");
    EXPECT_FALSE(ReadRegistryValue("SOFTWARE\\MORQUENTTECH\\BRIMVALE\\", "VERSION", value));
    // A parent key does not see its subkey's values, and another key path finds nothing.
    EXPECT_FALSE(ReadRegistryValue("SOFTWARE\\MORQUENTTECH\\", "INSTALLROOT", value));
    EXPECT_FALSE(ReadRegistryValue("SOFTWARE\\OTHER\\", "INSTALLROOT", value));
}

TEST(KeyStore, RefusesKeyPathsThatWouldLeaveTheStore)
{
    MaintenanceSandbox sandbox;
    // Each path is refused for reading, writing and deleting: ".." steps, an empty path, a bare
    // separator, a "." step, and a component named values.ini, which is the name of a key's value
    // file.
    for (const char* path : {"..\\escaped\\", "SOFTWARE\\..\\..\\escaped", "", "\\", "A\\.\\B", "A\\values.ini\\"}) {
        std::string value;
        EXPECT_FALSE(WriteRegistryValue(path, "X", "1")) << path;
        EXPECT_FALSE(ReadRegistryValue(path, "X", value)) << path;
        EXPECT_EQ(DeleteRegistryKey(path), RegistryDeleteResult::Failed) << path;
    }
    EXPECT_FALSE(fs::exists(sandbox.Base() / "escaped"));
    // Neither place an escaping ".." could reach may have been created.
    EXPECT_FALSE(fs::exists(sandbox.KeyStore().parent_path().parent_path() / "escaped"));
}

TEST(KeyStore, DeletesAKeyOnlyWhenItHasNoSubKeys)
{
    MaintenanceSandbox sandbox;
    ASSERT_TRUE(WriteRegistryValue("A\\B\\", "X", "1"));
    ASSERT_TRUE(WriteRegistryValue("A\\B\\C\\", "Y", "2"));

    // A key with a subkey is refused and keeps its values.
    EXPECT_EQ(DeleteRegistryKey("A\\B\\"), RegistryDeleteResult::HasSubKeys);
    std::string value;
    EXPECT_TRUE(ReadRegistryValue("A\\B\\", "X", value));
    EXPECT_EQ(DeleteRegistryKey("A\\B\\C\\"), RegistryDeleteResult::Deleted);
    EXPECT_EQ(DeleteRegistryKey("A\\B\\"), RegistryDeleteResult::Deleted);
    EXPECT_FALSE(ReadRegistryValue("A\\B\\", "X", value));
    // Deleting an already deleted key reports Missing, not Failed.
    EXPECT_EQ(DeleteRegistryKey("A\\B\\"), RegistryDeleteResult::Missing);
    // Deleting B must not remove the key A above it.
    EXPECT_TRUE(fs::is_directory(sandbox.KeyStore() / "A")); // the key above stays
}

// Without the override the store is the learner's own, below the XDG config
// folder, never a system folder a learner cannot write; without any home
// there is no store at all rather than one at the file system's root.
TEST(KeyStore, LivesBelowTheUsersConfigFolder)
{
    MaintenanceSandbox sandbox;
    ::unsetenv("QUORVELLAN_REGISTRY_DIR");
    EXPECT_EQ(RegistryFolder(), sandbox.Home().string() + "/.config/quorvellan/registry");
    ASSERT_TRUE(WriteRegistryValue("SOFTWARE\\MORQUENTTECH\\BRIMVALE\\", "INSTALLROOT", "/opt/b/"));
    EXPECT_TRUE(fs::exists(sandbox.Home() / ".config/quorvellan/registry/SOFTWARE/MORQUENTTECH/BRIMVALE/values.ini"));

    ::setenv("XDG_CONFIG_HOME", (sandbox.Elsewhere() / "config").c_str(), 1);
    // XDG_CONFIG_HOME replaces ~/.config when set.
    EXPECT_EQ(RegistryFolder(), (sandbox.Elsewhere() / "config/quorvellan/registry").string());

    ::unsetenv("XDG_CONFIG_HOME");
    ::unsetenv("HOME");
    // Without either variable there is no store path, and reads and writes fail instead of using a
    // root-relative folder.
    EXPECT_EQ(RegistryFolder(), "");
    EXPECT_FALSE(WriteRegistryValue("SOFTWARE\\MORQUENTTECH\\BRIMVALE\\", "UNINSTALL", "Ready"));
    std::string value;
    EXPECT_FALSE(ReadRegistryValue("SOFTWARE\\MORQUENTTECH\\BRIMVALE\\", "INSTALLROOT", value));
}

TEST(KeyStore, AStoreThatCannotBeWrittenIsReported)
{
    MaintenanceSandbox sandbox;
    WriteWholeFile(sandbox.Base() / "a-file", "x");
    ::setenv("QUORVELLAN_REGISTRY_DIR", (sandbox.Base() / "a-file" / "registry").c_str(), 1);
    EXPECT_FALSE(WriteRegistryValue("SOFTWARE\\MORQUENTTECH\\BRIMVALE\\", "UNINSTALL", "Ready"));
}

// --- the user's special folders ---

TEST(ShellFolders, FallBackToTheHomeFolderWithoutUserDirs)
{
    MaintenanceSandbox sandbox;
    std::string path;
    // 0 is success; returned folders end with a separator.
    EXPECT_EQ(GetDesktopFolder(path), 0);
    EXPECT_EQ(path, sandbox.Home().string() + "/Desktop/");
    EXPECT_EQ(GetProgramsFolder(path), 0);
    EXPECT_EQ(path, sandbox.Home().string() + "/.local/share/applications/");
}

// The copies the maintenance programs run from are program state: never in
// the user's Templates folder, whose files a file manager offers as "New
// Document", whatever user-dirs.dirs names.
TEST(ShellFolders, TheFolderOfTheProgramCopiesIsTheStateFolderNeverTheUsersTemplates)
{
    MaintenanceSandbox sandbox;
    fs::create_directories(sandbox.Home() / ".config");
    WriteWholeFile(sandbox.Home() / ".config/user-dirs.dirs", "XDG_TEMPLATES_DIR=\"$HOME/Vorlagen\"\n");
    struct Case {
        const char* stateHome; // null: unset
        fs::path expected;
    };
    // An unset, relative or empty XDG_STATE_HOME is ignored, and the fallback below the home
    // folder is used each time.
    const Case cases[] = {
        {nullptr, sandbox.Home() / ".local/state/quorvellan"},
        {"relative/state", sandbox.Home() / ".local/state/quorvellan"},
        {"", sandbox.Home() / ".local/state/quorvellan"},
    };
    for (const Case& item : cases) {
        if (item.stateHome == nullptr) {
            ::unsetenv("XDG_STATE_HOME");
        } else {
            ::setenv("XDG_STATE_HOME", item.stateHome, 1);
        }
        std::string path;
        EXPECT_EQ(GetTemplatesFolder(path), 0);
        EXPECT_EQ(path, item.expected.string() + "/");
    }
    ::setenv("XDG_STATE_HOME", (sandbox.Elsewhere() / "state").c_str(), 1);
    std::string path;
    EXPECT_EQ(GetTemplatesFolder(path), 0);
    EXPECT_EQ(path, (sandbox.Elsewhere() / "state/quorvellan").string() + "/");
    EXPECT_TRUE(fs::is_directory(sandbox.Elsewhere() / "state/quorvellan")); // made for the copy it will hold
    // The templates entry in user-dirs.dirs must never be followed or created.
    EXPECT_FALSE(fs::exists(sandbox.Home() / "Vorlagen"));
    EXPECT_FALSE(fs::exists(sandbox.UserTemplates()));
}

TEST(ShellFolders, FollowTheUserDirsEntries)
{
    MaintenanceSandbox sandbox;
    fs::create_directories(sandbox.Home() / ".config");
    fs::create_directories(sandbox.Elsewhere() / "Bureau");
    WriteWholeFile(sandbox.Home() / ".config/user-dirs.dirs",
                   "# written by xdg-user-dirs-update\n"
                   "XDG_DESKTOP_DIR=\"" + (sandbox.Elsewhere() / "Bureau").string() + "\"\n");
    std::string path;
    // An absolute user-dirs entry is used as the desktop folder.
    EXPECT_EQ(GetDesktopFolder(path), 0);
    EXPECT_EQ(path, (sandbox.Elsewhere() / "Bureau").string() + "/");
}

TEST(ShellFolders, ReportAFolderSwitchedOffMissingOrWithoutHome)
{
    MaintenanceSandbox sandbox;
    fs::create_directories(sandbox.Home() / ".config");
    WriteWholeFile(sandbox.Home() / ".config/user-dirs.dirs",
                   "XDG_DESKTOP_DIR=\"$HOME/\"\n");
    std::string path = "stale";
    EXPECT_EQ(GetDesktopFolder(path), -1);
    EXPECT_EQ(path, "");
    WriteWholeFile(sandbox.Home() / ".config/user-dirs.dirs", "XDG_DESKTOP_DIR=\"$HOME/Schreibtisch\"\n");
    // A named folder that does not exist gives -2, and it is not created.
    EXPECT_EQ(GetDesktopFolder(path), -2); // never made: it is only cleaned up
    EXPECT_FALSE(fs::exists(sandbox.Home() / "Schreibtisch"));

    ::unsetenv("HOME");
    // Without HOME, every folder lookup fails with -1.
    EXPECT_EQ(GetProgramsFolder(path), -1);
    EXPECT_EQ(GetTemplatesFolder(path), -1);
}

TEST(FileReplacement, NeverCopiesAFileOntoItself)
{
    MaintenanceSandbox sandbox;
    const auto file = sandbox.Base() / "Replace.exe";
    WriteWholeFile(file, "the installer");
    fs::create_symlink(file, sandbox.Base() / "alias.exe");

    // A copy is refused when source and target are the same file, whether named directly or
    // through a link. The target stays intact, and no temporary ".new-" file is left behind.
    EXPECT_FALSE(CopyFileReplacing(file.string(), file.string()));
    EXPECT_FALSE(CopyFileReplacing((sandbox.Base() / "alias.exe").string(), file.string()));
    EXPECT_EQ(ReadWholeFile(file), "the installer");
    for (const auto& entry : fs::directory_iterator(sandbox.Base())) {
        EXPECT_EQ(entry.path().filename().string().find(".new-"), std::string::npos) << entry.path();
    }
}

TEST(FileReplacement, ReplacesALinkAtTheTargetInsteadOfWritingThroughIt)
{
    MaintenanceSandbox sandbox;
    const auto victim = sandbox.Elsewhere() / "victim";
    WriteWholeFile(victim, "keep me");
    WriteWholeFile(sandbox.Base() / "new", "new bytes");
    fs::create_symlink(victim, sandbox.Base() / "target");

    // The link at the target is replaced by a regular file; its victim keeps its bytes.
    ASSERT_TRUE(CopyFileReplacing((sandbox.Base() / "new").string(), (sandbox.Base() / "target").string()));
    EXPECT_FALSE(fs::is_symlink(sandbox.Base() / "target"));
    EXPECT_EQ(ReadWholeFile(sandbox.Base() / "target"), "new bytes");
    EXPECT_EQ(ReadWholeFile(victim), "keep me");
}

TEST(FileReplacement, ACopyTakesTheSourcesModeAStagedReplacementMayKeepTheTargets)
{
    MaintenanceSandbox sandbox;
    const auto source = sandbox.Base() / "source";
    WriteWholeFile(source, "program");
    ::chmod(source.c_str(), 0755);
    for (const char* name : {"copied", "staged", "fresh"}) {
        WriteWholeFile(sandbox.Base() / name, "old");
        ::chmod((sandbox.Base() / name).c_str(), 0600);
    }
    fs::remove(sandbox.Base() / "fresh");

    ASSERT_TRUE(CopyFileReplacing(source.string(), (sandbox.Base() / "copied").string()));
    for (const char* name : {"staged", "fresh"}) {
        const std::string target = (sandbox.Base() / name).string();
        // FromTargetWhenPresent keeps the mode of an existing target (0600). Where no target
        // exists, as for "fresh", the source's mode (0755) is used.
        const std::string staged = StageFileCopy(source.string(), target, StagedMode::FromTargetWhenPresent);
        ASSERT_FALSE(staged.empty());
        ASSERT_TRUE(CommitStagedFile(staged, target));
    }
    const auto modeOf = [&](const char* name) {
        struct stat info {};
        ::stat((sandbox.Base() / name).c_str(), &info);
        return info.st_mode & 07777;
    };
    // A plain copy always takes the source's mode, so "copied" becomes 0755 although its target
    // was 0600.
    EXPECT_EQ(modeOf("copied"), 0755u);
    EXPECT_EQ(modeOf("staged"), 0600u);
    EXPECT_EQ(modeOf("fresh"), 0755u);
    EXPECT_EQ(ReadWholeFile(sandbox.Base() / "staged"), "program");
}

TEST(FileReplacement, AFailedCopyLeavesTheTargetAndNoStagedFile)
{
    MaintenanceSandbox sandbox;
    WriteWholeFile(sandbox.Base() / "target", "old");
    // A missing source fails both the copy and the staging. Staging signals failure with an empty
    // path.
    EXPECT_FALSE(CopyFileReplacing((sandbox.Base() / "missing").string(), (sandbox.Base() / "target").string()));
    EXPECT_TRUE(StageFileCopy((sandbox.Base() / "missing").string(), (sandbox.Base() / "target").string(),
                              StagedMode::FromSource)
                    .empty());
    EXPECT_EQ(ReadWholeFile(sandbox.Base() / "target"), "old");
    for (const auto& entry : fs::directory_iterator(sandbox.Base())) {
        EXPECT_EQ(entry.path().filename().string().find(".new-"), std::string::npos) << entry.path();
    }
}

TEST(FileReplacement, WritingWholeReplacesALinkAndKeepsTheModeOfTheFileItReplaces)
{
    MaintenanceSandbox sandbox;
    const auto victim = sandbox.Elsewhere() / "victim";
    WriteWholeFile(victim, "keep me");
    fs::create_symlink(victim, sandbox.Base() / "linked");
    WriteWholeFile(sandbox.Base() / "private", "old");
    ::chmod((sandbox.Base() / "private").c_str(), 0600);

    const std::string bytes = "new bytes";
    for (const char* name : {"linked", "private", "fresh"}) {
        // A link, an existing file and a new name each end up as a regular file holding the bytes;
        // 0 means success.
        EXPECT_EQ(WriteFileReplacing((sandbox.Base() / name).string(), bytes.data(), bytes.size()), 0) << name;
        EXPECT_FALSE(fs::is_symlink(sandbox.Base() / name)) << name;
        EXPECT_EQ(ReadWholeFile(sandbox.Base() / name), bytes) << name;
    }
    EXPECT_EQ(ReadWholeFile(victim), "keep me");
    struct stat info {};
    ::stat((sandbox.Base() / "private").c_str(), &info);
    // The replaced file keeps its 0600 mode instead of a default one.
    EXPECT_EQ(info.st_mode & 07777, 0600u);
}

TEST(FileReplacement, WritingWholeIntoAFolderThatCannotTakeItSaysWhyAndLeavesTheTarget)
{
    MaintenanceSandbox sandbox;
    const auto folder = sandbox.Base() / "sealed";
    fs::create_directory(folder);
    WriteWholeFile(folder / "target", "old");
    ::chmod(folder.c_str(), 0555);
    const std::string bytes = "new";
    const int failure = WriteFileReplacing((folder / "target").string(), bytes.data(), bytes.size());
    ::chmod(folder.c_str(), 0755);
    // Root ignores folder permissions, so the EACCES result and the untouched target are checked
    // only for other users.
    if (::geteuid() != 0) {
        EXPECT_EQ(failure, EACCES);
        EXPECT_EQ(ReadWholeFile(folder / "target"), "old");
    }
    // Failures return the errno value; a missing parent folder gives ENOENT.
    EXPECT_EQ(WriteFileReplacing((sandbox.Base() / "missing/target").string(), bytes.data(), bytes.size()), ENOENT);
    for (const auto& entry : fs::directory_iterator(folder)) {
        EXPECT_EQ(entry.path().filename().string().find(".new-"), std::string::npos) << entry.path();
    }
}

TEST(FileCreation, AFreshFileNeverFollowsALinkAtItsName)
{
    MaintenanceSandbox sandbox;
    const auto victim = sandbox.Elsewhere() / "victim";
    WriteWholeFile(victim, "keep me");
    fs::create_symlink(victim, sandbox.Base() / "list.writing");
    // The link at the name is replaced by a new file, not opened through.
    const int file = CreateFreshFile((sandbox.Base() / "list.writing").string());
    ASSERT_GE(file, 0);
    ASSERT_EQ(::write(file, "list", 4), 4);
    ::close(file);
    EXPECT_FALSE(fs::is_symlink(sandbox.Base() / "list.writing"));
    EXPECT_EQ(ReadWholeFile(sandbox.Base() / "list.writing"), "list");
    EXPECT_EQ(ReadWholeFile(victim), "keep me");
}

TEST(FileDeletion, RemovesFilesAndLinksButNeverWhatALinkPointsTo)
{
    MaintenanceSandbox sandbox;
    const auto victim = sandbox.Elsewhere() / "victim";
    WriteWholeFile(victim, "keep me");
    fs::create_directories(sandbox.Elsewhere() / "empty");
    fs::create_symlink(victim, sandbox.Base() / "file-link");
    fs::create_symlink(sandbox.Elsewhere() / "empty", sandbox.Base() / "folder-link");
    fs::create_directories(sandbox.Base() / "full");
    WriteWholeFile(sandbox.Base() / "full/x", "x");

    // Deleting a link removes only the link; its victim stays.
    EXPECT_TRUE(DeleteFile((sandbox.Base() / "file-link").string()));
    EXPECT_EQ(ReadWholeFile(victim), "keep me");
    // DeleteFile refuses a folder, and RemoveEmptyFolder refuses one that still holds a file.
    EXPECT_FALSE(DeleteFile((sandbox.Base() / "full").string()));
    EXPECT_FALSE(RemoveEmptyFolder((sandbox.Base() / "full").string()));
    EXPECT_FALSE(RemoveEmptyFolder((sandbox.Base() / "folder-link").string()));
    // A link to an empty folder is refused even with a trailing slash, which would normally
    // resolve to the folder it points to.
    EXPECT_FALSE(RemoveEmptyFolder((sandbox.Base() / "folder-link/").string()));
    EXPECT_TRUE(fs::is_directory(sandbox.Elsewhere() / "empty"));
    EXPECT_TRUE(DeleteFile((sandbox.Base() / "full/x").string()));
    // Once its file is gone, the folder is removed; a trailing slash is accepted.
    EXPECT_TRUE(RemoveEmptyFolder((sandbox.Base() / "full/").string()));
    EXPECT_FALSE(fs::exists(sandbox.Base() / "full"));
}
