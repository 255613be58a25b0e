#pragma once

#include <string>

#include "patchtrust/PatchList.h"

// Where the maker's web service lives. The hosts are settings of the
// installation ("service.ini" in the working folder, section [Service]);
// the paths on them are fixed by the service. Any thread.
//
//   WebSite      the home and contact pages, opened in the browser
//   ServiceHost  the host of the report page, the update page and the patch
//   ServicePort  files, and its port (default 127.0.0.1 and 80)
//   PatchKey     the public key (64 hexadecimal digits) that signs the patch
//                lists of the update page; no key, no upgrades

inline constexpr const char* kServiceSettingsPath = "service.ini";

std::string WebSiteAddress(); // e.g. "http://www.quorvellan.example", no trailing slash
std::string ServiceAddress(); // "http://HOST:PORT", no trailing slash

// The patch list key; false when the setting is missing or not a key.
bool ReadPatchPublicKey(patchtrust::PublicKey& key);
