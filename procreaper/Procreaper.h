#pragma once

// The first helper of an installed upgrade. Started by the main program from
// the installation's Release folder (its working folder) with the hand-over
// passed on to it, it ends the installation's running main program and patch installer
// (never another installation's or user's),
// copies the patch installer into the maintenance programs' state folder
// (below XDG_STATE_HOME) and starts that copy, so that the installer's own
// file can be replaced like any other, and passes the hand-over on to it.
// When no installer can be started, the hand-over has failed: that goes on
// record and the main program is started again, which says so. Returns the
// exit code, 0.
int RunProcreaper();
