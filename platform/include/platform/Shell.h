#pragma once

#include <string>

#include "platform/Export.h"
#include "platform/ShowCommands.h"
#include "platform/Types.h"

namespace platform {

// Starts the program `fileName` (a plain file name, no folders) found in
// `folder` (empty: the working folder), with that folder as its working
// folder, no arguments, detached, without waiting. Never searches PATH.
// Returns false when the name is not a plain file name or the program could
// not be started. Any thread.
QUORVELLAN_EXPORT bool StartProgram(const std::string& folder, const std::string& fileName, int showCommand);

// Opens an http or https address in the user's browser. Any other scheme is
// refused (false). The headless backend only records the address.
QUORVELLAN_EXPORT bool OpenUrl(const std::string& url);

// Addresses passed to OpenUrl, for tests of the headless backend.
QUORVELLAN_EXPORT std::string LastOpenedUrl();

} // namespace platform
