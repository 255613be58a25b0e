#pragma once

#include <string>

// The copies that the maintenance programs run from, in their folder below
// XDG_STATE_HOME (ShellFolders.h's Templates folder).

// Removes the copy named `programFileName` from that folder, with any copy
// of it left half-written ("<name>.new-..."), and then the folder when it is
// empty. A running program may remove its own copy. The folder is never
// made; nothing else in it is touched.
void RemoveStateFolderCopies(const std::string& programFileName);
