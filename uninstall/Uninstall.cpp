#include "Uninstall.h"

#include <cstdio>
#include <optional>

#include "InstallationRemoval.h"
#include "ProductValues.h"
#include "platform/Backend.h"
#include "platform/Clock.h"
#include "platform/FileOperations.h"
#include "platform/MessageBox.h"
#include "platform/MessageQueue.h"
#include "platform/Processes.h"
#include "platform/Shell.h"
#include "platform/ShellFolders.h"

namespace {

constexpr DWORD kSettlePauseMs = 500;

constexpr const char* kMenuFolder = "Morquenttech/Brimvale/";
// The launchers a desktop shows: ".desktop" files in the menu folder and on
// the desktop.
constexpr const char* kMenuShortcuts[] = {"Readme.desktop", "Parl.desktop", "Uninstall.desktop"};
constexpr const char* kDesktopShortcut = "Parl.desktop";

void EndProgramAndSettle(const std::string& releaseFolder, const char* programFileName)
{
    if (platform::KillProcessesByName(programFileName, releaseFolder) != 0) {
        platform::Sleep(kSettlePauseMs);
    }
}

// Ends the main program and the patch installer of the installation at
// `root`, never those of another installation or user.
void KillRunningPrograms(const std::string& root)
{
    if (platform::EnableDebugPrivilege() == 0) {
        return;
    }
    EndProgramAndSettle(root + "/Release", "Parl.exe");
    EndProgramAndSettle(root + "/Release", "Replace.exe");
}

int FirstStage()
{
    const std::string ownPath = platform::CurrentProgramPath();
    std::string templates;
    platform::GetTemplatesFolder(templates);
    const std::string target = templates + StripToFileName(ownPath);
    // Without the copies' folder the target may be the running file itself;
    // the copy refuses that instead of destroying it, and the program then
    // runs its second stage from where it lies.
    platform::CopyFileReplacing(ownPath, target);
    if (MarkUninstallReady() == 0) {
        // The copy would find nothing pending and start yet another copy.
        std::fputs("Uninstall: the uninstall cannot be marked as pending in the key store\n", stderr);
        return 0;
    }
    if (!LaunchHidden(target)) {
        std::fprintf(stderr, "Uninstall: %s cannot be started\n", target.c_str());
    }
    return 0;
}

void RemoveShortcuts()
{
    std::string programs;
    if (platform::GetProgramsFolder(programs) == 0) {
        for (const char* shortcut : kMenuShortcuts) {
            platform::DeleteFile(programs + kMenuFolder + shortcut);
        }
        platform::RemoveEmptyFolder(programs + kMenuFolder);
        platform::RemoveEmptyFolder(programs + "Morquenttech/");
    }
    std::string desktop;
    if (platform::GetDesktopFolder(desktop) == 0) {
        platform::DeleteFile(desktop + kDesktopShortcut);
    }
}

struct InstallationFolder {
    bool recorded = false;           // INSTALLROOT was read
    std::optional<std::string> root; // set when it names an installation
};

// The installation folder to empty and remove, when INSTALLROOT names one.
InstallationFolder InstallationToRemove()
{
    InstallationFolder folder;
    std::string installRoot;
    if (ReadProductValue("INSTALLROOT", installRoot) == 0) {
        return folder;
    }
    folder.recorded = true;
    folder.root = CheckInstallationRoot(installRoot);
    if (!folder.root) {
        std::fprintf(stderr, "Uninstall: %s is not an installation; nothing is removed\n", installRoot.c_str());
    }
    return folder;
}

void RemoveWhenConfirmed()
{
    const int answer = platform::ShowSystemMessageBox(nullptr, u"您是否要删除Parl软件？", u"提示",
                                                      platform::MB_YESNO | platform::MB_ICONQUESTION);
    if (answer != platform::IDYES) {
        return; // UNINSTALL stays "Ready": the next start asks again at once
    }
    const InstallationFolder installation = InstallationToRemove();
    if (installation.recorded && !installation.root) {
        // The keys are what would let a repaired INSTALLROOT be removed later.
        platform::ShowSystemMessageBox(nullptr, u"未找到Parl的安装目录，没有删除任何文件。", u"提示",
                                       platform::MB_OK | platform::MB_ICONWARNING);
        return;
    }
    if (installation.root) {
        KillRunningPrograms(*installation.root);
        RemoveInstallationFiles(*installation.root);
    }
    RemoveShortcuts();
    if (installation.root) {
        RemoveInstallationFolders(*installation.root);
    }
    DeleteProductKeys();
    platform::ShowSystemMessageBox(nullptr, u"已成功删除Parl软件！", u"提示", platform::MB_OK);
}

int SecondStage()
{
    platform::InitializeMessageQueue();
    if (!platform::StartConfiguredBackend()) {
        platform::ShutdownMessageQueue();
        return 1; // the question cannot be asked: nothing is removed
    }
    RemoveWhenConfirmed();
    platform::StopBackend();
    platform::ShutdownMessageQueue();
    return 0;
}

} // namespace

std::string StripToFileName(const std::string& path)
{
    const auto separator = path.find_last_of("/\\");
    return separator == std::string::npos ? path : path.substr(separator + 1);
}

bool LaunchHidden(const std::string& programPath)
{
    const auto separator = programPath.find_last_of("/\\");
    if (separator == std::string::npos) {
        return platform::StartProgram("", programPath, platform::SW_HIDE);
    }
    const std::string folder = separator == 0 ? std::string("/") : programPath.substr(0, separator + 1);
    return platform::StartProgram(folder, programPath.substr(separator + 1), platform::SW_HIDE);
}

int RunUninstall()
{
    platform::Sleep(kSettlePauseMs);
    std::string state;
    if (ReadProductValue("UNINSTALL", state) != 0 && state == kUninstallReady) {
        return SecondStage();
    }
    return FirstStage();
}
