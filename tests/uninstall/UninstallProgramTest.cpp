#include <gtest/gtest.h>

#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "MaintenanceSandbox.h"
#include "platform/Ini.h"
#include "platform/Registry.h"

using testsupport::kNobody;
using testsupport::MaintenanceSandbox;
using testsupport::Occurrences;
using testsupport::ReadWholeFile;
using testsupport::WaitForChild;
using testsupport::WriteWholeFile;
namespace fs = std::filesystem;

namespace {

constexpr const char* kUninstallEntry = "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Parl\\";
const std::string kQuestion = "[message box] 提示: 您是否要删除Parl软件？";
const std::string kSuccess = "[message box] 提示: 已成功删除Parl软件！ -> 1";
const std::string kNothingFound = "[message box] 提示: 未找到Parl的安装目录，没有删除任何文件。 -> 1";

// An installed program as the installer leaves it: the files, INSTALLROOT,
// the uninstall entry, and the shortcuts in the menu and on the desktop.
class UninstallProgramTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        sandbox.InstallProgram(UNINSTALL_EXE, sandbox.Release());
        for (const char* file : {"Release/Parl.exe", "Release/service.ini", "Data/zel_1.bin", "Data/sounds/zel_1/a.mp3",
                                 "Data/user_records/key_sentence_lesson1_sentence1.wav", "Data/context/zel_1.fcf",
                                 "Fonts/a.ttf", "UpgradePatch/patch.ini", "QuorvellanUiRes/bg.bmp"}) {
            fs::create_directories((sandbox.Root() / file).parent_path());
            WriteWholeFile(sandbox.Root() / file, file);
        }
        sandbox.RecordInstallRoot();
        platform::WriteRegistryValue(kUninstallEntry, "DisplayName", "Parl");
        const auto menu = sandbox.Programs() / "Morquenttech/Brimvale";
        fs::create_directories(menu);
        for (const char* shortcut : {"Readme.desktop", "Parl.desktop", "Uninstall.desktop"}) {
            WriteWholeFile(menu / shortcut, "shortcut");
        }
        WriteWholeFile(sandbox.Desktop() / "Parl.desktop", "shortcut");
        WriteWholeFile(sandbox.Desktop() / "Other.desktop", "someone else's");
    }

    // The answer the headless message box gives in a working folder.
    void Answer(const fs::path& workingFolder, int answer) const
    {
        fs::create_directories(workingFolder);
        platform::WriteProfileInt("Headless", "MessageBoxAnswers", answer, (workingFolder / "platform.ini").string());
    }

    int RunUninstall() const { return sandbox.Run(sandbox.Release() / "Uninstall.exe", sandbox.Release()); }

    // Runs the uninstaller as a learner who cannot write everywhere: under
    // root, which may remove anything, as the user nobody, to whom the
    // sandbox is handed.
    int RunUninstallAsLearner() const
    {
        if (::geteuid() != 0) {
            return RunUninstall();
        }
        sandbox.HandOverTo(kNobody);
        const pid_t uninstall = sandbox.StartAsUser(kNobody, sandbox.Release() / "Uninstall.exe", sandbox.Release());
        return uninstall < 0 ? -1 : WaitForChild(uninstall);
    }

    std::string UninstallState() const
    {
        std::string value = "(missing)";
        sandbox.ReadProductValue("UNINSTALL", value);
        return value;
    }

    void ExpectInstallationUntouched() const
    {
        EXPECT_EQ(ReadWholeFile(sandbox.Data() / "user_records/key_sentence_lesson1_sentence1.wav"),
                  "Data/user_records/key_sentence_lesson1_sentence1.wav");
        EXPECT_TRUE(fs::exists(sandbox.Release() / "Parl.exe"));
        EXPECT_TRUE(fs::exists(sandbox.Programs() / "Morquenttech/Brimvale/Parl.desktop"));
        EXPECT_TRUE(fs::exists(sandbox.Desktop() / "Parl.desktop"));
        std::string value;
        EXPECT_TRUE(sandbox.ReadProductValue("INSTALLROOT", value));
    }

    MaintenanceSandbox sandbox;
};

} // namespace

