#pragma once

// Creates every folder level of a backslash-separated path ("..\Data\x\"
// makes "..", "..\Data" and "..\Data\x" in turn), relative to the working
// folder. Levels that exist or cannot be made are passed over; a null path
// does nothing. Any thread.
void CreateDirectoryChain(const char* path);
