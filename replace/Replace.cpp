#include "Replace.h"

#include <cstdio>

#include "InstallRoot.h"
#include "PatchInstaller.h"
#include "PatchListFlag.h"
#include "handover/HandOverLock.h"
#include "handover/InstallJournal.h"
#include "platform/Clock.h"
#include "platform/FileOperations.h"
#include "platform/Processes.h"
#include "platform/Shell.h"

namespace {

constexpr DWORD kSettlePauseMs = 200;
// Passed on by Procreaper, the hand-over is adopted at once; a copy started
// otherwise waits for whoever holds it.
constexpr int kHandOverWaitMs = 60000;

// Only this installation's: Procreaper lies in the Release folder, the
// working folder by now.
int KillProcreaper()
{
    return platform::KillProcessesByName("Procreaper.exe", ".");
}

// An upgrade that was not installed leaves its reason beside the list, in
// English, for whoever wonders why the files did not change; the reason of
// an earlier upgrade goes with the next one.
std::string DiagnosticPath(const std::string& root)
{
    return root + "UpgradePatch/Replace.log";
}

void LeaveDiagnostic(const std::string& root, const InstallReport& report)
{
    const std::string line = "Replace: upgrade not installed (" + std::to_string(report.filesInstalled) +
                             " files put in place): " + report.problem + "\n";
    std::fputs(line.c_str(), stderr);
    platform::WriteFileReplacing(DiagnosticPath(root), line.data(), line.size());
}

} // namespace

int RunReplace()
{
    platform::Sleep(kSettlePauseMs);
    std::string root;
    if (ReadInstallRoot(root) == 0) {
        return 0;
    }
    // The main program starts in the Release folder; an installation without
    // one is nothing this program may touch.
    if (!platform::SetWorkingFolder(root + "Release")) {
        std::fprintf(stderr, "Replace: the installation folder %sRelease cannot be entered\n", root.c_str());
        return 0;
    }
    handover::HandOverLock handOver = handover::HandOverLock::Take(root + "UpgradePatch", kHandOverWaitMs);
    if (handOver.Result() == handover::HandOverLock::Outcome::Busy) {
        // Another run of the chain acts on the upgrade, and starts the main
        // program when it is done.
        std::fputs("Replace: another installer holds the upgrade\n", stderr);
        return 0;
    }
    if (platform::EnableDebugPrivilege() != 0 && KillProcreaper() != 0) {
        platform::Sleep(kSettlePauseMs);
    }
    handover::FinishInterruptedInstall(root);
    // The list beside the downloads that the installer checks, whatever the
    // Release folder may be linked to.
    const std::string patchList = root + "UpgradePatch/patch.ini";
    int mayIReplace = 0;
    ReadIniInt("Parl", "MayIReplace", patchList.c_str(), &mayIReplace);
    if (mayIReplace != 0) {
        platform::DeleteFile(DiagnosticPath(root));
        const InstallReport report = InstallPatchList(root);
        if (report.outcome != InstallOutcome::Installed) {
            LeaveDiagnostic(root, report);
        }
        // Cleared also when nothing was installed: a refused upgrade must not
        // send every start of the main program round this chain again. The
        // main program tells the learner what went on record.
        ResetMayIReplace(patchList.c_str());
    }
    // The main program takes the hand-over itself when it starts.
    handOver.Release();
    platform::StartProgram("", "Parl.exe", platform::SW_HIDE);
    return 0;
}
