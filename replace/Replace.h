#pragma once

// The patch installer. Started from its copy in the maintenance programs'
// state folder, it finds the installation through INSTALLROOT (and does
// nothing at all without it), makes the installation's Release folder the
// working folder, ends Procreaper, installs the pending upgrade of the patch
// list, records the installed version in Release/version.ini, clears the
// list's MayIReplace and starts the main program again. An upgrade that is
// not installed leaves its reason in UpgradePatch/Replace.log. Returns the
// exit code, 0.
int RunReplace();
