#pragma once

#include "platform/Export.h"

// Patchscout: the library behind the maker's update page. It compares the
// server's copy of the newest version with its copy of the client's version
// and returns the signed patch list (patch.ini, see patchtrust/PatchList.h)
// of every file that differs or is missing on the client's side.
//
// Settings: Patchscout.ini beside the library file, section [Patchscout]:
//   LastVersionNumber  the newest version, four numbers such as 2.0.0.1
//                      (default 0.0.0.0), and its folder's name; no list
//                      is made while it is not a version
//   Root               the folder holding one folder per version
//   UpdateHost         host of the patch files' URLs (default 127.0.0.1)
//   UpdatePort         their port (default 80)
//   SigningKey         the Ed25519 secret key file that signs the list
//                      (relative to the settings' folder unless absolute)
// The settings are read anew on every call. Calls may overlap: the library
// keeps no state between or across calls.

#ifdef __cplusplus
extern "C" {
#endif

// Builds the list for the client's version (four numbers, such as
// "2.0.0.0"), which the signed list names as the version it upgrades from
// (FromVersion). With a buffer: clears outSize bytes of out, writes the UTF-8
// text NUL-terminated and returns the bytes written, NUL included; 0 when it
// does not fit. With a null out: returns the bytes that the text needs, NUL
// included. 0 for a version of another form, a list that cannot be signed
// (no usable key), or a file whose name, path or length the list cannot
// carry.
QUORVELLAN_EXPORT int _Upgrade_GetPatchIniFile(char* out, int outSize, const char* clientVersion);

#ifdef __cplusplus
}
#endif
