#pragma once

#include <functional>
#include <string>

#include "handover/HandOverRecord.h"

// Installs a downloaded upgrade below an installation folder: the signed
// patch list UpgradePatch/patch.ini, the downloads beside it, the key that
// must have signed it in Release/service.ini ([Service] PatchKey=, 64
// hexadecimal digits).
//
// Nothing is changed in the installation unless the list is signed by that
// key and upgrades the installed version (Release/version.ini, or the
// built-in one) to a newer one, or is of the installed version itself, its
// version can be recorded, every target lies inside the
// installation (no link on the way), and every download, once copied beside
// its target, has the length and SHA-256 that the list gives it. The version
// record (Release/version.ini) is one more of these copies. Only then are
// the checked copies put in place, each in one step, the version record
// last, so that a target is always the old file or the new one and the
// upgrade counts as installed exactly when its version is recorded. The old
// files are kept beside their targets until every new one is in place, and a
// target that cannot be replaced puts the old ones back. The install
// journal (handover/InstallJournal.h) is on disk before anything is put in
// place, so that an install ended at any moment is finished or undone by the
// next start. The downloads of an installed upgrade are removed; those of one
// that was not stay.
//
// The outcome goes on record in UpgradePatch/handover.ini (installed, or the
// reason the learner is told), and MayIReplace of the list is cleared once
// the install has begun.
//
// A run that was ended half-way before this journal existed is finished
// too: copies it left beside the targets (".new-" and ".old-" followed by six
// characters) are removed first, and a target whose download is gone but
// which already is the listed file counts as installed.
enum class InstallOutcome {
    Installed,
    NoPublicKey,     // no valid key in the installation's settings
    ListRefused,     // unreadable, malformed, not signed by the key, not for this version, or a version
                     // that cannot be recorded
    TargetRefused,   // a target would leave the installation, or is a folder
    FileRefused,     // a download is missing or not what the list says
    NotStaged,       // a copy could not be written beside its target, or the journal not at all
    RolledBack,      // a checked copy could not be put in place; the old files are back
    PartlyInstalled, // as RolledBack, but some old files could not be put back yet; the next start tries again
};

struct InstallReport {
    InstallOutcome outcome = InstallOutcome::Installed;
    int filesInstalled = 0;
    std::string problem; // one line for the diagnostic, empty when installed
    std::string version; // the list's version, once it was verified
    handover::FailureReason reason = handover::FailureReason::Interrupted; // what the learner is told
    std::string detail;
};

// Puts a checked copy in the place of its target; true when it is there.
using CommitStep = std::function<bool(const std::string& staged, const std::string& target)>;

// `root`: the installation folder, ended by "/". `commit` is the step that
// puts each copy in place (tests make it fail).
InstallReport InstallPatchList(const std::string& root, const CommitStep& commit = {});
