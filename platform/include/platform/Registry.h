#pragma once

#include <string>

#include "platform/Export.h"

// The machine-wide key store that stands in for the system registry's
// HKEY_LOCAL_MACHINE. A key is a folder below the store's folder, named by
// the parts of its path: "SOFTWARE\MORQUENTTECH\BRIMVALE\" is the folder
// SOFTWARE/MORQUENTTECH/BRIMVALE. Its values are the keys of section [Values]
// of "values.ini" in that folder, read and written with the private-profile
// semantics of Ini.h: value names compare without regard to case, values are
// UTF-8 text without blanks at their ends. Key paths are split at "\" and
// "/"; their parts compare exactly as written, and a part that is not a plain
// file name (Paths.h) refuses the whole path.
//
// The store's folder is QUORVELLAN_REGISTRY_DIR when that is set (tests, a
// shared installation), else $XDG_CONFIG_HOME/quorvellan/registry (by default
// ~/.config/quorvellan/registry): the learner installs, upgrades and removes
// the program, so the store must be theirs to write. Empty, and every key
// refused, when neither that variable nor a home folder is set. Any thread;
// writers in several processes are not serialised.
namespace platform {

QUORVELLAN_EXPORT std::string RegistryFolder();

// False when the key or value is missing or the path is refused.
QUORVELLAN_EXPORT bool ReadRegistryValue(const std::string& keyPath, const std::string& valueName,
                                         std::string& value);

// Creates the key (and the keys above it) when missing. False when the path
// is refused or the store cannot be written.
QUORVELLAN_EXPORT bool WriteRegistryValue(const std::string& keyPath, const std::string& valueName,
                                          const std::string& value);

enum class RegistryDeleteResult { Deleted, Missing, HasSubKeys, Failed };

// Deletes a key with its values, only when it has no sub-keys. The keys above
// it stay.
QUORVELLAN_EXPORT RegistryDeleteResult DeleteRegistryKey(const std::string& keyPath);

} // namespace platform
