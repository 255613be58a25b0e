#include "Procreaper.h"

#include "platform/Clock.h"
#include "platform/FileOperations.h"
#include "platform/Processes.h"
#include "platform/Shell.h"
#include "platform/ShellFolders.h"

namespace {

constexpr const char* kInstallerFileName = "Replace.exe";

// A process that was just ended or started needs a moment to come or go.
constexpr DWORD kSettlePauseMs = 200;

// Only this installation's programs: those of the Release folder that holds
// Procreaper, and of this user.
void EndProgramAndSettle(const char* programFileName)
{
    if (platform::KillProcessesByName(programFileName, platform::CurrentProgramFolder()) != 0) {
        platform::Sleep(kSettlePauseMs);
    }
}

} // namespace

int RunProcreaper()
{
    platform::Sleep(kSettlePauseMs);
    if (platform::EnableDebugPrivilege() != 0) {
        EndProgramAndSettle("Parl.exe");
        EndProgramAndSettle(kInstallerFileName);
    }
    // Without the copies' folder the copy would land on the installer itself:
    // the copy is refused and the installer starts from the working folder.
    std::string templates;
    platform::GetTemplatesFolder(templates);
    platform::CopyFileReplacing(kInstallerFileName, templates + kInstallerFileName);
    platform::StartProgram(templates, kInstallerFileName, platform::SW_HIDE);
    return 0;
}
