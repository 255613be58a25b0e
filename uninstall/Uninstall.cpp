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
constexpr const char* kMenuShortcuts[] = {"Readme.lnk", "Parl.lnk", "Uninstall.lnk"};

void EndProgramAndSettle(const char* programFileName)
{
    if (platform::KillProcessesByName(programFileName) != 0) {
        platform::Sleep(kSettlePauseMs);
    }
}

void KillRunningPrograms()
{
    if (platform::EnableDebugPrivilege() == 0) {
        return;
    }
    EndProgramAndSettle("Parl.exe");
    EndProgramAndSettle("Replace.exe");
}

int FirstStage()
{
    const std::string ownPath = platform::CurrentProgramPath();
    std::string templates;
    platform::GetTemplatesFolder(templates);
    const std::string target = templates + StripToFileName(ownPath);
    // Without a Templates folder the target may be the running file itself;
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
        platform::DeleteFile(desktop + "Parl.lnk");
    }
}

// The installation folder to empty and remove, when INSTALLROOT names one.
std::optional<std::string> InstallationToRemove()
{
    std::string installRoot;
    if (ReadProductValue("INSTALLROOT", installRoot) == 0) {
        return std::nullopt;
    }
    auto root = CheckInstallationRoot(installRoot);
    if (!root) {
        std::fprintf(stderr, "Uninstall: %s is not an installation; no file is removed\n", installRoot.c_str());
    }
    return root;
}

void RemoveWhenConfirmed()
{
    const int answer = platform::ShowSystemMessageBox(nullptr, u"您是否要删除Parl软件？", u"提示",
                                                      platform::MB_YESNO | platform::MB_ICONQUESTION);
    if (answer != platform::IDYES) {
        return; // UNINSTALL stays "Ready": the next start asks again at once
    }
    KillRunningPrograms();
    const auto root = InstallationToRemove();
    if (root) {
        WalkFolderFiles(*root, DeleteFileCallback, true);
    }
    RemoveShortcuts();
    if (root) {
        RemoveInstallationFolders(*root);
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
