#pragma once

#include <string>

// The start-up's part of an installed upgrade. A downloaded upgrade
// (MayIReplace of the patch list) is handed to Procreaper and the patch
// installer only when it can be installed; the learner is never left with a
// program that hands the same upgrade over at every start and never runs.
//
// Before handing over, the installation makes sure the installer can find it:
// INSTALLROOT in the key store must name this installation (the folder above
// the working folder); when it is missing or names no installation, this one
// is recorded. A hand-over leaves the mark "..\UpgradePatch\handed-over".
// The next start reads the outcome: the flag cleared by the installer and no
// "Replace.log" means installed; a "Replace.log" means it was refused; the
// flag still set means the chain never got to install it. In the last case,
// and whenever the upgrade cannot be handed over, the flag is cleared, the
// learner is told why and the program starts with the files it has.
// GUI thread, before the main window exists.

inline constexpr const char* kHandOverMarkPath = "..\\UpgradePatch\\handed-over";
inline constexpr const char* kInstallerLogPath = "..\\UpgradePatch\\Replace.log";

// True when the upgrade was handed over and this program must end now.
bool HandOverPendingUpgrade();

// Why the pending upgrade cannot be handed over from this installation, or
// empty when it can (records INSTALLROOT when that is needed).
std::string UpgradeInstallProblem();
