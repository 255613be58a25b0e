#include "Uninstall.h"

#include <cstdio>
#include <optional>

#include "InstallationRemoval.h"
#include "ProductValues.h"
#include "RemovalMessage.h"
#include "StateFolderCopies.h"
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

constexpr const char* kMainProgramFileName = "Parl.exe";
constexpr const char* kInstallerFileName = "Replace.exe";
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
    EndProgramAndSettle(root + "/Release", kMainProgramFileName);
    EndProgramAndSettle(root + "/Release", kInstallerFileName);
}

void ShowNotice(const std::u16string& text, UINT icon)
{
    platform::ShowSystemMessageBox(nullptr, text, u"提示", platform::MB_OK | icon);
}

// The installation this program lies in, when it runs from the Release
// folder of one.
std::optional<std::string> OwnInstallation()
{
    std::string folder = platform::CurrentProgramFolder();
    if (folder.size() < 2) {
        return std::nullopt;
    }
    folder.pop_back();
    const auto root = CheckInstallationRoot(folder.substr(0, folder.find_last_of('/') + 1));
    if (!root || *root + "/Release" != folder) {
        return std::nullopt;
    }
    return root;
}

struct InstallationFolder {
    bool recorded = false;           // INSTALLROOT was read
    std::string value;               // its value
    std::optional<std::string> root; // set when an installation was found
};

// The installation INSTALLROOT names (none when it names no installation),
// or, without INSTALLROOT, the one this program lies in.
InstallationFolder FindInstallation()
{
    InstallationFolder folder;
    std::string installRoot;
    if (ReadProductValue("INSTALLROOT", installRoot) != 0) {
        folder.recorded = true;
        folder.value = installRoot;
        folder.root = CheckInstallationRoot(installRoot);
        return folder;
    }
    folder.root = OwnInstallation();
    return folder;
}

int FirstStage()
{
    const std::string ownPath = platform::CurrentProgramPath();
    // The copy runs outside the installation and finds it through the key
    // store only.
    const InstallationFolder installation = FindInstallation();
    if (!installation.recorded && installation.root) {
        RecordInstallRoot(*installation.root);
    }
    // Without a fresh copy (no copies' folder, a full disk, or this program
    // being the copy) the second stage runs from where the program lies,
    // never from an older copy.
    std::string launched = ownPath;
    std::string copies;
    if (platform::GetTemplatesFolder(copies) == 0 &&
        platform::CopyFileReplacing(ownPath, copies + StripToFileName(ownPath))) {
        launched = copies + StripToFileName(ownPath);
    }
    if (MarkUninstallReady() == 0) {
        // The copy would find nothing pending and start yet another copy.
        std::fputs("Uninstall: the uninstall cannot be marked as pending in the key store\n", stderr);
        return 0;
    }
    if (!LaunchHidden(launched)) {
        std::fprintf(stderr, "Uninstall: %s cannot be started\n", launched.c_str());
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

void RemoveWhenConfirmed()
{
    const int answer = platform::ShowSystemMessageBox(nullptr, u"您是否要删除Parl软件？", u"提示",
                                                      platform::MB_YESNO | platform::MB_ICONQUESTION);
    if (answer != platform::IDYES) {
        return; // UNINSTALL stays "Ready": the next start asks again at once
    }
    const InstallationFolder installation = FindInstallation();
    if (!installation.root) {
        if (installation.recorded) {
            std::fprintf(stderr, "Uninstall: %s is not an installation; nothing is removed\n",
                         installation.value.c_str());
        } else {
            std::fputs("Uninstall: no INSTALLROOT is recorded and this program lies in no installation\n", stderr);
        }
        // The keys are what would let a repaired INSTALLROOT be removed later.
        ShowNotice(u"未找到Parl的安装目录，没有删除任何文件。", platform::MB_ICONWARNING);
        return;
    }
    KillRunningPrograms(*installation.root);
    const RemovalLeft left = RemoveInstallation(*installation.root);
    if (!left.Gone()) {
        // The launchers and keys stay while anything of it is left, so that
        // the uninstall can be run again and find it.
        ShowNotice(DescribeRemovalLeft(*installation.root, left), platform::MB_ICONWARNING);
        return;
    }
    RemoveShortcuts();
    DeleteProductKeys();
    RemoveStateFolderCopies(kInstallerFileName);
    ShowNotice(u"已成功删除Parl软件！", 0);
}

int SecondStage()
{
    platform::InitializeMessageQueue();
    const bool asked = platform::StartConfiguredBackend();
    if (asked) {
        RemoveWhenConfirmed();
        platform::StopBackend();
    }
    platform::ShutdownMessageQueue();
    // Whatever the answer: a later uninstall makes a fresh copy.
    RemoveStateFolderCopies(StripToFileName(platform::CurrentProgramPath()));
    return asked ? 0 : 1; // without a backend the question cannot be asked: nothing is removed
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
