#pragma once

#include <optional>
#include <string>

#include "handover/HandOverRecord.h"

// Whether this installation can hand a downloaded upgrade to its installer:
// the installer's programs are there, the installation folder can be named
// to it, and INSTALLROOT in the key store names this installation (the
// folder above the working folder). GUI thread.

struct HandOverProblem {
    handover::FailureReason reason;
    std::string detail;
};

// Why the pending upgrade cannot be handed over from this installation, or
// nothing when it can. INSTALLROOT is recorded when it is missing or names
// no installation; a value naming another installation is left as it is.
std::optional<HandOverProblem> UpgradeInstallProblem();

// The real path of `path` (through MapPath); empty when nothing is there.
std::string RealPathOf(const std::string& path);
