#pragma once

// Small readers and writers of the patch list's ini keys, with the 8-bit
// profile functions. Any thread.

// The integer value of `key`: 0 read (*out is the value, 0 when the key is
// missing, empty or not a number), -1 when key, path or out is null.
int ReadIniInt(const char* section, const char* key, const char* iniPath, int* out);

// Writes `value` as MayIReplace of section Parl: 0 written, -1 for a null
// path or a failed write.
int WriteMayIReplace(const char* iniPath, int value);
