#pragma once

#include <string>

// Files the upgrade check writes into the installation are made as new files
// that no link can redirect. Paths go through platform::MapPath. Any thread.

// Opens `path` for writing as a new, empty file (mode 0644). The folder that
// holds it must be a real folder, not a link; whatever stands at the name (a
// file, or a link to a file anywhere) is removed first, and the new file is
// created exclusively without following a link. A descriptor, or -1.
int CreateNewFile(const std::string& path);

// Writes `length` bytes of `bytes` as a new file at `path` (CreateNewFile);
// false, with nothing left at the name, when it cannot be written whole.
bool WriteNewFile(const std::string& path, const char* bytes, std::size_t length);

// Copies the file `source` to a new file at `path` in the same way.
bool CopyToNewFile(const std::string& source, const std::string& path);
