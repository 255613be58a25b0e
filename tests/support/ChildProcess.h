#pragma once

#include <sys/types.h>

namespace testsupport {

// The exit code of a child process, 128 + its signal, or -1 when it is still
// running after `limitMs`.
int WaitForChild(pid_t child, int limitMs = 30000);

} // namespace testsupport
