#pragma once

#include <string>

#include "platform/Export.h"

namespace platform {

// A new random GUID as "{XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}".
QUORVELLAN_EXPORT std::string CreateGuidText();

// The process's working folder, without a trailing slash.
QUORVELLAN_EXPORT std::string WorkingFolder();

} // namespace platform
