#pragma once

#include <string>

// The pending-upgrade flag of the patch list: MayIReplace of section [Parl].

// 0 with the value of `key` in `section` of the ini file at `iniPath` (0 when
// the file, key or a number is missing) in `out`; -1 when an argument is null.
int ReadIniInt(const char* section, const char* key, const char* iniPath, int* out);

// Writes MayIReplace=0. 0 when written, -1 for a null path or a failed write.
int ResetMayIReplace(const char* iniPath);
