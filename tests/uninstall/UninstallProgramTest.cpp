#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "MaintenanceSandbox.h"
#include "platform/Ini.h"
#include "platform/Registry.h"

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

TEST_F(UninstallProgramTest, TheCopyAsksAndOnYesRemovesTheInstallationShortcutsAndKeys)
{
    Answer(sandbox.CopiesFolder(), 6);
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
    // The copy stays behind in the state folder; it is the only trace.
    EXPECT_EQ(ReadWholeFile(sandbox.CopiesFolder() / "Uninstall.exe"), ReadWholeFile(UNINSTALL_EXE));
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
    EXPECT_TRUE(fs::exists(sandbox.CopiesFolder() / "Uninstall.exe"));
    ExpectInstallationUntouched();

    // Started again from the installation: straight to the question, no copy.
    fs::remove(sandbox.CopiesFolder() / "Uninstall.exe");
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
    EXPECT_TRUE(fs::exists(sandbox.CopiesFolder() / "Uninstall.exe"));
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

// Without any INSTALLROOT there is no file to remove: the launchers and keys
// go and success is reported.
TEST_F(UninstallProgramTest, WithoutAnInstallRootOnlyTheLaunchersAndKeysGo)
{
    fs::remove(sandbox.KeyStore() / "SOFTWARE/MORQUENTTECH/BRIMVALE/values.ini");
    Answer(sandbox.CopiesFolder(), 6);

    EXPECT_EQ(RunUninstall(), 0);

    ASSERT_TRUE(sandbox.WaitUntilQuiet());
    EXPECT_EQ(ReadWholeFile(sandbox.Data() / "zel_1.bin"), "Data/zel_1.bin");
    EXPECT_FALSE(fs::exists(sandbox.Desktop() / "Parl.desktop"));
    EXPECT_FALSE(fs::exists(sandbox.Programs() / "Morquenttech"));
    EXPECT_EQ(Occurrences(sandbox.Output(), kSuccess), 1u) << sandbox.Output();
}

INSTANTIATE_TEST_SUITE_P(Values, HostileInstallRootTest,
                         ::testing::Values("", "ELSEWHERE/", "ELSEWHERE/Release/..", "Brimvale/", "Brimvale"));
