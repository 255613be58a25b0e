#pragma once

#include <string>

#include "upgrade/UpgradeInstallProblem.h"

// The start-up's part of an installed upgrade, run under the hand-over lock
// (handover/HandOverLock.h) before the main window exists:
//
// 1. An install that was ended half-way (its journal is still there) is
//    finished, or undone, before anything else, and the program starts
//    again from its file, which may be the new one.
// 2. What the last hand-over came to is told once: "Parl新版，已升级完毕！"
//    when the installer recorded it as installed and Release/version.ini
//    holds its version; otherwise "Parl新版未能安装，本次使用当前版本。" with
//    the reason. A hand-over that ended without an outcome (the chain was
//    ended) failed.
// 3. A downloaded upgrade (MayIReplace of the patch list) is handed to
//    Procreaper only when it can be installed and its version is not held
//    back after a failure; the hand-over lock goes with it. When it cannot,
//    the failure goes on record (so that the check does not fetch it again
//    before its back-off), the flag is cleared, the learner is told why, and
//    the program starts with the files it has.
//
// Before handing over, the installation makes sure the installer can find it
// (upgrade/UpgradeInstallProblem.h). GUI thread.

// True when this program must end now: the upgrade was handed over, or
// another start is handing it over and its chain starts the program again.
bool HandOverPendingUpgrade();

// Asked by the upgrade check before it downloads `version`: true while that
// version failed and its back-off has not passed. Any thread.
bool UpgradeHeldBack(const std::string& version);
