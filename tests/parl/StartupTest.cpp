/*
 * Drives the application's start and quit on the headless backend. Most tests build a
 * CQuorvellanApp, call InitInstance, post UM_QUIT to the main window, pump pending messages so the
 * quit is handled, then call ExitInstance and check controllers, stores, recognition-front calls
 * and message boxes. The fixture points QUORVELLAN_LOCK_DIR at a temporary folder before the
 * headless program starts and removes it after it stops. The last two tests instead fork and exec
 * the built program inside an installation tree, send its output to a file, and check its exit
 * code and the files it leaves.
 */
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <memory>
#include <vector>
#include <thread>

#include "ChildProcess.h"
#include "HeadlessProgram.h"
#include "ScriptedRecognitionFront.h"
#include "TempFolder.h"
#include "app/QuorvellanApp.h"
#include "data/LearnerFileNotices.h"
#include "data/ProgressStore.h"
#include "events/EventRoad.h"
#include "events/IEventHandler.h"
#include "events/Messages.h"
#include "platform/Backend.h"
#include "platform/MessageBox.h"
#include "platform/MessageQueue.h"
#include "platform/Text.h"
#include "platform/VirtualTime.h"

using testsupport::InstallationTree;
using testsupport::ReadWholeFile;
using testsupport::TempFolder;
using testsupport::WriteWholeFile;

namespace {

class StartupTest : public ::testing::Test {
protected:
    // The lock folder variable is set before the headless program starts, and TearDown undoes the
    // two steps in reverse order.
    void SetUp() override
    {
        ::setenv("QUORVELLAN_LOCK_DIR", lockFolder.Path().c_str(), 1);
        testsupport::StartHeadlessProgram();
    }
    void TearDown() override
    {
        testsupport::StopHeadlessProgram();
        ::unsetenv("QUORVELLAN_LOCK_DIR");
    }

