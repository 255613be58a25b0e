#pragma once

#include <string>

// Installs a downloaded upgrade below an installation folder: the signed
// patch list UpgradePatch/patch.ini, the downloads beside it, the key that
// must have signed it in Release/service.ini ([Service] PatchKey=, 64
// hexadecimal digits).
//
// Nothing is changed in the installation unless the list is signed by that
// key, every target lies inside the installation (no link on the way), and
// every download, once copied beside its target, has the length and SHA-256
// that the list gives it. Only then are the checked copies put in place, each
// in one step, so that a target is always the old file or the new one. The
// downloads of the installed files are removed; the rest stay.
enum class InstallOutcome {
    Installed,
    NoPublicKey,     // no valid key in the installation's settings
    ListRefused,     // unreadable, malformed, or not signed by the key
    TargetRefused,   // a target would leave the installation, or is a folder
    FileRefused,     // a download is missing or not what the list says
    NotStaged,       // a copy could not be written beside its target
    PartlyInstalled, // every copy was checked, but some could not be put in place
};

struct InstallReport {
    InstallOutcome outcome = InstallOutcome::Installed;
    int filesInstalled = 0;
    std::string problem; // one line for the diagnostic, empty when installed
};

// `root`: the installation folder, ended by "/".
InstallReport InstallPatchList(const std::string& root);
