/*
 * Tests of platform services outside the window system: a named instance lock within and across
 * processes, path mapping and plain file name checks, starting a program and opening web addresses
 * through the shell functions, scripted message box answers in the headless backend, and the text
 * form of generated GUIDs.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <thread>

#include "TempFolder.h"
#include "platform/Backend.h"
#include "platform/InstanceLock.h"
#include "platform/MessageBox.h"
#include "platform/Paths.h"
#include "platform/Shell.h"
#include "platform/System.h"

using namespace platform;
using testsupport::TempFolder;
using testsupport::WriteWholeFile;

TEST(InstanceLock, SecondTakerIsToldAtOnceInThisAndAnotherProcess)
{
    // The lock directory variable points at this folder for the test's span, so locks live in a
    // fresh folder.
    TempFolder folder;
    ::setenv("QUORVELLAN_LOCK_DIR", folder.Path().c_str(), 1);
    EXPECT_EQ(AcquireInstanceLock("china_shang_hai_test_lock"), InstanceLockResult::Acquired);
    // A second acquire in the same process reports AlreadyHeld rather than succeeding again.
    EXPECT_EQ(AcquireInstanceLock("china_shang_hai_test_lock"), InstanceLockResult::AlreadyHeld);

    // The forked child exits 0 only if it also finds the lock held; the parent reads that through
    // waitpid.
    const pid_t child = ::fork();
    if (child == 0) {
        ::_exit(AcquireInstanceLock("china_shang_hai_test_lock") == InstanceLockResult::AlreadyHeld ? 0 : 1);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    // A different name is a separate lock.
    EXPECT_EQ(AcquireInstanceLock("another_name"), InstanceLockResult::Acquired);
    ::unsetenv("QUORVELLAN_LOCK_DIR");
}

TEST(Paths, MapsBackslashesAndTheDataFolder)
{
    struct Case {
        const char* in;
        const char* out;
    };
    // Backslashes become slashes and the data folder name in any case becomes "Data"; "database"
    // only begins with those letters and is left alone.
    for (const Case& item : {Case{"..\\UpgradePatch\\patch.ini", "../UpgradePatch/patch.ini"},
                             Case{"../data/zel_1.bin", "../Data/zel_1.bin"},
                             Case{"../DATA/persist.dat", "../Data/persist.dat"},
                             Case{"..\\Data\\user_records", "../Data/user_records"},
                             Case{"../database/x", "../database/x"},
                             Case{"./test1.wav", "./test1.wav"}}) {
        EXPECT_EQ(MapPath(item.in), item.out) << item.in;
    }
}

TEST(Paths, PlainFileNamesRefuseSeparatorsAndParentReferences)
{
    for (const char* good : {"ks_01", "hello.mp3", "a..b"}) {
        EXPECT_TRUE(IsPlainFileName(good)) << good;
    }
    // Refused: empty, dot names, either separator, a drive-style colon and a control character;
    // "a..b" above shows that two dots inside a name are accepted.
    for (const char* bad : {"", ".", "..", "../x", "a/b", "a\\b", "c:x", "a\nb"}) {
        EXPECT_FALSE(IsPlainFileName(bad)) << bad;
    }
}

TEST(Shell, StartsAProgramByFileNameInItsFolderOnly)
{
    TempFolder folder;
    const std::string marker = folder.File("started");
    const std::string script = folder.File("Procreaper.exe");
    // The script writes its working directory to the marker, which shows where it ran.
    WriteWholeFile(script, "#!/bin/sh\npwd > \"" + marker + "\"\n");
    ::chmod(script.c_str(), 0755);

    // A name with a parent reference and a missing file are both refused.
    EXPECT_FALSE(StartProgram(folder.Path().string(), "../Procreaper.exe", SW_HIDE));
    EXPECT_FALSE(StartProgram(folder.Path().string(), "Missing.exe", SW_HIDE));
    ASSERT_TRUE(StartProgram(folder.Path().string(), "Procreaper.exe", SW_HIDE));

    // Waits up to 200 times 10 ms for the started program to write the marker.
    for (int wait = 0; wait < 200 && !std::filesystem::exists(marker); ++wait) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    ASSERT_TRUE(std::filesystem::exists(marker));
    // It ran in its own folder.
    EXPECT_EQ(testsupport::ReadWholeFile(marker), std::filesystem::canonical(folder.Path()).string() + "\n");
}

TEST(Shell, OpensOnlyWebAddresses)
{
    StartBackend(BackendKind::Headless);
    // LastOpenedUrl reports the last address that was accepted.
    EXPECT_TRUE(OpenUrl("http://www.example.com/contact.htm"));
    EXPECT_EQ(LastOpenedUrl(), "http://www.example.com/contact.htm");
    // The file and javascript schemes are refused and leave the last opened address unchanged.
    EXPECT_FALSE(OpenUrl("file:///etc/passwd"));
    EXPECT_FALSE(OpenUrl("javascript:alert(1)"));
    EXPECT_EQ(LastOpenedUrl(), "http://www.example.com/contact.htm");
    StopBackend();
}

TEST(MessageBoxHeadless, AnswersFromTheScriptAndLogsTheText)
{
    StartBackend(BackendKind::Headless);
    ClearShownMessageBoxes();
    // One scripted answer: the first box gets IDNO; the MB_OK box answers IDOK, and the later
    // MB_YESNO box, with the script used up, answers IDYES.
    ScriptMessageBoxAnswers({IDNO});
    EXPECT_EQ(ShowSystemMessageBox(nullptr, u"确定要卸载吗？", u"卸载", MB_YESNO), IDNO);
    EXPECT_EQ(ShowSystemMessageBox(nullptr, u"Parl新版，已升级完毕！", u"升级提示", MB_OK), IDOK);
    EXPECT_EQ(ShowSystemMessageBox(nullptr, u"again?", u"q", MB_YESNO), IDYES);
    // Every box shown is logged, in order, with its text and caption.
    auto shown = ShownMessageBoxes();
    ASSERT_EQ(shown.size(), 3u);
    EXPECT_EQ(shown[1].text, u"Parl新版，已升级完毕！");
    EXPECT_EQ(shown[1].caption, u"升级提示");
    StopBackend();
}

TEST(Guid, IsWellFormedAndFresh)
{
    const std::string first = CreateGuidText();
    // 38 characters: braces around the 36-character hyphenated form, with the first hyphen after 8
    // hex digits at index 9.
    ASSERT_EQ(first.size(), 38u);
    EXPECT_EQ(first.front(), '{');
    EXPECT_EQ(first[9], '-');
    EXPECT_NE(first, CreateGuidText());
}
