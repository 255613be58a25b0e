#include "patchtrust/PatchList.h"

#include <string>

namespace patchtrust {

const char* DescribeVerdict(ListVerdict verdict)
{
    switch (verdict) {
    case ListVerdict::Verified:
        return "is accepted";
    case ListVerdict::Unreadable:
        return "cannot be read";
    case ListVerdict::Malformed:
        return "is not a well-formed signed patch list";
    case ListVerdict::BadSignature:
        return "is not signed with this installation's patch key";
    case ListVerdict::NotAVersion:
        return "names a version that is not four numbers";
    }
    // Reached only for a value outside the listed enumerators, for example one cast from an
    // integer.
    return "is refused";
}

const char* DescribeVerdict(FileVerdict verdict)
{
    switch (verdict) {
    case FileVerdict::Matches:
        return "matches";
    case FileVerdict::Unreadable:
        return "cannot be read";
    case FileVerdict::WrongLength:
        return "has another length than the list gives";
    case FileVerdict::WrongDigest:
        return "has another SHA-256 than the list gives";
    }
    return "is refused";
}

std::string DescribeVerdict(UpgradeVerdict verdict, const PatchList& list, std::string_view installedVersion)
{
    const std::string installed(installedVersion);
    switch (verdict) {
    case UpgradeVerdict::Upgrades:
        return "upgrades " + installed + " to " + list.version;
    case UpgradeVerdict::AlreadyInstalled:
        return "is of the installed version " + installed;
    case UpgradeVerdict::NoFromVersion:
        return "for " + list.version + " does not say which version it upgrades from";
    case UpgradeVerdict::FromOtherVersion:
        // CheckUpgrade also returns FromOtherVersion when FromVersion is not version text; the
        // text is then printed as it stands.
        return "upgrades from " + list.fromVersion + ", not from the installed " + installed;
    case UpgradeVerdict::NotNewer:
        return "names " + list.version + ", which is not newer than the installed " + installed;
    }
    return "is refused";
}

} // namespace patchtrust
