#pragma once

#include <string>

// The installation folder as the installer recorded it: value INSTALLROOT of
// the product key SOFTWARE\MORQUENTTECH\BRIMVALE\ of the machine's key store.

// 1 with the folder, ended by "/", in `root`; 0 when the value is missing,
// empty, longer than 259 characters, holds a NUL, is not an absolute path,
// or is the file system's root.
int ReadInstallRoot(std::string& root);