TEST_F(UninstallProgramTest, TheCopyAsksAndOnYesRemovesTheInstallationShortcutsKeysAndCopies)
{
    Answer(sandbox.CopiesFolder(), 6);
    // Left in the state folder by an earlier upgrade and a copy cut short.
    WriteWholeFile(sandbox.CopiesFolder() / "Replace.exe", "the installer's copy");
    WriteWholeFile(sandbox.CopiesFolder() / "Uninstall.exe.new-a1B2c3", "half a copy");
    const pid_t parl =
        sandbox.Start(testsupport::MakeDummyProgram(sandbox.Release(), "Parl.exe"), sandbox.Release(), {"600"});

    EXPECT_EQ(RunUninstall(), 0);

    ASSERT_TRUE(sandbox.WaitUntilQuiet());
    EXPECT_EQ(WaitForChild(parl, 5000), 128 + SIGKILL);
    const std::string output = sandbox.Output();
    EXPECT_EQ(Occurrences(output, kQuestion + " -> 6"), 1u) << output;
    EXPECT_EQ(Occurrences(output, kSuccess), 1u) << output;
    EXPECT_FALSE(fs::exists(sandbox.Root()));
    EXPECT_FALSE(fs::exists(sandbox.Programs() / "Morquenttech"));
    EXPECT_TRUE(fs::is_directory(sandbox.Programs()));
    EXPECT_FALSE(fs::exists(sandbox.Desktop() / "Parl.desktop"));
    EXPECT_TRUE(fs::exists(sandbox.Desktop() / "Other.desktop"));
    EXPECT_FALSE(fs::exists(sandbox.KeyStore() / "SOFTWARE/MORQUENTTECH/BRIMVALE"));
    EXPECT_FALSE(fs::exists(sandbox.KeyStore() / "SOFTWARE/Microsoft/Windows/CurrentVersion/Uninstall/Parl"));
    // The copy removed itself; the state folder keeps only the test's answers.
    for (const auto& entry : fs::directory_iterator(sandbox.CopiesFolder())) {
        EXPECT_EQ(entry.path().filename(), "platform.ini");
    }
    EXPECT_FALSE(fs::exists(sandbox.UserTemplates()));
}

// Another installation of the learner, running beside this one, and its
// patch installer at work: only this installation's programs are ended.
TEST_F(UninstallProgramTest, EndsOnlyTheProgramsOfThisInstallation)
{
    Answer(sandbox.CopiesFolder(), 6);
    const fs::path other = sandbox.Base() / "Other/Release";
    const auto installerCopy = testsupport::MakeDummyProgram(sandbox.CopiesFolder(), "Replace.exe");
    struct Runner {
        fs::path program;
        fs::path workingFolder;
        bool ends;
        pid_t process = -1;
    };
    Runner runners[] = {
        {testsupport::MakeDummyProgram(sandbox.Release(), "Parl.exe"), sandbox.Release(), true},
        {installerCopy, sandbox.Release(), true},
        {testsupport::MakeDummyProgram(other, "Parl.exe"), other, false},
        {installerCopy, other, false},
    };
    for (Runner& runner : runners) {
        runner.process = sandbox.Start(runner.program, runner.workingFolder, {"600"});
    }

    EXPECT_EQ(RunUninstall(), 0);

    for (Runner& runner : runners) {
        const std::string what = runner.program.string() + " in " + runner.workingFolder.string();
        if (runner.ends) {
            EXPECT_EQ(WaitForChild(runner.process, 5000), 128 + SIGKILL) << what;
        } else {
            EXPECT_EQ(::waitpid(runner.process, nullptr, WNOHANG), 0) << what;
            ::kill(runner.process, SIGKILL);
            ::waitpid(runner.process, nullptr, 0);
        }
    }
    ASSERT_TRUE(sandbox.WaitUntilQuiet());
    EXPECT_EQ(Occurrences(sandbox.Output(), kSuccess), 1u) << sandbox.Output();
    EXPECT_TRUE(fs::exists(other / "Parl.exe"));
}

