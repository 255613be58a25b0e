#include "InstallRoot.h"

#include "handover/InstallRootValue.h"
#include "platform/Paths.h"
#include "platform/Registry.h"

int ReadInstallRoot(std::string& root)
{
    std::string value;
    if (!platform::ReadRegistryValue(handover::kProductKey, "INSTALLROOT", value) ||
        !handover::InstallRootFits(value)) {
        return 0;
    }
    value = platform::MapPath(value);
    // The file system's root: the installer would otherwise work on /Release and /Data.
    if (value.empty() || value.front() != '/' || handover::IsFileSystemRoot(value)) {
        return 0;
    }
    if (value.back() != '/') {
        value.push_back('/');
    }
    root = value;
    return 1;
}
