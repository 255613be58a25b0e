#pragma once

// The patch installer. Started from its copy in the user's Templates folder,
// it finds the installation through INSTALLROOT (and does nothing at all
// without it), makes the installation's Release folder the working folder,
// ends Procreaper, installs the pending upgrade of the patch list, clears the
// list's MayIReplace and starts the main program again. Returns the exit
// code, 0.
int RunReplace();