TEST_F(UninstallProgramTest, TheLearnersOwnFilesBesideTheInstallationStay)
{
    fs::create_directories(sandbox.Root() / "Documents");
    fs::create_directories(sandbox.Root() / "Music");
    WriteWholeFile(sandbox.Root() / "Documents/thesis.txt", "chapter one");
    WriteWholeFile(sandbox.Root() / "Music/song.mp3", "la la");
    Answer(sandbox.CopiesFolder(), 6);

    EXPECT_EQ(RunUninstall(), 0);

    ASSERT_TRUE(sandbox.WaitUntilQuiet());
    EXPECT_EQ(ReadWholeFile(sandbox.Root() / "Documents/thesis.txt"), "chapter one");
    EXPECT_EQ(ReadWholeFile(sandbox.Root() / "Music/song.mp3"), "la la");
    EXPECT_FALSE(fs::exists(sandbox.Release()));
    EXPECT_FALSE(fs::exists(sandbox.Data()));
    EXPECT_EQ(Occurrences(sandbox.Output(), kSuccess), 1u) << sandbox.Output();
}

TEST_F(UninstallProgramTest, OnNoNothingIsRemovedAndTheNextStartAsksAtOnce)
{
    Answer(sandbox.CopiesFolder(), 7);
    EXPECT_EQ(RunUninstall(), 0);
    ASSERT_TRUE(sandbox.WaitUntilQuiet());

    EXPECT_EQ(UninstallState(), "Ready");
    EXPECT_FALSE(fs::exists(sandbox.CopiesFolder() / "Uninstall.exe")); // the copy went with its answer
    ExpectInstallationUntouched();

    // Started again from the installation: straight to the question, no copy.
    Answer(sandbox.Release(), 7);
    EXPECT_EQ(RunUninstall(), 0);
    ASSERT_TRUE(sandbox.WaitUntilQuiet());
    EXPECT_EQ(Occurrences(sandbox.Output(), kQuestion + " -> 7"), 2u) << sandbox.Output();
    EXPECT_FALSE(fs::exists(sandbox.CopiesFolder() / "Uninstall.exe"));
    ExpectInstallationUntouched();
}

TEST_F(UninstallProgramTest, WithoutTheCopiesFolderTheSecondStageRunsWhereTheProgramLies)
{
    // A state folder that cannot be made.
    WriteWholeFile(sandbox.Base() / "a-file", "x");
    ::setenv("XDG_STATE_HOME", (sandbox.Base() / "a-file/state").c_str(), 1);
    Answer(sandbox.Release(), 6);

    EXPECT_EQ(RunUninstall(), 0);

    ASSERT_TRUE(sandbox.WaitUntilQuiet());
    EXPECT_EQ(Occurrences(sandbox.Output(), kSuccess), 1u) << sandbox.Output();
    EXPECT_FALSE(fs::exists(sandbox.Root()));
    EXPECT_FALSE(fs::exists(sandbox.CopiesFolder()));
}

TEST_F(UninstallProgramTest, APendingMarkInAnotherLetterCaseStartsOver)
{
    sandbox.SetProductValue("UNINSTALL", "ready");
    Answer(sandbox.CopiesFolder(), 7);

    EXPECT_EQ(RunUninstall(), 0);

    ASSERT_TRUE(sandbox.WaitUntilQuiet());
    EXPECT_EQ(UninstallState(), "Ready");
    EXPECT_EQ(Occurrences(sandbox.Output(), kQuestion), 1u);
}

