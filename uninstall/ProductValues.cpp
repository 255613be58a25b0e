/*
 * Reads and writes the product's values through the platform key store and deletes its keys,
 * reporting 1 or 0 for success.
 */
#include "ProductValues.h"

#include "handover/InstallRootValue.h"
#include "platform/Registry.h"
#include "platform/Text.h"

namespace {

constexpr const char* kUninstallEntry = "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Parl\\";
// Measured in UTF-16 units after conversion, so 100 CJK characters (300 UTF-8 bytes) fit, while
// 260 units do not.
constexpr std::size_t kValueCapacity = 260; // characters, the terminator included

using handover::kProductKey;

} // namespace

int ReadProductValue(const std::string& valueName, std::string& value)
{
    // The value is read into a local copy, so `value` stays unchanged on any failure.
    std::string read;
    if (valueName.empty() || !platform::ReadRegistryValue(kProductKey, valueName, read) ||
        platform::Utf8ToUtf16(read).size() >= kValueCapacity) {
        return 0;
    }
    value = std::move(read);
    return 1;
}

int RecordInstallRoot(const std::string& root)
{
    // The stored value ends in "/". realpath in CheckInstallationRoot drops it again when the
    // value is read back.
    return platform::WriteRegistryValue(kProductKey, "INSTALLROOT", root + "/") ? 1 : 0;
}

int MarkUninstallReady()
{
    return platform::WriteRegistryValue(kProductKey, "UNINSTALL", kUninstallReady) ? 1 : 0;
}

void DeleteProductKeys()
{
    // Failures are not reported; each key is simply attempted.
    platform::DeleteRegistryKey(kProductKey);
    platform::DeleteRegistryKey(kUninstallEntry);
}
