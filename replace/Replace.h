#pragma once

// The patch installer. Started from its copy in the maintenance programs'
// state folder, it finds the installation through INSTALLROOT (and does
// nothing at all without it), makes the installation's Release folder the
// working folder, holds the hand-over (passed on by Procreaper), ends
// Procreaper, finishes an install an earlier run left half-way, installs the
// pending upgrade of the patch list with its version record
// (Release/version.ini), clears the list's MayIReplace, lets go of the
// hand-over and starts the main program again, which tells the learner what
// came of it. An upgrade that is not installed also leaves its reason in
// UpgradePatch/Replace.log. Returns the exit code, 0.
int RunReplace();