TEST_F(UninstallProgramTest, WhenThePendingMarkCannotBeWrittenNoCopyIsStarted)
{
    Answer(sandbox.CopiesFolder(), 6);
    // A key store that cannot be written: the copy would find nothing
    // pending, make a copy in its turn, and so on without end.
    WriteWholeFile(sandbox.Base() / "a-file", "x");
    ::setenv("QUORVELLAN_REGISTRY_DIR", (sandbox.Base() / "a-file/registry").c_str(), 1);
    EXPECT_EQ(RunUninstall(), 0);
    ::setenv("QUORVELLAN_REGISTRY_DIR", sandbox.KeyStore().c_str(), 1);

    ASSERT_TRUE(sandbox.WaitUntilQuiet());
    EXPECT_EQ(Occurrences(sandbox.Output(), kQuestion), 0u);
    EXPECT_NE(sandbox.Output().find("cannot be marked as pending"), std::string::npos);
    ExpectInstallationUntouched();
}

// A damaged or hostile INSTALLROOT removes no file anywhere, and the
// uninstaller says so instead of success: the shortcuts and keys stay, so
// that the installation can still be found and removed once the value is
// repaired. Values such as "/" are refused in InstallationRemovalTest
// without running the removal: a faulty build must not get the chance to
// empty this machine.
class HostileInstallRootTest : public UninstallProgramTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(HostileInstallRootTest, RemovesNoFile)
{
    WriteWholeFile(sandbox.Elsewhere() / "victim.txt", "keep me");
    fs::create_directories(sandbox.Elsewhere() / "Release");
    WriteWholeFile(sandbox.Elsewhere() / "Release/data.txt", "keep me too");
    std::string value = GetParam();
    if (value.rfind("ELSEWHERE", 0) == 0) {
        value.replace(0, 9, sandbox.Elsewhere().string());
    }
    sandbox.SetProductValue("INSTALLROOT", value);
    Answer(sandbox.CopiesFolder(), 6);

    EXPECT_EQ(RunUninstall(), 0);

    ASSERT_TRUE(sandbox.WaitUntilQuiet());
    EXPECT_EQ(ReadWholeFile(sandbox.Elsewhere() / "victim.txt"), "keep me");
    EXPECT_EQ(ReadWholeFile(sandbox.Elsewhere() / "Release/data.txt"), "keep me too");
    EXPECT_EQ(ReadWholeFile(sandbox.Data() / "zel_1.bin"), "Data/zel_1.bin");
    EXPECT_TRUE(fs::exists(sandbox.Desktop() / "Parl.desktop"));
    std::string kept;
    EXPECT_TRUE(sandbox.ReadProductValue("INSTALLROOT", kept));
    EXPECT_TRUE(fs::exists(sandbox.KeyStore() / "SOFTWARE/Microsoft/Windows/CurrentVersion/Uninstall/Parl"));
    const std::string output = sandbox.Output();
    EXPECT_EQ(Occurrences(output, "已成功删除Parl软件！"), 0u) << output;
    EXPECT_EQ(Occurrences(output, "[message box] 提示: 未找到Parl的安装目录，没有删除任何文件。"), 1u) << output;
}

// Without any INSTALLROOT the installation is the one the uninstaller was
// started from.
TEST_F(UninstallProgramTest, WithoutAnInstallRootTheInstallationItLiesInIsRemoved)
{
    fs::remove(sandbox.KeyStore() / "SOFTWARE/MORQUENTTECH/BRIMVALE/values.ini");
    Answer(sandbox.CopiesFolder(), 6);

    EXPECT_EQ(RunUninstall(), 0);

    ASSERT_TRUE(sandbox.WaitUntilQuiet());
    EXPECT_EQ(Occurrences(sandbox.Output(), kSuccess), 1u) << sandbox.Output();
    EXPECT_FALSE(fs::exists(sandbox.Root()));
    EXPECT_FALSE(fs::exists(sandbox.Desktop() / "Parl.desktop"));
    EXPECT_FALSE(fs::exists(sandbox.Programs() / "Morquenttech"));
    EXPECT_FALSE(fs::exists(sandbox.KeyStore() / "SOFTWARE/MORQUENTTECH/BRIMVALE"));
}

