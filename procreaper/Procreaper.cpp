#include "Procreaper.h"

#include <cstdio>
#include <filesystem>
#include <string>

#include "handover/HandOverLock.h"
#include "handover/HandOverRecord.h"
#include "platform/Clock.h"
#include "platform/FileOperations.h"
#include "platform/Processes.h"
#include "platform/Shell.h"
#include "platform/ShellFolders.h"

namespace {

constexpr const char* kInstallerFileName = "Replace.exe";
constexpr const char* kUpgradeFolder = "../UpgradePatch";

// A process that was just ended or started needs a moment to come or go.
constexpr DWORD kSettlePauseMs = 200;
// Passed on by the main program, the hand-over is adopted at once; started
// otherwise, this waits for whoever holds it.
constexpr int kHandOverWaitMs = 60000;

// Only this installation's programs: those of the Release folder that holds
// Procreaper, and of this user.
void EndProgramAndSettle(const char* programFileName)
{
    if (platform::KillProcessesByName(programFileName, platform::CurrentProgramFolder()) != 0) {
        platform::Sleep(kSettlePauseMs);
    }
}

// Starts the installer's copy in the state folder, or, when no copy can be
// made there or it cannot run (a folder mounted read-only or noexec), the
// installer where it lies, which may replace its own file all the same: a
// running program's file is renamed over, never written into. A stale copy of
// an earlier upgrade is never started. Empty when an installer started, else
// the folder the learner would look at: the copy's, or the working folder
// when no copy was made.
std::string StartInstaller()
{
    std::string copies;
    const bool copied = platform::GetTemplatesFolder(copies) == 0 &&
                        platform::CopyFileReplacing(kInstallerFileName, copies + kInstallerFileName);
    if (copied && platform::StartProgram(copies, kInstallerFileName, platform::SW_HIDE)) {
        return {};
    }
    if (copied) {
        std::fprintf(stderr, "Procreaper: the installer's copy in %s cannot run; it starts where it lies\n",
                     copies.c_str());
    }
    if (platform::StartProgram("", kInstallerFileName, platform::SW_HIDE)) {
        return {};
    }
    std::error_code ignored;
    return copied ? copies : std::filesystem::current_path(ignored).string() + "/";
}

} // namespace

int RunProcreaper()
{
    handover::HandOverLock handOver = handover::HandOverLock::Take(kUpgradeFolder, kHandOverWaitMs);
    if (handOver.Result() == handover::HandOverLock::Outcome::Busy) {
        std::fputs("Procreaper: another installer holds the upgrade\n", stderr);
        return 0;
    }
    platform::Sleep(kSettlePauseMs);
    if (platform::EnableDebugPrivilege() != 0) {
        EndProgramAndSettle("Parl.exe");
        EndProgramAndSettle(kInstallerFileName);
    }
    handOver.PassOn();
    const std::string failedFolder = StartInstaller();
    if (failedFolder.empty()) {
        return 0;
    }
    // A hand-over that failed: the main program starts on and says why.
    handOver.KeepToSelf();
    std::fprintf(stderr, "Procreaper: the installer cannot be started in %s\n", failedFolder.c_str());
    handover::RecordFailure(kUpgradeFolder, {}, handover::FailureReason::InstallerNotStarted, failedFolder,
                            handover::SecondsNow());
    handOver.Release();
    platform::StartProgram("", "Parl.exe", platform::SW_HIDE);
    return 0;
}
