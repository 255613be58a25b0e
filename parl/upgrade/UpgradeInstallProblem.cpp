/*
 * Checks in order what the installer needs before a pending upgrade is handed over, and returns
 * the first problem as a reason and a path for the message. Paths are compared after MapPath and
 * realpath. INSTALLROOT is accepted when it resolves to the parent of the working folder,
 * rewritten when it names no installation, and left alone when it names another one.
 */
#include "upgrade/UpgradeInstallProblem.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <memory>

#include "handover/InstallRootValue.h"
#include "platform/Paths.h"
#include "platform/Registry.h"
#include "platform/Text.h"

namespace {

using handover::FailureReason;

using handover::kProductKey;

// stat follows links, so a link to an executable regular file counts.
bool IsProgram(const std::string& path)
{
    struct stat info {};
    return ::stat(platform::MapPath(path).c_str(), &info) == 0 && S_ISREG(info.st_mode) &&
           ::access(platform::MapPath(path).c_str(), X_OK) == 0;
}

// The installation folder a value of INSTALLROOT names, or empty. A value
// the installer refuses (too long, or with a NUL where a path would stop)
// names none, whatever the folder its start names.
std::string InstallationNamedBy(const std::string& value)
{
    // Only absolute values are considered; InstallRootFits holds the installer's length and NUL
    // rules.
    if (value.empty() || value.front() != '/' || !handover::InstallRootFits(value)) {
        return {};
    }
    const std::string real = RealPathOf(value);
    // A value resolving to "/" or to a folder without an executable Release/Parl.exe names
    // nothing, so the caller overwrites it.
    if (real.empty() || real == "/" || !IsProgram(real + "/Release/Parl.exe")) {
        return {};
    }
    return real;
}

} // namespace

std::string RealPathOf(const std::string& path)
{
    // With a null buffer realpath allocates its result, which the unique_ptr frees; a path that
    // cannot be resolved gives an empty string.
    std::unique_ptr<char, decltype(&std::free)> real(::realpath(platform::MapPath(path).c_str(), nullptr),
                                                      &std::free);
    return real ? std::string(real.get()) : std::string();
}

std::optional<HandOverProblem> UpgradeInstallProblem()
{
    if (!IsProgram("Procreaper.exe") || !IsProgram("Replace.exe")) {
        return HandOverProblem{FailureReason::InstallerMissing, RealPathOf(".")};
    }
    const std::string root = RealPathOf("..");
    // Both are checked with the trailing slash that is written below.
    if (root.empty() || root == "/") {
        return HandOverProblem{FailureReason::FolderNotWritable, root};
    }
    if (!handover::InstallRootFits(root + "/")) {
        return HandOverProblem{FailureReason::PathTooLong, root};
    }
    std::string recorded;
    if (platform::ReadRegistryValue(kProductKey, "INSTALLROOT", recorded)) {
        const std::string named = InstallationNamedBy(recorded);
        // A recorded "/opt/parl/" resolves to "/opt/parl" and matches that root, so nothing is
        // written.
        if (named == root) {
            return std::nullopt;
        }
        if (!named.empty()) {
            return HandOverProblem{FailureReason::OtherInstallation, named};
        }
    }
    // Reached when INSTALLROOT is missing, cannot be read, or names no installation.
    if (!platform::WriteRegistryValue(kProductKey, "INSTALLROOT", root + "/")) {
        return HandOverProblem{FailureReason::KeyStoreNotWritable, platform::RegistryFolder()};
    }
    return std::nullopt;
}