// Once the installation is gone, an uninstaller run again (here a copy of it
// kept elsewhere) finds nothing and says so.
TEST_F(UninstallProgramTest, RunAgainAfterwardsItSaysNothingWasFound)
{
    Answer(sandbox.CopiesFolder(), 6);
    EXPECT_EQ(RunUninstall(), 0);
    ASSERT_TRUE(sandbox.WaitUntilQuiet());
    ASSERT_EQ(Occurrences(sandbox.Output(), kSuccess), 1u) << sandbox.Output();

    sandbox.InstallProgram(UNINSTALL_EXE, sandbox.Elsewhere());
    EXPECT_EQ(sandbox.Run(sandbox.Elsewhere() / "Uninstall.exe", sandbox.Elsewhere()), 0);

    ASSERT_TRUE(sandbox.WaitUntilQuiet());
    const std::string output = sandbox.Output();
    EXPECT_EQ(Occurrences(output, kSuccess), 1u) << output;
    EXPECT_EQ(Occurrences(output, kNothingFound), 1u) << output;
    EXPECT_TRUE(fs::exists(sandbox.Desktop() / "Other.desktop"));
    EXPECT_FALSE(fs::exists(sandbox.CopiesFolder() / "Uninstall.exe"));
}

// A Data folder the learner may not write: what is left is told with the
// reason, and the programs, launchers and keys stay, so that the uninstaller
// runs again once the folder can be written, and then finishes.
TEST_F(UninstallProgramTest, WhatCannotBeRemovedIsToldAndARunAfterTheRepairFinishes)
{
    Answer(sandbox.CopiesFolder(), 6);
    ::chmod(sandbox.Data().c_str(), 0555);

    EXPECT_EQ(RunUninstallAsLearner(), 0);

    ASSERT_TRUE(sandbox.WaitUntilQuiet());
    std::string output = sandbox.Output();
    EXPECT_EQ(Occurrences(output, "已成功删除Parl软件！"), 0u) << output;
    EXPECT_EQ(Occurrences(output, "[message box] 提示: Parl软件没有完全删除：" + fs::canonical(sandbox.Root()).string() +
                                      " 中还有 1 个文件未能删除，例如：\nData/zel_1.bin\n原因：没有删除它们的权限"),
              1u)
        << output;
    EXPECT_EQ(ReadWholeFile(sandbox.Data() / "zel_1.bin"), "Data/zel_1.bin");
    EXPECT_FALSE(fs::exists(sandbox.Root() / "Fonts"));
    EXPECT_EQ(ReadWholeFile(sandbox.Release() / "Parl.exe"), "Release/Parl.exe");
    EXPECT_TRUE(fs::exists(sandbox.Release() / "Uninstall.exe"));
    EXPECT_TRUE(fs::exists(sandbox.Programs() / "Morquenttech/Brimvale/Uninstall.desktop"));
    EXPECT_TRUE(fs::exists(sandbox.Desktop() / "Parl.desktop"));
    std::string installRoot;
    EXPECT_TRUE(sandbox.ReadProductValue("INSTALLROOT", installRoot));
    EXPECT_TRUE(fs::exists(sandbox.KeyStore() / "SOFTWARE/Microsoft/Windows/CurrentVersion/Uninstall/Parl"));
    EXPECT_FALSE(fs::exists(sandbox.CopiesFolder() / "Uninstall.exe"));

    ::chmod(sandbox.Data().c_str(), 0755);
    Answer(sandbox.Release(), 6);
    EXPECT_EQ(RunUninstallAsLearner(), 0);

    ASSERT_TRUE(sandbox.WaitUntilQuiet());
    output = sandbox.Output();
    EXPECT_EQ(Occurrences(output, kSuccess), 1u) << output;
    EXPECT_FALSE(fs::exists(sandbox.Root()));
    EXPECT_FALSE(fs::exists(sandbox.Desktop() / "Parl.desktop"));
    EXPECT_FALSE(fs::exists(sandbox.KeyStore() / "SOFTWARE/MORQUENTTECH/BRIMVALE"));
}

INSTANTIATE_TEST_SUITE_P(Values, HostileInstallRootTest,
                         ::testing::Values("", "ELSEWHERE/", "ELSEWHERE/Release/..", "Brimvale/", "Brimvale"));
