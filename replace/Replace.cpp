#include "Replace.h"

#include <cstdio>
#include <fstream>

#include "InstallRoot.h"
#include "PatchInstaller.h"
#include "PatchListFlag.h"
#include "patchtrust/InstalledVersion.h"
#include "platform/Clock.h"
#include "platform/FileOperations.h"
#include "platform/Ini.h"
#include "platform/Processes.h"
#include "platform/Shell.h"

namespace {

constexpr DWORD kSettlePauseMs = 200;

// Only this installation's: Procreaper lies in the Release folder, the
// working folder by now.
int KillProcreaper()
{
    return platform::KillProcessesByName("Procreaper.exe", ".");
}

// An upgrade that was not installed leaves its reason beside the list, for
// whoever wonders why the files did not change; the reason of an earlier
// upgrade goes with the next one.
std::string DiagnosticPath(const std::string& root)
{
    return root + "UpgradePatch/Replace.log";
}

void LeaveDiagnostic(const std::string& root, const InstallReport& report)
{
    const std::string line = "Replace: upgrade not installed (" + std::to_string(report.filesInstalled) +
                             " files put in place): " + report.problem + "\n";
    std::fputs(line.c_str(), stderr);
    std::ofstream file(DiagnosticPath(root), std::ios::trunc);
    file << line;
}

// The main program asks for upgrades newer than what it holds; without this
// record it would ask for, and install, the same upgrade at every start.
void RecordInstalledVersion(const std::string& root, const std::string& version)
{
    if (!patchtrust::IsVersionText(version) ||
        !platform::WriteProfileString(patchtrust::kInstalledVersionSection, patchtrust::kInstalledVersionKey,
                                      version, root + "Release/" + patchtrust::kInstalledVersionFile)) {
        std::fprintf(stderr, "Replace: the installed version %s cannot be recorded\n", version.c_str());
    }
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
    if (platform::EnableDebugPrivilege() != 0 && KillProcreaper() != 0) {
        platform::Sleep(kSettlePauseMs);
    }
    // The list beside the downloads that the installer checks, whatever the
    // Release folder may be linked to.
    const std::string patchList = root + "UpgradePatch/patch.ini";
    int mayIReplace = 0;
    ReadIniInt("Parl", "MayIReplace", patchList.c_str(), &mayIReplace);
    if (mayIReplace != 0) {
        platform::DeleteFile(DiagnosticPath(root));
        const InstallReport report = InstallPatchList(root);
        if (report.outcome == InstallOutcome::Installed) {
            RecordInstalledVersion(root, report.version);
        } else {
            LeaveDiagnostic(root, report);
        }
        // Cleared also when nothing was installed: a refused upgrade must not
        // send every start of the main program round this chain again. The
        // main program tells the learner what the diagnostic says.
        ResetMayIReplace(patchList.c_str());
    }
    platform::StartProgram("", "Parl.exe", platform::SW_HIDE);
    return 0;
}
