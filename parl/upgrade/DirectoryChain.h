#pragma once

// Creates every folder level of a backslash-separated path ("..\Data\x\"
// makes "..", "..\Data" and "..\Data\x" in turn), relative to the working
// folder. A level that is a link, or anything but a folder, stops the chain:
// no folder is ever made through a link. True when every level is a real
// folder afterwards; a null or empty path does nothing (true). Any thread.
bool CreateDirectoryChain(const char* path);
