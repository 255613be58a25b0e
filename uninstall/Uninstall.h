#pragma once

#include <string>

// The uninstaller, in two stages, since its own file lies in the
// installation. The first stage (UNINSTALL is not "Ready") copies the program
// into the maintenance programs' state folder, marks the uninstall as pending
// and starts that copy. The second stage asks the learner, ends the running
// programs and removes the installation's own files and folders, its
// launchers and its keys; when INSTALLROOT names no installation it removes
// nothing, keeps the keys and says so. Returns the exit code, 0.
int RunUninstall();

// What follows the last "/" or "\" of a path (all of a path without one).
std::string StripToFileName(const std::string& path);

// Starts the program at `programPath` hidden, with its own folder as the
// working folder (a bare file name: the working folder). False when it could
// not be started.
bool LaunchHidden(const std::string& programPath);
