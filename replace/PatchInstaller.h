#pragma once

#include <functional>
#include <string>

// Installs a downloaded upgrade below an installation folder: the signed
// patch list UpgradePatch/patch.ini, the downloads beside it, the key that
// must have signed it in Release/service.ini ([Service] PatchKey=, 64
// hexadecimal digits).
//
// Nothing is changed in the installation unless the list is signed by that
// key and upgrades the installed version (Release/version.ini, or the
// built-in one) to a newer one, or is of the installed version itself, every
// target lies inside the installation (no link on the way), and
// every download, once copied beside its target, has the length and SHA-256
// that the list gives it. Only then are the checked copies put in place, each
// in one step, so that a target is always the old file or the new one; the
// old files are kept beside their targets until every new one is in place,
// and a target that cannot be replaced puts the old ones back, so that the
// installation is never part old, part new. The downloads of the installed
// files are removed; the rest stay.
//
// A run that was ended half-way is finished by the next: copies it left
// beside the targets (".new-" and ".old-" followed by six characters) are
// removed first, and a target whose download is gone but which already is
// the listed file counts as installed.
enum class InstallOutcome {
    Installed,
    NoPublicKey,     // no valid key in the installation's settings
    ListRefused,     // unreadable, malformed, not signed by the key, or not for this version
    TargetRefused,   // a target would leave the installation, or is a folder
    FileRefused,     // a download is missing or not what the list says
    NotStaged,       // a copy could not be written beside its target
    RolledBack,      // a checked copy could not be put in place; the old files are back
    PartlyInstalled, // as RolledBack, but some old files could not be put back either
};

struct InstallReport {
    InstallOutcome outcome = InstallOutcome::Installed;
    int filesInstalled = 0;
    std::string problem; // one line for the diagnostic, empty when installed
    std::string version; // the list's version, once it was verified
};

// Puts a checked copy in the place of its target; true when it is there.
using CommitStep = std::function<bool(const std::string& staged, const std::string& target)>;

// `root`: the installation folder, ended by "/". `commit` is the step that
// puts each copy in place (tests make it fail).
InstallReport InstallPatchList(const std::string& root, const CommitStep& commit = {});