    // A new folder for each test object, so a lock taken by one test's start is not seen by the
    // next.
    TempFolder lockFolder;
    // The Release, Data, Skin and Upgrade folders that the tests write into and check.
    InstallationTree tree;
};

// A stand-in for Procreaper.exe that leaves a mark when it runs, beside the
// installer it hands over to.
void InstallFakeProcreaper(const InstallationTree& tree)
{
    // A shell script that, when run, touches started-by-parl relative to its working directory;
    // the tests look for that mark in Release.
    const auto script = tree.Release() / "Procreaper.exe";
    WriteWholeFile(script, "#!/bin/sh\ntouch started-by-parl\n");
    ::chmod(script.c_str(), 0755);
    // An executable installer script with an empty body, placed next to it in Release.
    const auto installer = tree.Release() / "Replace.exe";
    WriteWholeFile(installer, "#!/bin/sh\n");
    ::chmod(installer.c_str(), 0755);
}

// The forked child's pid, which stays -1 until the fork, and the file that receives the child's
// stdout and stderr.
struct RunningParl {
    pid_t pid = -1;
    std::string outputPath;
};

RunningParl StartParl(const InstallationTree& tree, const std::string& lockFolder)
{
    // The program works in its own folder: it runs from the installation.
    const std::filesystem::path program = tree.Release() / "Parl.exe";
    if (!std::filesystem::exists(program)) { // a running copy cannot be overwritten
        // PARL_EXE names the built program. The copy makes Release the folder the program runs
        // from.
        std::filesystem::copy_file(PARL_EXE, program);
    }
    RunningParl run;
    // The name joins the test process's pid with a steady-clock tick, so two starts in one test,
    // as in the second-copy test, write separate files.
    run.outputPath = (tree.Root() / ("parl-output-" + std::to_string(::getpid()) + "-" +
                                     std::to_string(std::chrono::steady_clock::now().time_since_epoch().count())))
                         .string();
    // The child redirects both output streams to the file, enters Release, sets its environment
    // and execs. Exit code 90 marks a failed chdir and 91 a failed exec.
    run.pid = ::fork();
    if (run.pid == 0) {
        const int output = ::open(run.outputPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        ::dup2(output, STDOUT_FILENO);
        ::dup2(output, STDERR_FILENO);
        if (::chdir(tree.Release().c_str()) != 0) {
            ::_exit(90);
        }
        ::setenv("QUORVELLAN_BACKEND", "headless", 1);
        ::setenv("QUORVELLAN_LOCK_DIR", lockFolder.c_str(), 1);
        // The hand-over records the installation in a key store of the test's.
        ::setenv("QUORVELLAN_REGISTRY_DIR", (lockFolder + "/registry").c_str(), 1);
        ::execl(program.c_str(), program.c_str(), static_cast<char*>(nullptr));
        ::_exit(91);
    }
    // The parent returns at once. Callers wait with testsupport::WaitForChild and call Stop if the
    // limit runs out.
    return run;
}

// SIGKILL, then waitpid, so the killed child is reaped and does not linger.
void Stop(pid_t pid)
{
    ::kill(pid, SIGKILL);
    ::waitpid(pid, nullptr, 0);
}

// Polls every 10 ms and returns true as soon as the path exists. It returns false after roughly
// limitMs; with limitMs 0 it checks once, sleeps once and gives up.
bool WaitForFile(const std::filesystem::path& path, int limitMs)
{
    for (int waited = 0; waited <= limitMs; waited += 10) {
        if (std::filesystem::exists(path)) {
            return true;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
}

} // namespace

// InitInstance must fill Controllers slots 1 to 7, each reporting its own mode id, start in mode 1
// with page 1 shown, and create the records folder and the progress file. Once the quit is pumped,
// every slot is null.
TEST_F(StartupTest, StartsIntoTheIntroductionWithItsFoldersAndStores)
{
    CQuorvellanApp application;
    ASSERT_TRUE(application.InitInstance());

    for (int mode = 1; mode <= 7; ++mode) {
        EXPECT_NE(Controllers[mode], nullptr) << mode;
        EXPECT_EQ(Controllers[mode]->GetModeId(), mode);
    }
    EXPECT_EQ(CurrentMode, 1);
    EXPECT_EQ(GetMainFrame()->ShownPage(), 1);
    EXPECT_TRUE(std::filesystem::is_directory(tree.Data() / "user_records"));
    EXPECT_EQ(std::filesystem::file_size(tree.Data() / "persist.dat"), 1956u);

    // Posting only queues the quit; it takes effect when PumpPendingMessages dispatches it.
    platform::PostMessage(MainWindow, UM_QUIT, 0, 0);
    platform::PumpPendingMessages();
    for (auto* controller : Controllers) {
        EXPECT_EQ(controller, nullptr);
    }
    EXPECT_EQ(CurrentMode, 1);
    EXPECT_EQ(application.ExitInstance(), 0);
}

// The front stays created even though its microphone reads false afterwards. Quit must still call
// StopAsr, Close and Destroy, in that order.
TEST_F(StartupTest, AFrontThatWasCreatedIsStoppedAndClosedEvenWhenTheHeadsetIsGoneAtQuit)
{
    auto scripted = std::make_unique<ScriptedRecognitionFront>();
    ScriptedRecognitionFront* front = scripted.get();
    // Installed before InitInstance so the application uses it; the raw pointer front is kept to
    // read the recorded calls after ownership moves.
    InstallRecognitionFront(std::move(scripted));
    CQuorvellanApp application;
    ASSERT_TRUE(application.InitInstance());
    EXPECT_TRUE(RecognitionFrontCreated);

    front->microphone = false; // unplugged before quitting
    // Clearing here means only the calls made from the quit onwards are compared.
    front->calls.clear();
    platform::PostMessage(MainWindow, UM_QUIT, 0, 0);
    platform::PumpPendingMessages();
    application.ExitInstance();

    EXPECT_EQ(front->calls, (std::vector<std::string>{"StopAsr", "Close", "Destroy"}));
    // The default front and the created flag are restored so later tests do not see this one.
    InstallRecognitionFront(nullptr);
    RecognitionFrontCreated = false;
}

// With microphone false before InitInstance the front is never created, so the quit records only
// Destroy.
TEST_F(StartupTest, WithoutAMicrophoneNoFrontIsCreatedAndOnlyTheEmptyObjectIsDestroyed)
{
    auto scripted = std::make_unique<ScriptedRecognitionFront>();
    ScriptedRecognitionFront* front = scripted.get();
    front->microphone = false;
    InstallRecognitionFront(std::move(scripted));
    CQuorvellanApp application;
    ASSERT_TRUE(application.InitInstance());
    EXPECT_FALSE(RecognitionFrontCreated);
    platform::PostMessage(MainWindow, UM_QUIT, 0, 0);
    platform::PumpPendingMessages();
    application.ExitInstance();
    EXPECT_EQ(front->calls, (std::vector<std::string>{"Destroy"}));
    InstallRecognitionFront(nullptr);
}

TEST_F(StartupTest, ProgressWrittenDuringTheRunIsInTheFileAfterQuit)
{
    CQuorvellanApp application;
    ASSERT_TRUE(application.InitInstance());
    // Set in memory only; it must reach persist.dat by the time ExitInstance returns.
    GetProgressStore()->values[progress::kCurrentLesson] = 3;
    platform::PostMessage(MainWindow, UM_QUIT, 0, 0);
    platform::PumpPendingMessages();
    application.ExitInstance();

    const std::string bytes = ReadWholeFile(tree.Data() / "persist.dat");
    std::int32_t lesson = 0;
    // Each slot is a four-byte integer at offset index * 4; an index of 2, for example, would read
    // bytes 8 to 11.
    std::memcpy(&lesson, bytes.data() + progress::kCurrentLesson * 4, 4);
    EXPECT_EQ(lesson, 3);
}

TEST_F(StartupTest, AnExistingRecordsFolderIsLeftAlone)
{
    // A records folder holding a recording exists before the start, and InitInstance must keep the
    // file.
    std::filesystem::create_directory(tree.Data() / "user_records");
    WriteWholeFile(tree.Data() / "user_records" / "key_sentence_lesson1_sentence0.wav", "RIFF");
    CQuorvellanApp application;
    ASSERT_TRUE(application.InitInstance());
    EXPECT_TRUE(std::filesystem::exists(tree.Data() / "user_records" / "key_sentence_lesson1_sentence0.wav"));
    platform::PostMessage(MainWindow, UM_QUIT, 0, 0);
    platform::PumpPendingMessages();
    application.ExitInstance();
}

// A start with the learner's files damaged: once the window is up, right
// after the microphone notice, one message box says what became of each and
// where the old files are now.
TEST_F(StartupTest, DamagedLearnerFilesAreToldInOneBoxAfterTheMicrophoneNotice)
{
    // Three damaged files: an empty progress file, a statistics file holding a partial record, and
    // a plain file where the records folder belongs. The front adds a fourth notice, for a damaged
    // voice profile.
    WriteWholeFile(tree.Data() / "persist.dat", "");
    WriteWholeFile(tree.Data() / "statistic.bin", "half a record");
    WriteWholeFile(tree.Data() / "user_records", "a file in the folder's place");
    auto scripted = std::make_unique<ScriptedRecognitionFront>();
    ScriptedRecognitionFront* front = scripted.get();
    front->microphone = false;
    front->AddFileNotice(FileNoticeProfileDamaged, 0, "my_rec_adapt.dat.damaged-20120516-080000");
    InstallRecognitionFront(std::move(scripted));
    // Notices and boxes left over from earlier tests are cleared, so the two boxes counted below
    // belong to this start.
    ResetLearnerFileNotices();
    platform::ClearShownMessageBoxes();

    CQuorvellanApp application;
    ASSERT_TRUE(application.InitInstance());

    const auto boxes = platform::ShownMessageBoxes();
    // The microphone notice comes first, because microphone is false; all the file notices share
    // the second box.
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_EQ(boxes[0].text, u"本程序要配套耳麦才能进行语音识别!");
    const std::u16string& told = boxes[1].text;
    EXPECT_EQ(boxes[1].caption, u"Quorvellan");
    // The renamed progress file gets its suffix at start, so it is found by its prefix in the data
    // folder.
    std::filesystem::path keptProgress;
    for (const auto& entry : std::filesystem::directory_iterator(tree.Data())) {
        if (entry.path().filename().string().rfind("persist.dat.damaged-", 0) == 0) {
            keptProgress = entry.path();
        }
    }
    ASSERT_FALSE(keptProgress.empty());
    // Each part must appear in the one box: the renamed progress file's full path, the statistics
    // notice up to its path, the profile name resolved against Release, and the records-folder
    // path under Data.
    for (const std::u16string& part :
         {u"学习进度文件已损坏，原文件已改名保存为：\n" + platform::Utf8ToUtf16(keptProgress.string()) +
              u"\n学习进度已从头开始。",
          std::u16string(u"使用统计文件已损坏，原文件已改名保存为：\n"),
          u"语音档案文件已损坏，原文件已改名保存为：\n" +
              platform::Utf8ToUtf16((tree.Release() / "my_rec_adapt.dat.damaged-20120516-080000").string()) +
              u"\n语音识别将重新适应您的声音。",
          u"无法写入录音文件夹（此处是一个文件，而不是文件夹）：\n" +
              platform::Utf8ToUtf16((tree.Data() / "user_records").string())}) {
        // A failure prints the missing part and the whole box text, both as UTF-8.
        EXPECT_NE(told.find(part), std::u16string::npos) << platform::Utf16ToUtf8(part) << "\nin\n"
                                                         << platform::Utf16ToUtf8(told);
    }

    platform::PostMessage(MainWindow, UM_QUIT, 0, 0);
    platform::PumpPendingMessages();
    application.ExitInstance();
    InstallRecognitionFront(nullptr);
}

// What the speech side meets during the run (a recording that cannot be
// written) is told after that recognition, once for the run.
TEST_F(StartupTest, ARecordingThatCannotBeKeptIsToldOncePerRun)
{
    // The microphone is left at its default, so the front is created. Boxes are cleared after the
    // start so that only notices raised during the run are counted.
    auto scripted = std::make_unique<ScriptedRecognitionFront>();
    ScriptedRecognitionFront* front = scripted.get();
    InstallRecognitionFront(std::move(scripted));
    ResetLearnerFileNotices();
    CQuorvellanApp application;
    ASSERT_TRUE(application.InitInstance());
    platform::ClearShownMessageBoxes();

    // Each attempt adds a disk-full notice and delivers a recognition result. The second attempt
    // must not show a second box.
    for (int attempt = 0; attempt < 2; ++attempt) {
        front->AddFileNotice(FileNoticeRecordingNotSaved, ENOSPC, "../data/user_records/attempt.wav");
        platform::PostMessage(MainWindow, UM_ASR_RESULT, 0, 0);
        platform::PumpPendingMessages();
    }

    const auto boxes = platform::ShownMessageBoxes();
    ASSERT_EQ(boxes.size(), 1u);
    // The relative path given by the front is shown resolved to the records folder under Data.
    EXPECT_EQ(boxes[0].text, u"无法写入录音文件夹（磁盘空间已满）：\n" +
                                 platform::Utf8ToUtf16((tree.Data() / "user_records" / "attempt.wav").string()) +
                                 u"\n本次的录音不会保存，以前保存的内容不受影响。");
    platform::PostMessage(MainWindow, UM_QUIT, 0, 0);
    platform::PumpPendingMessages();
    application.ExitInstance();
    InstallRecognitionFront(nullptr);
    RecognitionFrontCreated = false;
}

// Four patch.ini variants that do not set MayIReplace to 1 (zero, key missing, file missing, not a
// number) must each give a normal start in mode 1 without running Procreaper.
TEST_F(StartupTest, AnUpgradeFlagThatIsNotSetMeansANormalStart)
{
    InstallFakeProcreaper(tree);
    std::vector<std::unique_ptr<TempFolder>> lockFolders;
    struct Case {
        const char* what;
        const char* patchList; // null: no patch.ini at all
    };
    for (const Case& item : {Case{"zero", "[Parl]\nMayIReplace=0\n"}, Case{"missing key", "[Parl]\nVersion=2\n"},
                             Case{"missing file", nullptr}, Case{"not a number", "[Parl]\nMayIReplace=abc\n"}}) {
        // Removed each round, so the missing-file case really has no patch.ini.
        std::filesystem::remove(tree.Upgrade() / "patch.ini");
        if (item.patchList != nullptr) {
            WriteWholeFile(tree.Upgrade() / "patch.ini", item.patchList);
        }
        // Keeping the folders in the vector keeps them alive until the test ends.
        lockFolders.emplace_back(std::make_unique<TempFolder>()); // a fresh lock per start
        ::setenv("QUORVELLAN_LOCK_DIR", lockFolders.back()->Path().c_str(), 1);
        CQuorvellanApp application;
        ASSERT_TRUE(application.InitInstance()) << item.what;
        EXPECT_EQ(CurrentMode, 1) << item.what;
        platform::PostMessage(MainWindow, UM_QUIT, 0, 0);
        platform::PumpPendingMessages();
        application.ExitInstance();
        // The mark would exist if Procreaper had been run.
        EXPECT_FALSE(std::filesystem::exists(tree.Release() / "started-by-parl")) << item.what;
    }
}

// Runs the real program with MayIReplace=1. It must exit 0 within 20 s after Procreaper has run,
// and it must neither print the upgraded text nor write persist.dat.
TEST_F(StartupTest, APendingUpgradeHandsOverToProcreaperAndEnds)
{
    InstallFakeProcreaper(tree);
    WriteWholeFile(tree.Upgrade() / "patch.ini", "[Parl]\nMayIReplace=1\n");

    RunningParl parl = StartParl(tree, lockFolder.Path().string());
    // A negative result means the limit passed; the child is then killed so it does not outlive
    // the test.
    const int exitCode = testsupport::WaitForChild(parl.pid, 20000);
    if (exitCode < 0) {
        Stop(parl.pid);
    }
    EXPECT_EQ(exitCode, 0);
    // Checked after the program exits, with polling for up to 5 s.
    EXPECT_TRUE(WaitForFile(tree.Release() / "started-by-parl", 5000));
    // Nothing is installed yet: "upgraded" is said by the program the installer starts again.
    EXPECT_EQ(ReadWholeFile(parl.outputPath).find("Parl新版，已升级完毕！"), std::string::npos);
    EXPECT_FALSE(std::filesystem::exists(tree.Data() / "persist.dat")); // no window, no controllers
}

// Both copies are given the same lock folder.
TEST_F(StartupTest, ASecondCopyEndsAtOnceAndLeavesTheFirstRunning)
{
    RunningParl first = StartParl(tree, lockFolder.Path().string());
    // The records folder is created during start, so its presence shows the first copy is up
    // before the second one starts.
    ASSERT_TRUE(WaitForFile(tree.Data() / "user_records", 20000)); // the first copy is up

    RunningParl second = StartParl(tree, lockFolder.Path().string());
    const int secondExit = testsupport::WaitForChild(second.pid, 20000);
    if (secondExit < 0) {
        Stop(second.pid);
    }
    EXPECT_EQ(secondExit, 0);
    // A limit of 0 checks once; -1 means the first copy has not exited.
    EXPECT_EQ(testsupport::WaitForChild(first.pid, 0), -1); // still running
    Stop(first.pid);
}
