#pragma once

#include <string>

// The product key SOFTWARE\MORQUENTTECH\BRIMVALE\ of the machine's key store
// and the system's uninstall entry for the program.

// 1 with the value in `value`; 0 when the name is empty or the key or value
// is missing. A value longer than 259 characters counts as missing.
int ReadProductValue(const std::string& valueName, std::string& value);

// 1 when INSTALLROOT = `root` followed by "/" was written.
int RecordInstallRoot(const std::string& root);

// 1 when UNINSTALL = "Ready" was written (the key is made when missing).
int MarkUninstallReady();

// Deletes the product key and the uninstall entry, each only when it has no
// sub-keys.
void DeleteProductKeys();

inline constexpr const char* kUninstallReady = "Ready";
