#pragma once

#include <string>

// The uninstaller, in two stages, since its own file lies in the
// installation. The first stage (UNINSTALL is not "Ready") copies the program
// into the maintenance programs' state folder, marks the uninstall as pending
// and starts that copy; without INSTALLROOT it first records the
// installation it lies in. The second stage asks the learner, ends the
// installation's running programs and removes its files and folders; only
// when nothing of it is left do its launchers, its keys and the installer's
// copy go too, and success is reported. Otherwise it says what is left and
// why, and keeps the launchers and keys so that a later run finds the rest.
// When no installation is found it removes nothing and says so. The second
// stage removes its own copy whatever the outcome. Returns the exit code, 0.
int RunUninstall();

// What follows the last "/" or "\" of a path (all of a path without one).
std::string StripToFileName(const std::string& path);

// Starts the program at `programPath` hidden, with its own folder as the
// working folder (a bare file name: the working folder). False when it could
// not be started.
bool LaunchHidden(const std::string& programPath);
