#pragma once

#include <cstdio>
#include <string>

namespace tapedeck {

// A UTF-16 file name as a path of this file system; empty for a null or
// empty name.
std::string PathOf(const char16_t* fileName);

// Creates (or replaces) a file for writing, trying five times 10 ms apart
// while another program may still hold it. Null when all tries fail.
std::FILE* CreateFileForWriting(const std::string& path);

} // namespace tapedeck
