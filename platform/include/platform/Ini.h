#pragma once

#include <string>

#include "platform/Export.h"

// Ini files with private-profile semantics: section and key names compare
// without regard to case; a missing file, section or key reads as the
// default; an integer value is read from its leading decimal digits (with an
// optional sign), so a value that is not a number reads as 0. Writing a key
// keeps every other line of the file as it was and creates the file, section
// or key when missing. Files are read as UTF-8 (a UTF-8 or UTF-16LE byte-order
// mark is honoured) and written as UTF-8. Paths go through MapPath. Any
// thread.
//
// A file is read and parsed once per change of it (its identity: device,
// inode, size and times), not once per key. A file of more than 2 MiB, or
// one that is not a regular file or cannot be read, is read as absent, with
// a line on standard error once per state of it: a settings file cut at a
// limit could hold half a section and give wrong values, while absent gives
// the defaults every caller knows. Writing to such a file fails and leaves
// it as it is.
namespace platform {

QUORVELLAN_EXPORT int ReadProfileInt(const std::string& section, const std::string& key, int defaultValue,
                                     const std::string& path);
QUORVELLAN_EXPORT std::string ReadProfileString(const std::string& section, const std::string& key,
                                                const std::string& defaultValue, const std::string& path);
// False when the file cannot be written.
QUORVELLAN_EXPORT bool WriteProfileString(const std::string& section, const std::string& key,
                                          const std::string& value, const std::string& path);
QUORVELLAN_EXPORT bool WriteProfileInt(const std::string& section, const std::string& key, int value,
                                       const std::string& path);

} // namespace platform
