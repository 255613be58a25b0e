#include "upgrade/UpgradeHandOver.h"

#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>

#include "platform/MessageBox.h"
#include "platform/Paths.h"
#include "platform/Registry.h"
#include "platform/Shell.h"
#include "platform/Text.h"
#include "upgrade/PatchListIni.h"
#include "upgrade/Upgrade.h"

namespace {

constexpr const char* kProductKey = "SOFTWARE\\MORQUENTTECH\\BRIMVALE\\";
constexpr std::size_t kInstallRootCapacity = 260; // what the installer reads, the terminator included

bool UpgradePending()
{
    int mayIReplace = 0;
    ReadIniInt("Parl", "MayIReplace", kPatchListPath, &mayIReplace);
    return mayIReplace != 0;
}

std::string RealPath(const std::string& path)
{
    std::unique_ptr<char, decltype(&std::free)> real(::realpath(platform::MapPath(path).c_str(), nullptr),
                                                      &std::free);
    return real ? std::string(real.get()) : std::string();
}

bool IsProgram(const std::string& path)
{
    struct stat info {};
    return ::stat(platform::MapPath(path).c_str(), &info) == 0 && S_ISREG(info.st_mode) &&
           ::access(platform::MapPath(path).c_str(), X_OK) == 0;
}

// The installation folder a value of INSTALLROOT names, or empty.
std::string InstallationNamedBy(const std::string& value)
{
    if (value.empty() || value.front() != '/') {
        return {};
    }
    const std::string real = RealPath(value);
    if (real.empty() || real == "/" || !IsProgram(real + "/Release/Parl.exe")) {
        return {};
    }
    return real;
}

std::string FirstLine(const std::string& path)
{
    std::ifstream file(platform::MapPath(path));
    std::string line;
    std::getline(file, line);
    return line;
}

void TellNotInstalled(const std::string& reason)
{
    std::fprintf(stderr, "upgrade: not installed: %s\n", reason.c_str());
    platform::ShowSystemMessageBox(nullptr, u"Parl新版未能安装，本次使用当前版本。\n" + platform::Utf8ToUtf16(reason),
                                   u"升级提示", platform::MB_OK | platform::MB_ICONWARNING);
}

// What the last hand-over came to, told once.
void ReadHandOverOutcome()
{
    if (!platform::FileExists(kHandOverMarkPath)) {
        return;
    }
    std::remove(platform::MapPath(kHandOverMarkPath).c_str());
    if (platform::FileExists(kInstallerLogPath)) {
        TellNotInstalled(FirstLine(kInstallerLogPath));
    }
}

bool LeaveHandOverMark()
{
    std::ofstream mark(platform::MapPath(kHandOverMarkPath), std::ios::trunc);
    mark << "handed to Procreaper.exe\n";
    return static_cast<bool>(mark.flush());
}

void GiveUp(const std::string& reason)
{
    WriteMayIReplace(kPatchListPath, 0);
    std::remove(platform::MapPath(kHandOverMarkPath).c_str());
    TellNotInstalled(reason);
}

} // namespace

std::string UpgradeInstallProblem()
{
    if (!IsProgram("Procreaper.exe") || !IsProgram("Replace.exe")) {
        return "Procreaper.exe or Replace.exe is missing from " + RealPath(".");
    }
    const std::string root = RealPath("..");
    if (root.empty() || root == "/" || platform::Utf8ToUtf16(root).size() + 1 >= kInstallRootCapacity) {
        return "the installation folder " + root + " cannot be given to the installer";
    }
    std::string recorded;
    if (platform::ReadRegistryValue(kProductKey, "INSTALLROOT", recorded)) {
        const std::string named = InstallationNamedBy(recorded);
        if (named == root) {
            return {};
        }
        if (!named.empty()) {
            return "INSTALLROOT names another installation, " + named;
        }
    }
    if (!platform::WriteRegistryValue(kProductKey, "INSTALLROOT", root + "/")) {
        return "the installation folder cannot be recorded in the key store " + platform::RegistryFolder();
    }
    return {};
}

bool HandOverPendingUpgrade()
{
    if (!UpgradePending()) {
        ReadHandOverOutcome();
        return false;
    }
    if (platform::FileExists(kHandOverMarkPath)) {
        GiveUp("it was handed to the installer before and is still waiting");
        return false;
    }
    std::string problem = UpgradeInstallProblem();
    if (problem.empty() && !LeaveHandOverMark()) {
        problem = "the upgrade folder cannot be written";
    }
    if (!problem.empty()) {
        GiveUp(problem);
        return false;
    }
    platform::ShowSystemMessageBox(nullptr, u"Parl新版，已升级完毕！", u"升级提示", platform::MB_OK);
    if (platform::StartProgram("", "Procreaper.exe", platform::SW_HIDE)) {
        return true;
    }
    GiveUp("Procreaper.exe cannot be started");
    return false;
}
